// A backup of what a working folder has learned: every file of its Base in one .tar.gz archive,
// written by `besedka base backup` and the phrase store window's "Сохранить копию...", and put
// back by `besedka base restore`. An archive is checked whole before anything is put back, and
// what it may hold is bounded, so that a damaged or hostile archive changes nothing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/WorkFolder.h"

namespace besedka {

// The most a backup may hold: one file, all of its files together, and how many files. A restore
// holds the whole archive in memory while it checks it, so a hostile one must not be unbounded.
struct ArchiveLimits {
  std::size_t file_bytes = std::size_t{512} << 20;
  std::size_t total_bytes = std::size_t{1} << 30;
  std::size_t files = 1000;
};

// Why an archive is not taken, or a backup not written. The message is in the user's language
// (Translation.h) and names the archive and, where there is one, the entry.
class ArchiveRefusal : public std::runtime_error {
 public:
  enum class Kind {
    kNotAnArchive,      // no .tar.gz at all
    kDamaged,           // cut short or corrupted after its start
    kUnsafeName,        // an entry that is no plain file name: "/", "\", "..", a control character
    kNotBackedUp,       // a name a backup never holds: a hidden file (the lock), a NAME.bak
    kNotAFile,          // a link, a device, a folder
    kTwice,             // one name twice (letter case aside, as the program finds its files)
    kTooLarge,          // an entry over the limit of one file
    kTooMuch,           // over the limit of all files together, or of how many
    kBrokenPhraseFile,  // a phrase file, the log or a reply list that does not read whole
    kNoStore,           // no phrase store: no backup of a Base folder
  };

  // `archive` is the archive, or for a backup refused the Base file or folder; `limits` say what
  // was over them.
  ArchiveRefusal(Kind kind, const std::filesystem::path& archive, std::string_view entry = {},
                 const ArchiveLimits& limits = {});
  Kind kind() const { return kind_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  Kind kind_;
  std::filesystem::path path_;
};

// Whether a file of Base with this name goes into a backup, and may come back from one: a plain
// file name, not hidden (the lock file, the temporary files of saves) and not a NAME.bak.
bool IsBackedUpName(std::string_view name);

// The files of `folder`'s Base that a backup holds, by name: every regular file directly in it
// (a link to one is taken for its content) whose name IsBackedUpName, but `archive` itself.
// Throws FileError::CannotOpen when Base cannot be listed.
std::vector<std::filesystem::path> FilesToBackUp(const WorkFolder& folder,
                                                 const std::filesystem::path& archive);

// Writes those files into `archive` as a .tar.gz: into a temporary file beside it, renamed over
// it once whole. Takes no lock: the caller holds one (the tool's, or a chat's). Returns how many
// files went in. Throws FileError (a Base file that cannot be read, Base/Words.Dat missing, the
// archive that cannot be written) and ArchiveRefusal (kTooLarge naming the file, kTooMuch naming
// Base) for what a restore would refuse; the archive is then unchanged.
std::size_t WriteBaseBackup(const WorkFolder& folder, const std::filesystem::path& archive,
                            const ArchiveLimits& limits = {});

// A file as a backup holds it.
struct ArchivedFile {
  std::string name;
  std::string bytes;
};

// Reads a backup whole and checks it: regular files with plain names only, within the limits,
// the phrase store among them, and each phrase file (the store, the reply lists, the log)
// reading whole in the storage form without a NUL byte. Throws FileError::CannotOpen when the
// archive cannot be opened, ArchiveRefusal otherwise.
std::vector<ArchivedFile> ReadBaseBackup(const std::filesystem::path& archive,
                                         const ArchiveLimits& limits = {});

// What a restore did: the files written, and how many of them replaced one now kept as NAME.bak.
struct RestoreSummary {
  std::size_t files = 0;
  std::size_t kept = 0;
};

// Puts the files into `folder`'s Base, all or none (FileBatch), each file replaced kept beside it
// as NAME.bak; a file of Base the backup does not hold stays as it is. Takes no lock: the caller
// holds the tool's. Throws FileError.
RestoreSummary RestoreBaseBackup(const WorkFolder& folder, std::vector<ArchivedFile> files);

}  // namespace besedka
