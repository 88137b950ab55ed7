/*
 * Packs the regular files lying directly in a work folder's Base into a gzipped tar, and brings
 * such an archive back. Writing lists the files, reads each into memory and streams it through
 * libarchive, whose callback hands the packed bytes to an AtomicFileWriter that is committed last.
 * Reading goes through ArchiveReader, which checks an entry's type and name before taking its
 * data, and the phrase files once all entries are in memory. RestoreBaseBackup checks no names or
 * contents itself, so it has to be given what ReadBaseBackup returned. Both directions share
 * IsBackedUpName and ArchiveLimits, so a change to either affects what is written and what is
 * accepted.
 */
#include "ui/console/tool/BaseArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <system_error>
#include <utility>

#include "io/AtomicFile.h"
#include "io/Descriptor.h"
#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/FileBatch.h"
#include "phrasebase/JournalFold.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreJournal.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

// RestoreBaseBackup appends this to the file it replaces and IsBackedUpName rejects names ending
// in it, so the copies a restore leaves behind do not enter the next backup.
constexpr std::string_view kBackupSuffix = ".bak";

// Folds only A to Z, whatever the locale; bytes of other alphabets compare exactly as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  // With both ends given, names of different length are unequal and neither is read past its end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

// The name a program's file name has in Base ("Base\Words.Dat" gives "Words.Dat").
std::string_view InBase(std::string_view program_name) {
  // Without a backslash find gives npos, and npos + 1 wraps to 0, so the whole name comes back.
  return program_name.substr(program_name.find('\\') + 1);
}

// A plain name stays inside Base when joined to it: both separators are refused, as are "." and
// "..". The cast to unsigned char keeps bytes from 0x80 up, as in UTF-8 names, from counting as
// negative and so as control characters.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
  });
}

// The files that must read whole in the storage form: the store, the reply lists, the log.
bool IsPhraseFile(std::string_view name) {
  for (const std::string_view file :
       {files::kWords, files::kQuestionReplies, files::kStatementReplies, files::kRepeatReplies,
        files::kRudeReplies, files::kLongReplies, files::kPauseRemarks, files::kLog}) {
    if (SameName(name, InBase(file))) return true;
  }
  return false;
}

// An entry's name as it may be printed: a control byte would drive the terminal.
std::string Shown(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
  }
  return shown;
}

// "512 MB", "1 GB".
std::string Size(std::size_t bytes) {
  // Gigabytes are used only when they come out even: 1 << 30 gives "1 GB", while one and a half
  // gigabytes gives "1536 MB". Megabytes are rounded down, and anything under one megabyte is
  // given in bytes.
  if (bytes >= (std::size_t{1} << 30) && bytes % (std::size_t{1} << 30) == 0) {
    return Fill(Tr("%s GB"), {std::to_string(bytes >> 30)});
  }
  if (bytes >= (std::size_t{1} << 20)) return Fill(Tr("%s MB"), {std::to_string(bytes >> 20)});
  return Counted(bytes, "byte", "bytes");
}

std::string RefusalText(ArchiveRefusal::Kind kind, const std::string& archive,
                        const std::string& entry, const ArchiveLimits& limits) {
  using Kind = ArchiveRefusal::Kind;
  switch (kind) {
    case Kind::kNotAnArchive:
      return Fill(Tr("%s is not a .tar.gz archive"), {archive});
    case Kind::kDamaged:
      return Fill(Tr("%s is damaged or cut short"), {archive});
    case Kind::kUnsafeName:
      return Fill(Tr("%s holds '%s', which is not a plain file name"), {archive, entry});
    case Kind::kNotBackedUp:
      return Fill(Tr("%s holds '%s', a file that no backup holds"), {archive, entry});
    case Kind::kNotAFile:
      return Fill(Tr("%s holds '%s', which is not a regular file"), {archive, entry});
    case Kind::kTwice:
      return Fill(Tr("%s holds '%s' twice"), {archive, entry});
    case Kind::kTooLarge:
      // WriteBaseBackup refuses with the Base file itself in the archive's place and no entry, so
      // the message then names just that file.
      if (entry.empty())
        return Fill(Tr("%s is larger than %s"), {archive, Size(limits.file_bytes)});
      return Fill(Tr("%s holds '%s', larger than %s"), {archive, entry, Size(limits.file_bytes)});
    case Kind::kTooMuch:
      return Fill(Tr("%s holds more than %s or more than %s"),
                  {archive, Counted(limits.files, "file", "files"), Size(limits.total_bytes)});
    case Kind::kBrokenPhraseFile:
      return Fill(Tr("%s holds '%s', which does not read as a whole phrase file"),
                  {archive, entry});
    case Kind::kNoStore:
      return Fill(Tr("%s holds no phrase store Words.Dat: it is no backup of a Base folder"),
                  {archive});
  }
  // Reached only by a value outside the enumeration, since each named kind returns above.
  return archive;
}

// ---- Writing ----------------------------------------------------------------------------------

struct ArchiveFree {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct ReadFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct EntryFree {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

la_ssize_t WriteToFile(archive*, void* writer, const void* buffer, size_t length) {
  // A failed write is remembered by the writer and reported when it is sealed.
  static_cast<AtomicFileWriter*>(writer)->Write(
      std::string_view(static_cast<const char*>(buffer), length));
  return static_cast<la_ssize_t>(length);
}

// Adds one file under its bare name, without the folder. The caller passes the content separately
// from `info`, which supplies only the permissions and the time.
void AddFile(archive* a, const std::filesystem::path& file, const std::string& bytes,
             const struct stat& info, const std::filesystem::path& target) {
  const std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
  archive_entry_set_pathname(entry.get(), file.filename().c_str());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), info.st_mode & 0777);
  // The size is that of `bytes`, not info.st_size: a store's content can differ from its file once
  // the journal's changes are in it. Tar puts the size ahead of the data, so it has to be right
  // before the header is written.
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
  archive_entry_set_mtime(entry.get(), info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
  // libarchive's codes are negative and grow worse downwards, so this lets ARCHIVE_WARN pass and
  // stops at a failed or fatal header.
  if (archive_write_header(a, entry.get()) < ARCHIVE_WARN) throw FileError::CannotCreate(target);
  if (!bytes.empty() &&
      archive_write_data(a, bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size())) {
    throw FileError::CannotCreate(target);
  }
}

// ---- Reading ----------------------------------------------------------------------------------

class ArchiveReader {
 public:
  ArchiveReader(const std::filesystem::path& path, const ArchiveLimits& limits)
      : path_(path), limits_(limits) {
    // Opening a folder for reading succeeds, hence the S_ISDIR test below; without it a folder
    // would be reported as something other than a file that cannot be opened.
    fd_ = Descriptor::Open(path, O_RDONLY);
    struct stat info {};
    if (!fd_.valid() || ::fstat(fd_.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
      throw FileError::CannotOpen(path);
    }
    a_.reset(archive_read_new());
    if (!a_) throw FileError::CannotOpen(path);
    // Only the gzip filter and the tar format are enabled, so libarchive does not try its other
    // formats, such as zip, on the file.
    archive_read_support_filter_gzip(a_.get());
    archive_read_support_format_tar(a_.get());
    if (archive_read_open_fd(a_.get(), fd_.get(), 64 * 1024) != ARCHIVE_OK) {
      Refuse(Recognised() ? ArchiveRefusal::Kind::kDamaged : ArchiveRefusal::Kind::kNotAnArchive);
    }
  }

  std::vector<ArchivedFile> ReadAll() {
    std::vector<ArchivedFile> files;
    std::size_t total = 0;
    archive_entry* entry = nullptr;
    for (;;) {
      const int status = archive_read_next_header(a_.get(), &entry);
      if (status == ARCHIVE_EOF) break;
      if (status < ARCHIVE_WARN) {
        Refuse(Recognised() ? ArchiveRefusal::Kind::kDamaged : ArchiveRefusal::Kind::kNotAnArchive);
      }
      // Tested before the entry is added: with a limit of 1000, the thousandth file is taken and
      // the header of the next one is refused.
      if (files.size() == limits_.files) Refuse(ArchiveRefusal::Kind::kTooMuch);
      ArchivedFile file{NameOf(entry), {}};
      // The checks come before ReadData, so an entry refused for its type or name costs no memory
      // for its content.
      CheckEntry(entry, file.name, files);
      ReadData(file, total);
      files.push_back(std::move(file));
    }
    CheckPhraseFiles(files);
    return files;
  }

 private:
  // Callers rely on this not returning: the code after a refusal assumes that the check passed.
  // The entry's name goes through Shown here, so callers pass it raw.
  [[noreturn]] void Refuse(ArchiveRefusal::Kind kind, std::string_view entry = {}) const {
    throw ArchiveRefusal(kind, path_, Shown(entry), limits_);
  }

  // Whether the file begins as a gzip stream does: what fails after that is damage (a file cut
  // short fails already where libarchive first looks at it).
  bool Recognised() const {
    // pread leaves the file position alone, so this can be asked at any point of libarchive's
    // reading. A file shorter than two bytes does not count as gzip.
    unsigned char magic[2] = {};
    return ::pread(fd_.get(), magic, sizeof magic, 0) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
  }

  static std::string NameOf(archive_entry* entry) {
    // libarchive may give no name at all; the empty string that stands for it then fails
    // IsPlainName.
    const char* name = archive_entry_pathname(entry);
    return name != nullptr ? name : "";
  }

  void CheckEntry(archive_entry* entry, const std::string& name,
                  const std::vector<ArchivedFile>& before) const {
    using Kind = ArchiveRefusal::Kind;
    // The kind first: a folder's name ends in "/", and it is the folder that is out of place.
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) != nullptr ||
        archive_entry_symlink(entry) != nullptr) {
      // Hard links are asked about separately because a tar entry for one can carry the type of a
      // regular file.
      Refuse(Kind::kNotAFile, name);
    }
    // IsBackedUpName would refuse these names too; testing for a plain name first gives the user
    // the more exact reason.
    if (!IsPlainName(name)) Refuse(Kind::kUnsafeName, name);
    if (!IsBackedUpName(name)) Refuse(Kind::kNotBackedUp, name);
    for (const ArchivedFile& file : before) {
      // Letter case is ignored because "Words.Dat" and "WORDS.DAT" would be restored to the same
      // file, one overwriting the other.
      if (SameName(file.name, name)) Refuse(Kind::kTwice, name);
    }
  }

  // The content, counted as it comes: a size in the header may lie, a gzip bomb has none.
  void ReadData(ArchivedFile& file, std::size_t& total) const {
    std::array<char, 64 * 1024> buffer;
    for (;;) {
      const la_ssize_t got = archive_read_data(a_.get(), buffer.data(), buffer.size());
      if (got == 0) return;
      if (got < 0) Refuse(ArchiveRefusal::Kind::kDamaged);
      const auto size = static_cast<std::size_t>(got);
      // Both limits are tested before the append, so memory never holds more than the limit plus
      // one buffer. A file of exactly file_bytes passes; one byte more is refused.
      if (file.bytes.size() + size > limits_.file_bytes) {
        Refuse(ArchiveRefusal::Kind::kTooLarge, file.name);
      }
      if (total + size > limits_.total_bytes) Refuse(ArchiveRefusal::Kind::kTooMuch);
      file.bytes.append(buffer.data(), size);
      total += size;
    }
  }

  void CheckPhraseFiles(const std::vector<ArchivedFile>& files) const {
    bool store = false;
    for (const ArchivedFile& file : files) {
      if (!IsPhraseFile(file.name)) continue;
      store = store || SameName(file.name, InBase(files::kWords));
      StorageFormReader reader;
      reader.Feed(file.bytes);
      reader.Finish();
      // The NUL test stands beside Whole() as a condition of its own: either one is enough to
      // refuse the file.
      if (!reader.Whole() || file.bytes.find('\0') != std::string::npos) {
        Refuse(ArchiveRefusal::Kind::kBrokenPhraseFile, file.name);
      }
    }
    // Asked after the loop, so a broken phrase file is reported ahead of a missing store.
    if (!store) Refuse(ArchiveRefusal::Kind::kNoStore);
  }

  std::filesystem::path path_;
  ArchiveLimits limits_;
  Descriptor fd_;
  std::unique_ptr<archive, ReadFree> a_;
};

}  // namespace

// The limits serve only to word the message and are not kept; the entry's name likewise survives
// only in the text.
ArchiveRefusal::ArchiveRefusal(Kind kind, const std::filesystem::path& archive,
                               std::string_view entry, const ArchiveLimits& limits)
    : std::runtime_error(RefusalText(kind, archive.string(), std::string(entry), limits)),
      kind_(kind),
      path_(archive) {}

bool IsBackedUpName(std::string_view name) {
  // IsPlainName has to come first: it refuses the empty name, on which front() must not be called.
  if (!IsPlainName(name) || name.front() == '.') return false;
  // The length test guards the subtraction in substr, which would wrap for names shorter than the
  // suffix. Case is ignored, so "Words.Dat.BAK" is left out as well.
  return !(name.size() >= kBackupSuffix.size() &&
           SameName(name.substr(name.size() - kBackupSuffix.size()), kBackupSuffix));
}

std::vector<std::filesystem::path> FilesToBackUp(const WorkFolder& folder,
                                                 const std::filesystem::path& archive) {
  const std::filesystem::path base = folder.Resolve("Base");
  std::error_code ec;
  std::filesystem::directory_iterator listing(base, ec);
  if (ec) throw FileError::CannotOpen(base);
  std::vector<std::filesystem::path> found;
  for (const std::filesystem::directory_entry& entry : listing) {
    const std::filesystem::path& path = entry.path();
    if (!IsBackedUpName(path.filename().string())) continue;
    // Links are followed; one that leads nowhere is not a regular file and is passed over without
    // an error.
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    // The journal's changes go into the store's copy: a journal restored beside a new file
    // would name another file and never be applied.
    if (path == JournalPathOf(folder.Resolve(files::kWords)) ||
        path == JournalPathOf(folder.Resolve(files::kQuestionReplies)) ||
        path == JournalPathOf(folder.Resolve(files::kStatementReplies))) {
      continue;
    }
    // An archive written into Base would otherwise go into the next one, and grow each time.
    if (std::filesystem::equivalent(path, archive, ec)) continue;
    // An archive that does not exist yet is equivalent to nothing, so on a first backup the file
    // is simply taken.
    found.push_back(path);
  }
  // A directory listing comes in no particular order; sorting gives the archive a stable one.
  std::sort(found.begin(), found.end());
  return found;
}

std::size_t WriteBaseBackup(const WorkFolder& folder, const std::filesystem::path& archive,
                            const ArchiveLimits& limits) {
  const std::vector<std::filesystem::path> files = FilesToBackUp(folder, archive);
  const auto store = std::find_if(files.begin(), files.end(), [](const auto& file) {
    return SameName(file.filename().string(), InBase(files::kWords));
  });
  if (store == files.end()) throw FileError::CannotOpen(folder.Resolve(files::kWords));
  if (files.size() > limits.files) {
    throw ArchiveRefusal(ArchiveRefusal::Kind::kTooMuch, folder.Resolve("Base"), {}, limits);
  }

  AtomicFileWriter writer(archive, 0644);
  // Declared after `writer` so that it is destroyed first: freeing an archive that was not closed
  // may still push bytes through WriteToFile into the writer.
  const std::unique_ptr<struct archive, ArchiveFree> a(archive_write_new());
  if (!a || archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK ||
      archive_write_set_format_pax_restricted(a.get()) != ARCHIVE_OK ||
      archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK ||
      archive_write_open2(a.get(), &writer, nullptr, WriteToFile, nullptr, nullptr) != ARCHIVE_OK) {
    throw FileError::CannotCreate(archive);
  }
  std::size_t total = 0;
  for (const std::filesystem::path& file : files) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) throw FileError::CannotOpen(file);
    const auto size = static_cast<std::size_t>(info.st_size);
    // What a restore would refuse is not written: a backup that cannot come back is none.
    if (size > limits.file_bytes) {
      // Judged by the size on disk, before the file is read into memory.
      throw ArchiveRefusal(ArchiveRefusal::Kind::kTooLarge, file, {}, limits);
    }
    // The three files that can have a journal are read through ReadStoreBytes, since FilesToBackUp
    // leaves the journals themselves out; the others are read as they lie on disk.
    const std::string bytes = file == *store || file == folder.Resolve(files::kQuestionReplies) ||
                                      file == folder.Resolve(files::kStatementReplies)
                                  ? ReadStoreBytes(file)
                                  : ReadFileBytes(file, limits.file_bytes);
    // Tested again on the real content, which may be larger than stat said, through the journal's
    // changes or a write in between.
    if (bytes.size() > limits.file_bytes) {
      throw ArchiveRefusal(ArchiveRefusal::Kind::kTooLarge, file, {}, limits);
    }
    total += bytes.size();
    if (total > limits.total_bytes) {
      throw ArchiveRefusal(ArchiveRefusal::Kind::kTooMuch, folder.Resolve("Base"), {}, limits);
    }
    AddFile(a.get(), file, bytes, info, archive);
  }
  // Closing writes the end of the tar and flushes the gzip stream through the callback, so it has
  // to succeed before the commit; any exception before that leaves the commit undone.
  if (archive_write_close(a.get()) != ARCHIVE_OK) throw FileError::CannotCreate(archive);
  writer.Commit();
  return files.size();
}

std::vector<ArchivedFile> ReadBaseBackup(const std::filesystem::path& archive,
                                         const ArchiveLimits& limits) {
  return ArchiveReader(archive, limits).ReadAll();
}

// Takes the files by value so that their bytes can be moved into the batch instead of being held
// twice.
RestoreSummary RestoreBaseBackup(const WorkFolder& folder, std::vector<ArchivedFile> files) {
  RestoreSummary summary;
  FileBatch batch;
  for (ArchivedFile& file : files) {
    // Resolve matches names without regard to letter case, so an entry "WORDS.DAT" replaces an
    // existing "Words.Dat", and the kept copy takes its name from the resolved path.
    const std::filesystem::path path = folder.Resolve("Base\\" + file.name);
    struct stat info {};
    mode_t mode = 0666;
    if (::stat(path.c_str(), &info) == 0) {
      mode = info.st_mode & 0777;
      std::filesystem::path backup = path;
      backup += kBackupSuffix;
      // The old content is read now, while the file is still untouched, and goes into the same
      // batch as its replacement. For ten files of which seven exist, the batch gets seventeen
      // entries, with files 10 and kept 7.
      batch.Add(backup, ReadFileBytes(path), mode);
      ++summary.kept;
    }
    batch.Add(path, std::move(file.bytes), mode);
    ++summary.files;
  }
  // An old file that cannot be read throws before this point, so the batch is not committed.
  batch.Commit();
  return summary;
}

}  // namespace besedka
