#include "ui/console/WorkFolderSetup.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "io/AtomicFile.h"
#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/WorkFolder.h"
#include "session/UnfinishedWrites.h"
#include "ui/console/Translation.h"

#ifndef BESEDKA_DEFAULTS_FROM_PROGRAM
#error "BESEDKA_DEFAULTS_FROM_PROGRAM must name the default data's folder relative to the program"
#endif
#ifndef BESEDKA_FALLBACK_DATA_DIR
#error "BESEDKA_FALLBACK_DATA_DIR must name the source tree's data folder, or be empty"
#endif

namespace besedka {
namespace fs = std::filesystem;
namespace {

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  // A dangling link counts: the user put something under that name.
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::optional<std::string> NonEmpty(const EnvironmentLookup& environment, const char* name) {
  auto value = environment(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

// Creates the missing folders on the way to `folder`, each open to the user alone whatever the
// umask: the log holds the user's conversations. A folder that was there keeps its mode.
bool MakePrivateFolders(const fs::path& folder) {
  if (IsFolder(folder)) return true;
  if (folder.has_parent_path() && folder.parent_path() != folder &&
      !MakePrivateFolders(folder.parent_path())) {
    return false;
  }
  if (::mkdir(folder.c_str(), 0700) == 0) return ::chmod(folder.c_str(), 0700) == 0;
  return errno == EEXIST && IsFolder(folder);
}

// Creates `folder` and the folders above it, as MakePrivateFolders does.
void MakeFolder(const fs::path& folder) {
  if (IsFolder(folder)) return;
  if (Exists(folder)) throw WorkFolderSetupError(Fill(Tr("Not a folder: %s"), {folder.string()}));
  if (!MakePrivateFolders(folder)) {
    throw WorkFolderSetupError(Fill(Tr("Cannot create folder %s"), {folder.string()}));
  }
}

// Copies `source` to `target` through a temporary file that is linked in under the target's name
// only if that is still free (another copy of the program may be starting at the same moment).
// Returns whether this call created the file.
bool CopyWithoutReplacing(const fs::path& source, const fs::path& target) {
  try {
    const std::string bytes = ReadFileBytes(source);
    AtomicFileWriter file(target);
    file.Write(bytes);
    file.Seal();
    return file.InstallIfAbsent();
  } catch (const FileError& error) {
    throw WorkFolderSetupError(error.what());
  }
}

}  // namespace

std::optional<DefaultData> FindDefaultData(const fs::path& executable,
                                           const fs::path& relative_to_program,
                                           const fs::path& fallback) {
  const fs::path beside = (executable.parent_path() / relative_to_program).lexically_normal();
  if (IsFolder(beside)) return DefaultData{beside, true};
  if (!fallback.empty() && IsFolder(fallback)) return DefaultData{fallback, false};
  return std::nullopt;
}

std::optional<fs::path> ChooseWorkFolder(const std::optional<std::string>& workdir, bool installed,
                                         const EnvironmentLookup& environment,
                                         const fs::path& current) {
  if (workdir) {
    if (workdir->empty()) throw WorkFolderSetupError(Tr("--workdir needs a folder"));
    return (current / *workdir).lexically_normal();
  }
  if (const auto home = NonEmpty(environment, "BESEDKA_HOME")) {
    return (current / *home).lexically_normal();
  }
  if (!installed) return std::nullopt;
  // Data folders are absolute by the desktop conventions; a relative one is ignored.
  if (const auto data_home = NonEmpty(environment, "XDG_DATA_HOME");
      data_home && fs::path(*data_home).is_absolute()) {
    return (fs::path(*data_home) / "besedka").lexically_normal();
  }
  const auto home = NonEmpty(environment, "HOME");
  if (!home) {
    throw WorkFolderSetupError(
        Tr("HOME is not set, so there is no folder to work in; choose one with --workdir DIR or "
           "BESEDKA_HOME"));
  }
  return (current / *home / ".local/share/besedka").lexically_normal();
}

std::vector<fs::path> FillWorkFolder(const fs::path& folder, const fs::path& defaults) {
  MakeFolder(folder);
  std::vector<fs::path> entries;
  for (const fs::path top : kWorkFolderEntries) {
    if (!Exists(defaults / top)) continue;
    entries.push_back(top);
    if (!IsFolder(defaults / top)) continue;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(defaults / top, ec), end; !ec && it != end;
         it.increment(ec)) {
      entries.push_back(it->path().lexically_relative(defaults));
    }
    if (ec) throw WorkFolderSetupError("Cannot open file " + (defaults / top).string());
  }
  // Parents sort before what they hold, so each folder is made before its files.
  std::sort(entries.begin(), entries.end());

  const WorkFolder target(folder);
  std::vector<fs::path> copied;
  for (const auto& relative : entries) {
    const fs::path source = defaults / relative;
    const fs::path destination = target.Resolve(relative.generic_string());
    if (IsFolder(source)) {
      MakeFolder(destination);
      continue;
    }
    if (Exists(destination)) continue;
    if (CopyWithoutReplacing(source, destination)) copied.push_back(relative);
  }
  return copied;
}

std::optional<std::string> EnterWorkFolder(const std::optional<std::string>& workdir) {
  try {
    std::error_code ec;
    fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (ec) executable.clear();
    const fs::path current = fs::current_path();
    const fs::path fallback = BESEDKA_FALLBACK_DATA_DIR;
    const auto defaults = FindDefaultData(executable, BESEDKA_DEFAULTS_FROM_PROGRAM, fallback);
    const auto folder = ChooseWorkFolder(
        workdir, defaults && defaults->installed,
        [](const char* name) -> std::optional<std::string> {
          if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            return std::string(value);
          }
          // Without HOME the home folder is the one the password database gives, as for the
          // exchange file's folder, so both stay under one data home.
          if (std::string_view(name) == "HOME") {
            if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
              return std::string(entry->pw_dir);
            }
          }
          return std::nullopt;
        },
        current);
    if (!folder) {
      FinishUnfinishedWrites(WorkFolder(current));
      return std::nullopt;
    }
    if (!defaults) {
      const std::string beside =
          (executable.parent_path() / BESEDKA_DEFAULTS_FROM_PROGRAM).lexically_normal().string();
      throw WorkFolderSetupError(
          fallback.empty() ? Fill(Tr("The default data is missing: it is not in %s"), {beside})
                           : Fill(Tr("The default data is missing: it is not in %s nor in %s"),
                                  {beside, fallback.string()}));
    }
    FillWorkFolder(*folder, defaults->folder);
    if (::chdir(folder->c_str()) != 0) {
      throw WorkFolderSetupError(Fill(Tr("Cannot enter folder %s"), {folder->string()}));
    }
    FinishUnfinishedWrites(WorkFolder(*folder));
    return std::nullopt;
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
}

}  // namespace besedka
