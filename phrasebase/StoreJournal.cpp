/*
 * Turns changes into checksummed text lines, appends them to the journal under an exclusive lock,
 * and reads back just the saves that are whole. Writing runs from EncodeJournalSave through
 * AppendLine to JournalLock::Append; reading runs from ReadOpen through WalkSaves and
 * ParseSaveLine, which undo the same format, so the two sides must change together. A writer takes
 * a JournalLock, has Adopt or Reset put a whole header in place, and then appends, because Append
 * measures from the end of the first line. Both readers share ReadOpen and differ in how they come
 * by their descriptor and lock.
 */
#include "phrasebase/StoreJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <random>

#include "io/FileError.h"

namespace besedka {
namespace {

constexpr std::string_view kHeaderMark = "BESEDKA JOURNAL 1";
// Must differ from the characters of JournalEntry::Kind, since ParseSaveLine tells a commit line
// from an entry by this first field alone.
constexpr char kCommit = '.';
// Past the last commit line of a whole journal: a commit line is far shorter than this.
constexpr std::size_t kTailProbe = 128;

// The table of the common reflected CRC-32, worked out while compiling: each entry is one byte
// value taken through eight shifts. For n = 128, seven shifts bring the bit down to 1 and the
// eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  // The low byte of the running value, mixed with the next input byte, picks the table entry. The
  // cast keeps bytes from 0x80 up from being sign-extended.
  for (const char byte : bytes)
    c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

constexpr char kHex[] = "0123456789abcdef";

// Fixed width, highest digit first, padded with zeros: 0x2a in 4 digits gives "002a". Bits above
// the asked width are dropped.
void AppendHex(std::string& out, std::uint64_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// A field may hold neither the separator nor a line break: such bytes, and the escape itself,
// are written as "\hh".
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    // Cyrillic letters lie above 0x7F in code page 1251; where char is signed they would be
    // negative, pass the test below 0x20 and be escaped for nothing.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '\\') {
      // A tab becomes "\09" and a backslash "\5c", so a raw tab always separates fields and a raw
      // line break always ends a line.
      out += '\\';
      AppendHex(out, byte, 2);
    } else {
      out += c;
    }
  }
}

// Capital digits are refused, as AppendHex writes small ones only.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unescaped(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t at = 0; at < field.size(); ++at) {
    if (field[at] != '\\') {
      out += field[at];
      continue;
    }
    // Both digits must be there: in a field of 3 bytes with the escape at 1, 1 + 2 reaches the
    // size and the field is refused, while an escape at 0 just fits.
    if (at + 2 >= field.size()) return std::nullopt;
    const int high = HexDigit(field[at + 1]);
    const int low = HexDigit(field[at + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own step skips the escape.
    at += 2;
  }
  return out;
}

// A payload and its checksum, as one line.
void AppendLine(std::string& out, std::string_view payload) {
  out += payload;
  out += '\t';
  AppendHex(out, Crc32(payload), 8);
  out += '\n';
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text has to be the number: "12x" stops early and is refused, and an empty text is an
  // error of from_chars.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The payload's fields, once the checksum at the line's end (without its line break) holds.
std::optional<std::vector<std::string_view>> CheckedFields(std::string_view line) {
  // The last tab is the one before the checksum, because tabs inside texts are escaped.
  const std::size_t tab = line.rfind('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  const std::string_view payload = line.substr(0, tab);
  const std::optional<std::uint32_t> crc = ParseNumber<std::uint32_t>(line.substr(tab + 1), 16);
  // The length is checked apart from the value, since from_chars would take a shorter checksum
  // such as "1f" as well.
  if (!crc || line.size() - tab - 1 != 8 || *crc != Crc32(payload)) return std::nullopt;
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t next = payload.find('\t', from);
    // At the last field next is npos, and the oversized length is clamped to the end of the
    // payload. Empty fields are kept, so an empty text still counts as a field.
    fields.push_back(payload.substr(from, next - from));
    if (next == std::string_view::npos) break;
    from = next + 1;
  }
  return fields;
}

std::string Header(const FileStamp& store) {
  std::string payload(kHeaderMark);
  // The signed size and time are written as unsigned: a time of -1 becomes 18446744073709551615.
  // That does no harm, as the header is compared as text and never parsed back.
  for (const std::uint64_t value :
       {store.device, store.inode, static_cast<std::uint64_t>(store.size),
        static_cast<std::uint64_t>(store.modified_ns)}) {
    payload += '\t';
    payload += std::to_string(value);
  }
  std::string line;
  AppendLine(line, payload);
  return line;
}

// Whether `line` (without its line break) is the header that names `store`.
bool NamesStore(std::string_view line, const FileStamp& store) {
  // The expected line is built anew and compared byte for byte, checksum included. Any change to
  // Header's format therefore makes existing journals name no store.
  std::string expected = Header(store);
  expected.pop_back();
  return line == expected;
}

// One line of a save: an entry, or the commit line closing `count` of them.
struct SaveLine {
  std::uint64_t writer = 0;
  bool commit = false;
  std::size_t count = 0;
  JournalEntry entry;
};

// Gives nothing for any line that departs from the format, even if its checksum holds: an unknown
// kind, a wrong number of fields, a bad number or a bad escape.
std::optional<SaveLine> ParseSaveLine(std::string_view line) {
  const std::optional<std::vector<std::string_view>> fields = CheckedFields(line);
  if (!fields || fields->size() < 3 || (*fields)[0].size() != 1) return std::nullopt;
  const std::vector<std::string_view>& f = *fields;
  SaveLine parsed;
  const std::optional<std::uint64_t> writer = ParseNumber<std::uint64_t>(f[1], 16);
  if (!writer) return std::nullopt;
  parsed.writer = *writer;
  const char kind = f[0][0];
  if (kind == kCommit) {
    const std::optional<std::size_t> count = ParseNumber<std::size_t>(f[2]);
    if (!count || f.size() != 3) return std::nullopt;
    parsed.commit = true;
    parsed.count = *count;
    return parsed;
  }
  const std::optional<int> place = ParseNumber<int>(f[2]);
  // An entry has a place and at least one text, so 4 fields; a replacement has 5. The exact number
  // is checked for each kind below.
  if (!place || f.size() < 4) return std::nullopt;
  parsed.entry.place = *place;
  std::optional<std::string> text = Unescaped(f[3]);
  if (!text) return std::nullopt;
  parsed.entry.text = std::move(*text);
  switch (kind) {
    case static_cast<char>(JournalEntry::Kind::kAppend):
    case static_cast<char>(JournalEntry::Kind::kRemove):
      if (f.size() != 4) return std::nullopt;
      parsed.entry.kind = static_cast<JournalEntry::Kind>(kind);
      return parsed;
    case static_cast<char>(JournalEntry::Kind::kReplace): {
      if (f.size() != 5) return std::nullopt;
      std::optional<std::string> replacement = Unescaped(f[4]);
      if (!replacement) return std::nullopt;
      parsed.entry.kind = JournalEntry::Kind::kReplace;
      parsed.entry.replacement = std::move(*replacement);
      return parsed;
    }
    default:
      return std::nullopt;
  }
}

// Walks the saves in `bytes` (which start at a line's beginning): `save` gets each whole save,
// the entries of a save that a bad line or a wrong count spoils are dropped with it. Returns the
// offset in `bytes` just past the last commit line.
template <typename OnSave>
std::size_t WalkSaves(std::string_view bytes, const OnSave& save) {
  std::vector<JournalRecord> pending;
  bool spoiled = false;
  std::size_t end = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t newline = bytes.find('\n', at);
    // The end stays before a torn line, so a later read from that offset meets it again.
    if (newline == std::string_view::npos) break;  // torn: no line break yet
    std::optional<SaveLine> line = ParseSaveLine(bytes.substr(at, newline - at));
    at = newline + 1;
    if (!line) {
      // Stays set up to the next readable commit line, so good entries around the bad line are
      // dropped too.
      spoiled = true;
      continue;
    }
    if (!line->commit) {
      pending.push_back({line->writer, std::move(line->entry)});
      continue;
    }
    // The count catches lines that are missing altogether, which no checksum can show: a commit
    // line for 3 after 2 entries drops both.
    const bool whole = !spoiled && pending.size() == line->count &&
                       std::all_of(pending.begin(), pending.end(), [&](const JournalRecord& r) {
                         return r.writer == line->writer;
                       });
    // The callback may move the entries out, as ReadOpen's does; the list is cleared right after.
    if (whole) save(line->writer, pending);
    pending.clear();
    spoiled = false;
    // Moves past a dropped save as well, so a reader does not come back to it.
    end = at;
  }
  return end;
}

// Reads with pread, which leaves the descriptor's file position alone. The path is not known here,
// so both callers catch the error and throw one that names it.
std::string ReadAllFrom(int fd, std::int64_t offset) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError::CannotOpen("", FileError::LastSystemError());
    }
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
}

// The first line (without its break); empty when the file has no whole first line.
std::string FirstLine(int fd) {
  // Enough for any header: the mark's 17 bytes, four tabs with up to 20 digits each, a tab, 8
  // checksum digits and the line break come to 111.
  char buffer[256];
  ssize_t got;
  do {
    got = ::pread(fd, buffer, sizeof buffer, 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return {};
  const std::string_view read(buffer, static_cast<std::size_t>(got));
  const std::size_t newline = read.find('\n');
  return newline == std::string_view::npos ? std::string() : std::string(read.substr(0, newline));
}

}  // namespace

std::filesystem::path JournalPathOf(const std::filesystem::path& file) {
  std::filesystem::path journal = file;
  return journal.replace_extension(".Jnl");
}

std::uint64_t NewJournalWriter() {
  static std::atomic<std::uint64_t> made{0};
  std::random_device device;
  const std::uint64_t drawn = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  // Should the random device repeat a draw, the process id and the count still tell ids apart; the
  // shift by 20 keeps the two from overlapping for the first 1048575 ids of a process.
  return drawn ^ (static_cast<std::uint64_t>(::getpid()) << 20) ^ ++made;
}

// One append of "abc" at place 5 by writer 0x2a gives the fields "+", "000000000000002a", "5",
// "abc" and a checksum, then a commit line with ".", the same writer, "1" and a checksum.
std::string EncodeJournalSave(std::uint64_t writer, const std::vector<JournalEntry>& entries) {
  std::string bytes;
  std::string payload;
  for (const JournalEntry& entry : entries) {
    payload.clear();
    payload += static_cast<char>(entry.kind);
    payload += '\t';
    AppendHex(payload, writer, 16);
    payload += '\t';
    payload += std::to_string(entry.place);
    payload += '\t';
    AppendEscaped(payload, entry.text);
    if (entry.kind == JournalEntry::Kind::kReplace) {
      payload += '\t';
      AppendEscaped(payload, entry.replacement);
    }
    AppendLine(bytes, payload);
  }
  payload.assign(1, kCommit);
  payload += '\t';
  AppendHex(payload, writer, 16);
  payload += '\t';
  payload += std::to_string(entries.size());
  AppendLine(bytes, payload);
  return bytes;
}

namespace {

// The caller must hold a lock on fd, shared or exclusive, so that size, header and entries belong
// to one state of the journal.
JournalRead ReadOpen(int fd, const std::filesystem::path& path, const FileStamp& store,
                     std::int64_t offset) {
  JournalRead read;
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw FileError::CannotOpen(path, FileError::LastSystemError());
  const std::string header = FirstLine(fd);
  if (!NamesStore(header, store)) return read;
  read.names_store = true;
  // Offset 0 thus starts just past the header and its line break: a header of 60 bytes makes it
  // 61.
  const auto from = std::max<std::int64_t>(offset, static_cast<std::int64_t>(header.size() + 1));
  // Shorter than what was read before: emptied since, so nothing of it is known any more.
  if (info.st_size < from) return JournalRead{};
  read.end = from;
  if (info.st_size == from) return read;
  std::string bytes;
  try {
    bytes = ReadAllFrom(fd, from);
  } catch (const FileError&) {
    throw FileError::CannotOpen(path, FileError::LastSystemError());
  }
  const std::size_t end =
      WalkSaves(bytes, [&read](std::uint64_t, std::vector<JournalRecord>& save) {
        for (JournalRecord& record : save) read.records.push_back(std::move(record));
      });
  // Counts to the last commit line and not to the end of the file, so passing it back as the next
  // offset skips nothing unfinished.
  read.end = from + static_cast<std::int64_t>(end);
  return read;
}

}  // namespace

std::optional<JournalRead> ReadJournal(const std::filesystem::path& file, const FileStamp& store,
                                       std::int64_t offset) {
  const std::filesystem::path path = JournalPathOf(file);
  // O_NOFOLLOW makes the open fail when the journal's name is a symbolic link.
  Descriptor fd = Descriptor::Open(path, O_RDONLY | O_NOFOLLOW);
  if (!fd.valid()) {
    if (errno == ENOENT) return JournalRead{};
    throw FileError::CannotOpen(path, FileError::LastSystemError());
  }
  if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
    // A wait cut short by a signal is treated like a held lock: the caller gets nothing and reads
    // again later.
    if (errno == EWOULDBLOCK || errno == EINTR) return std::nullopt;
    throw FileError::CannotOpen(path, FileError::LastSystemError());
  }
  return ReadOpen(fd.get(), path, store, offset);
}

JournalLock::JournalLock(const std::filesystem::path& file) : path_(JournalPathOf(file)) {
  for (;;) {
    fd_ = Descriptor::Open(path_, O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (!fd_.valid()) Fail();
    while (::flock(fd_.get(), LOCK_EX) != 0) {
      if (errno != EINTR) Fail();
    }
    // Someone may have removed the journal while this writer waited for it: lock what is there.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_.get(), &held) != 0) Fail();
    // Compares the file locked with the one the name leads to now; a lock on a removed journal
    // would keep nobody out. The open descriptor keeps its inode number from being reused, so
    // equal numbers mean the same file. Otherwise the loop opens the name again, creating it if it
    // is gone.
    if (::stat(path_.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev) {
      return;
    }
  }
}

void JournalLock::Fail() const {
  throw FileError::CannotCreate(path_, FileError::LastSystemError());
}

std::int64_t JournalLock::size() const {
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0) Fail();
  return info.st_size;
}

bool JournalLock::HoldsEntries() const {
  // An empty journal has no first line, so 0 is compared with 1 and the answer is no.
  return size() > static_cast<std::int64_t>(FirstLine(fd_.get()).size() + 1);
}

bool JournalLock::Names(const FileStamp& store) const {
  return NamesStore(FirstLine(fd_.get()), store);
}

bool JournalLock::Adopt(const FileStamp& store) {
  if (Names(store)) return true;
  Reset(store);
  return false;
}

std::string JournalLock::ReadFrom(std::int64_t offset) const {
  try {
    return ReadAllFrom(fd_.get(), offset);
  } catch (const FileError&) {
    Fail();
  }
}

void JournalLock::Append(std::string_view save) {
  const std::int64_t header_end = static_cast<std::int64_t>(FirstLine(fd_.get()).size() + 1);
  std::int64_t end = size();
  // The common case: the journal ends in a commit line (or its header) and nothing is torn.
  const std::int64_t probe_from = std::max(header_end, end - static_cast<std::int64_t>(kTailProbe));
  std::string tail = end > header_end ? ReadFrom(probe_from) : std::string();
  if (!tail.empty()) {
    const bool whole_tail = tail.back() == '\n' && [&] {
      const std::size_t start = tail.rfind('\n', tail.size() - 2);
      // No earlier line break in the probe means the last line is longer than any commit line,
      // unless the probe began right at the header's end and so holds that line whole.
      if (start == std::string::npos && probe_from != header_end) return false;
      const std::size_t from = start == std::string::npos ? 0 : start + 1;
      const std::optional<SaveLine> last =
          ParseSaveLine(std::string_view(tail).substr(from, tail.size() - 1 - from));
      return last && last->commit;
    }();
    if (!whole_tail) {
      // A save torn by a crash: cut back to the last whole one, so this one reads as whole.
      const std::string bytes = ReadFrom(header_end);
      // The walk is wanted for its offset only, so the callback does nothing with the saves.
      end = header_end + static_cast<std::int64_t>(WalkSaves(bytes, [](auto, auto&) {}));
      if (::ftruncate(fd_.get(), end) != 0) Fail();
    }
  }
  // The seek is needed because the reads before it used pread and a cut does not move the position
  // either. The save counts as written only once fdatasync succeeds.
  if (::lseek(fd_.get(), end, SEEK_SET) < 0 || !fd_.WriteAll(save) || ::fdatasync(fd_.get()) != 0) {
    // Taken before the cut below, which may overwrite errno.
    const std::error_code cause = FileError::LastSystemError();
    // What part of the save got written is cut off again, so that the journal ends whole.
    (void)::ftruncate(fd_.get(), end);
    throw FileError::CannotCreate(path_, cause);
  }
}

std::int64_t JournalLock::Reset(const FileStamp& store) {
  const std::string header = Header(store);
  // Emptied before the header is written: a crash in between leaves no whole first line, and such
  // a journal names no store. Without the seek, a header written at an old position would leave a
  // gap of zero bytes before it.
  if (::ftruncate(fd_.get(), 0) != 0 || ::lseek(fd_.get(), 0, SEEK_SET) < 0 ||
      !fd_.WriteAll(header) || ::fdatasync(fd_.get()) != 0) {
    Fail();
  }
  return static_cast<std::int64_t>(header.size());
}

void JournalLock::Remove() {
  // A journal already gone counts as removed. The lock then stands on a file without a name, so
  // later appends through this object would reach no reader; a writer waiting for it notices in
  // the constructor and opens the name anew.
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) Fail();
}

bool JournalLock::OnlyFrom(std::int64_t offset, std::uint64_t writer) {
  const std::int64_t header_end = static_cast<std::int64_t>(FirstLine(fd_.get()).size() + 1);
  const std::int64_t from = std::max(offset, header_end);
  const std::int64_t end = size();
  // The journal is shorter than what the writer knew, so it was emptied meanwhile. With from equal
  // to end there is nothing to check and the answer is yes.
  if (from > end) return false;
  const std::string bytes = ReadFrom(from);
  // Every line, a torn or spoiled one too, must be this writer's: anything else may hold a
  // change the writer does not hold.
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t newline = bytes.find('\n', at);
    if (newline == std::string::npos) return false;
    const std::optional<SaveLine> line =
        ParseSaveLine(std::string_view(bytes).substr(at, newline - at));
    // Commit lines carry the writer too, so entries and commit lines pass the same test.
    if (!line || line->writer != writer) return false;
    at = newline + 1;
  }
  return true;
}

JournalRead JournalLock::Read(const FileStamp& store, std::int64_t offset) {
  // Goes straight to ReadOpen: ReadJournal would open the file a second time, and its shared flock
  // would be refused by the exclusive one held here.
  return ReadOpen(fd_.get(), path_, store, offset);
}

}  // namespace besedka
