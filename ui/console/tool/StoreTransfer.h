// The work of `besedka base export` and `import`, for the command line and the phrase store
// window alike: the same checks, the same output and the same summary, on the streams of the
// ToolContext given.
#pragma once

#include <filesystem>
#include <optional>

#include "ui/console/tool/BaseCommand.h"
#include "ui/console/tool/StoreTool.h"
#include "ui/console/tool/ToolInput.h"

namespace besedka {

// Writes the store of `tool.folder` to `tool.out` (to a terminal with its control bytes
// escaped, elsewhere byte for byte); an irregular store, which tsv cannot hold, is named line by
// line on `tool.err` and nothing is written. Returns the exit status.
int ExportStoreTo(const ToolContext& tool, ExportFormat format);

// Replaces the store of `tool.folder` by the export in `source` (its format told by its content
// when not given), keeping the store as it was as NAME.bak; the summary goes to `tool.out`, a
// bad line or a NUL byte to `tool.err`, and then nothing is written. `chat_holds_lock`: the
// caller is a chat over the folder, holding its lock shared, so the command takes none of its
// own. Returns the exit status.
int ImportStoreFrom(const ToolContext& tool, const std::filesystem::path& source,
                    std::optional<ExportFormat> format, InputEncoding encoding,
                    bool chat_holds_lock = false);

}  // namespace besedka
