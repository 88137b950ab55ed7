// `besedka base …`: the phrase store tool. It shows what the store holds (stats), carries it
// out and back in as UTF-8 text (export, import), removes what should not have been learned
// (forget) and finds and removes lines that break the store's grammar (check). Every command
// that writes keeps a backup beside the file it replaces, writes all its files or none, and
// takes the tool's lock on the Base folder.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "phrasebase/WorkFolder.h"

namespace besedka {

// The command and its arguments (after the word "base"), in `folder`; a FILE named relative is
// taken from `caller` when it is given. Returns the exit status: 0 done, 1 failed (or, for
// check, irregular lines found), 2 a usage error.
int RunBase(const WorkFolder& folder, const std::vector<std::string_view>& args, std::ostream& out,
            std::ostream& err, const std::filesystem::path& caller = {});

// The same in the current folder, on standard output and error; `caller` is the folder the
// program was started in.
int RunBaseCommand(const std::vector<std::string_view>& args, const std::filesystem::path& caller);

}  // namespace besedka
