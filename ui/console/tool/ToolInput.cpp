/*
 * Turns a file, pipe or device into numbered UTF-8 lines and supplies the command-line option that
 * picks their encoding. Bytes are read into one buffer in pieces; a line is gathered from as many
 * pieces as it spans, stripped of its break, measured against the limit and then decoded. The
 * buffer and the position in it are shared by peeking and reading, so a peek at the start loses
 * nothing. The encoding is settled line by line, so one input may mix both.
 */
#include "ui/console/tool/ToolInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "io/FileError.h"
#include "text/Cp1251.h"
#include "ui/console/Translation.h"

namespace besedka {
namespace {

// A pipe's writer is taken as it comes: a read returns what is there, up to this much.
constexpr std::size_t kPieceSize = 64 * 1024;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool HoldsNonAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace

std::optional<InputEncoding> ParseEncoding(std::string_view value) {
  if (value == "utf-8" || value == "utf8" || value == "UTF-8") return InputEncoding::kUtf8;
  if (value == "cp1251" || value == "CP1251") return InputEncoding::kCp1251;
  return std::nullopt;
}

namespace {

// An empty result means the value is accepted; otherwise the option's own `needs` text is the
// refusal.
std::string RefuseEncoding(std::string_view value) {
  return ParseEncoding(value) ? std::string() : Tr(kEncodingOption.needs);
}

}  // namespace

// Constant initialisation lets option tables in other source files copy this during their own
// start-up, whatever order those files are initialised in.
constinit const Option kEncodingOption{
    .name = "--encoding",
    .value = "utf-8|cp1251",
    .help = N_("read FILE as utf-8 or as cp1251, whatever it looks like"),
    .needs = N_("--encoding needs utf-8 or cp1251"),
    .refuse = RefuseEncoding};

InputEncoding EncodingOf(const Parsed& parsed) {
  const auto value = parsed.Value(kEncodingOption.name);
  return value ? ParseEncoding(*value).value_or(InputEncoding::kDetect) : InputEncoding::kDetect;
}

BinaryInput::BinaryInput(const std::string& file, std::size_t line)
    : std::runtime_error(BinaryFileMessage(file, line)), line_(line) {}

LineSource::LineSource(const std::filesystem::path& file, InputEncoding encoding,
                       std::size_t longest_line)
    : path_(file), encoding_(encoding), longest_line_(longest_line) {
  const auto refused = [&file](std::error_code cause) {
    return FileError::CannotOpen(file, cause);
  };
  // A stream the user names is waited on, as its writer is meant to come.
  file_ = Descriptor::Open(file, O_RDONLY);
  if (!file_.valid()) throw refused(FileError::LastSystemError());
  // The open descriptor is examined rather than the path, so the answer is about the very file
  // that will be read.
  struct stat info {};
  if (::fstat(file_.get(), &info) != 0) throw refused(FileError::LastSystemError());
  if (S_ISDIR(info.st_mode)) throw refused(std::make_error_code(std::errc::is_a_directory));
  regular_ = S_ISREG(info.st_mode);
  if (!regular_ && !S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode) && !S_ISSOCK(info.st_mode)) {
    throw refused(FileProblem::kNotRegularFile);
  }
}

// Overwrites the buffer, so call it only once every byte there is taken. At the end of input the
// buffer is left empty, and `ended_` keeps later calls from reading again.
bool LineSource::Fill() {
  if (ended_) return false;
  buffer_.resize(kPieceSize);
  at_ = 0;
  for (;;) {
    const ssize_t got = ::read(file_.get(), buffer_.data(), kPieceSize);
    // A signal interrupted the read before any data came; this is not a failure, so try again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError::CannotOpen(path_, FileError::LastSystemError());
    buffer_.resize(static_cast<std::size_t>(got));
    ended_ = got == 0;
    return !ended_;
  }
}

// The view points into the buffer and holds at most one piece; the next refill invalidates it. A
// pipe may give fewer bytes than asked for.
std::string_view LineSource::Head() {
  if (at_ == buffer_.size()) Fill();
  return std::string_view(buffer_).substr(at_);
}

bool LineSource::Next(InputLine& line) {
  line.number = lines_ + 1;
  line.utf8.clear();
  line.too_long = false;
  std::string& bytes = line.utf8;
  bool any = false;
  bool broken = false;
  // Room for the "\r" of a "\r\n" beyond the longest line.
  const std::size_t room = longest_line_ + 1;
  while (!broken) {
    if (at_ == buffer_.size() && !Fill()) break;
    const char* begin = buffer_.data() + at_;
    const std::size_t available = buffer_.size() - at_;
    const auto* end = static_cast<const char*>(std::memchr(begin, '\n', available));
    const std::size_t taken = end != nullptr ? static_cast<std::size_t>(end - begin) : available;
    // Checked before the too-long test, so a NUL is found even in the part of a line that is
    // dropped.
    if (std::memchr(begin, '\0', taken) != nullptr) throw BinaryInput(path_.string(), line.number);
    any = true;
    broken = end != nullptr;
    at_ += taken + (broken ? 1 : 0);
    if (line.too_long) continue;
    // `bytes` never exceeds `room`, so the subtraction cannot wrap. With a limit of 10, `room` is
    // 11: ten characters and a "\r" still fit.
    if (taken > room - bytes.size()) {
      // What is beyond the line's end is read on, for its NUL bytes and its break, but not kept.
      line.too_long = true;
      bytes.clear();
      continue;
    }
    bytes.append(begin, taken);
  }
  if (!any) return false;
  // A byte order mark alone is an empty file, not an empty line.
  if (!broken && lines_ == 0 && bytes == kByteOrderMark) return false;
  ++lines_;
  if (line.too_long) return true;
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  if (lines_ == 1 && bytes.starts_with(kByteOrderMark)) bytes.erase(0, kByteOrderMark.size());
  // Catches the line that used the spare byte for something other than "\r": with a limit of 10,
  // eleven plain bytes pass the loop but stop here.
  if (bytes.size() > longest_line_) {
    line.too_long = true;
    bytes.clear();
    return true;
  }
  Decode(bytes);
  return true;
}

// Runs after the length check, so the limit applies to the raw bytes and the converted text may be
// longer. Pure ASCII reads the same either way and is not counted.
void LineSource::Decode(std::string& bytes) {
  const bool cp1251 = encoding_ == InputEncoding::kCp1251 ||
                      (encoding_ == InputEncoding::kDetect && !IsWellFormedUtf8(bytes));
  if (!cp1251 || !HoldsNonAscii(bytes)) return;
  ++cp1251_lines_;
  bytes = Cp1251ToUtf8(bytes);
}

std::string ReadAsCp1251Note(std::size_t lines) {
  return Fill(Tr("%s read as code page 1251"), {TrCount(lines, "line", "lines")});
}

std::string BinaryFileMessage(const std::string& file, std::size_t line) {
  return Fill(Tr("%s line %s holds a NUL byte: it is a binary file, not text"),
              {file, std::to_string(line)});
}

}  // namespace besedka
