// A working folder without its `Base`, as when a program from a build tree is started in some
// other folder: said in one line before the chat starts, so that the user learns where the
// program looked and how to point it elsewhere.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace besedka {

// "no Base folder in <folder>; choose a working folder with --workdir DIR" when nothing named
// Base (in any letter case) is in `folder`; nothing when it is there, be it a folder or not.
std::optional<std::string> MissingBaseMessage(const std::filesystem::path& folder);

}  // namespace besedka
