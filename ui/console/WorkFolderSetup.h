// The folder the program works in and how it is made ready before anything starts: chosen from
// --workdir, BESEDKA_HOME or the user's data folder, filled from the default data without ever
// replacing a file that is there (so nothing learned is lost to newer defaults), then entered.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace besedka {

// Reads one environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Why the working folder could not be made ready; the message is what the user sees.
class WorkFolderSetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the default data was found. `installed` is true for the folder that lies beside the
// program as installed (<prefix>/share/besedka), false for the source tree's data/ that a program
// run from its build tree falls back on.
struct DefaultData {
  std::filesystem::path folder;
  bool installed = false;
};

// The default data for the program at `executable`: `relative_to_program` (taken from the
// program's folder) when it is a folder, otherwise `fallback` when that is given and a folder.
std::optional<DefaultData> FindDefaultData(const std::filesystem::path& executable,
                                           const std::filesystem::path& relative_to_program,
                                           const std::filesystem::path& fallback);

// The working folder: `workdir` when given, else BESEDKA_HOME when set and not empty, else for an
// installed program ${XDG_DATA_HOME:-$HOME/.local/share}/besedka (a relative XDG_DATA_HOME is
// ignored), and nothing for a program run from its build tree, which works in the current folder
// as it is. A chosen folder is made absolute against `current`. Throws WorkFolderSetupError when
// `workdir` is empty or the user's data folder is needed and HOME is not set.
std::optional<std::filesystem::path> ChooseWorkFolder(const std::optional<std::string>& workdir,
                                                      bool installed,
                                                      const EnvironmentLookup& environment,
                                                      const std::filesystem::path& current);

// What a working folder is filled with: the entries of the default data the program uses. The
// rest of the default data (the menu entry, the icons, the package's files) is no part of it.
inline constexpr const char* kWorkFolderEntries[] = {"Base", "Sound", "ReadMe.Txt"};

// Copies into `folder` every file of the default data's `kWorkFolderEntries` (subfolders
// included) that it does not hold yet, creating `folder` and the subfolders on the way; every
// folder made is 0700 and every file copied 0600, whatever the umask, and what was there keeps
// its mode. Anything else in `defaults` is left out, and anything else in `folder` is left
// alone. A file counts as held when the program would find it there, names compared without regard
// to letter case, and a file is copied through a temporary one, so an interrupted copy never leaves
// a torn file behind. Returns the copied files relative to `folder`, in name order. Throws
// WorkFolderSetupError with "Not a folder: <path>", "Cannot create folder <path>", "Cannot open
// file <path>" or "Cannot create file <path>".
std::vector<std::filesystem::path> FillWorkFolder(const std::filesystem::path& folder,
                                                  const std::filesystem::path& defaults);

// The whole step at start-up for this process: finds the default data, chooses the folder, fills
// it, makes it the current folder and finishes a write that a killed run left half done
// (FinishUnfinishedWrites). Returns nothing, or why the folder cannot be used (the
// caller tells the user, on standard error and, for a start of the windows, in a box).
std::optional<std::string> EnterWorkFolder(const std::optional<std::string>& workdir);

}  // namespace besedka
