#include "phrasebase/StorageForm.h"

#include <algorithm>
#include <cstdint>

#include "engine/Cp1251.h"

namespace besedka {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The bytes that end a run of plain text in RTF.
constexpr std::string_view kMarks = "\\{}\r\n";

// ---- Plain text --------------------------------------------------------------------------------

std::vector<std::string> ReadPlainText(std::string_view text) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      entries.emplace_back(text.substr(start));
      break;
    }
    entries.emplace_back(text.substr(start, stop - start));
    start =
        stop + ((text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1);
  }
  return entries;
}

// ---- RTF ---------------------------------------------------------------------------------------

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Groups whose content is not text of the document: tables, document properties, pictures,
// embedded objects, headers and footers, notes, field instructions, list numbering.
bool IsSkippedDestination(std::string_view word) {
  // clang-format off
  static constexpr std::string_view kWords[] = {
      "annotation", "atnauthor", "atndate", "atnid", "author", "buptim", "colorschememapping",
      "colortbl", "comment", "creatim", "datastore", "doccomm", "docvar", "falt", "filetbl",
      "fldinst", "fonttbl", "footer", "footerf", "footerl", "footerr", "footnote", "ftncn",
      "ftnsep", "ftnsepc", "generator", "header", "headerf", "headerl", "headerr", "info",
      "keywords", "latentstyles", "listoverridetable", "listtable", "listtext", "nonshppict",
      "objdata", "object", "operator", "pgdsctbl", "pict", "pn", "pntext", "pntxta", "pntxtb",
      "printim", "private", "revtbl", "revtim", "rsidtbl", "rxe", "shp", "shpinst", "shprslt",
      "shptxt", "stylesheet", "subject", "tc", "template", "themedata", "title", "txe", "userprops",
      "xe", "xmlnstbl",
  };
  // clang-format on
  return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

// What a group carries over from its parent and restores at its end.
struct GroupState {
  bool skip = false;    // inside a destination that is not text
  std::uint8_t uc = 1;  // fallback characters that follow a \uN
  bool operator==(const GroupState&) const = default;
};

// The saved states of the open groups, one run per stretch of equal states, so that a file of
// nothing but opening braces costs a counter, not memory per brace, and nothing recurses.
class GroupStack {
 public:
  void Push(const GroupState& state) {
    ++depth_;
    if (!runs_.empty() && runs_.back().state == state) {
      ++runs_.back().count;
    } else {
      runs_.push_back({state, 1});
    }
  }
  // The state the innermost group started from; the stack must not be empty.
  GroupState Pop() {
    --depth_;
    Run& top = runs_.back();
    const GroupState state = top.state;
    if (--top.count == 0) runs_.pop_back();
    return state;
  }
  std::size_t depth() const { return depth_; }

 private:
  struct Run {
    GroupState state;
    std::size_t count;
  };
  std::vector<Run> runs_;
  std::size_t depth_ = 0;
};

class RtfReader {
 public:
  explicit RtfReader(std::string_view rtf) : in_(rtf) {}

  std::vector<std::string> Read() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      switch (c) {
        case '{':
          pending_skip_ = 0;
          groups_.Push(state_);
          break;
        case '}':
          pending_skip_ = 0;
          if (groups_.depth() == 0) return Finish();
          state_ = groups_.Pop();
          // The document's own group has closed: what follows is not part of it.
          if (groups_.depth() == 0) return Finish();
          break;
        case '\\':
          ReadControl();
          break;
        case '\r':
        case '\n':
          break;  // line breaks of the source are not text
        default:
          if (pending_skip_ == 0 && !state_.skip) {
            TextRun();
          } else {
            Text(c);
          }
      }
    }
    return Finish();
  }

 private:
  std::vector<std::string> Finish() {
    if (!current_.empty()) EndParagraph();
    return std::move(entries_);
  }

  void EndParagraph() {
    entries_.push_back(std::move(current_));
    current_.clear();
    after_high_surrogate_ = false;
  }

  void Emit(char c) {
    current_.push_back(c);
    after_high_surrogate_ = false;
  }

  // A character of the text, unless it is a \uN's fallback or inside a skipped destination.
  void Text(char c) {
    if (pending_skip_ > 0) {
      --pending_skip_;
      return;
    }
    if (!state_.skip) Emit(c);
  }

  // Plain characters up to the next mark or source line break, taken in one piece.
  void TextRun() {
    const std::size_t start = pos_ - 1;
    const std::size_t stop = std::min(in_.find_first_of(kMarks, start), in_.size());
    current_.append(in_.substr(start, stop - start));
    after_high_surrogate_ = false;
    pos_ = stop;
  }

  // Marks that are not characters of the text but still count as one fallback character.
  bool ConsumedAsFallback() {
    if (pending_skip_ == 0) return false;
    --pending_skip_;
    return true;
  }

  void Unicode(long value) {
    if (ConsumedAsFallback()) return;
    if (value < 0) value += 65536;
    pending_skip_ = state_.uc;
    if (state_.skip) return;
    const auto ch = static_cast<char32_t>(value);
    // A character beyond the code page written as a surrogate pair becomes one "?", not two.
    if (ch >= 0xDC00 && ch <= 0xDFFF && after_high_surrogate_) {
      after_high_surrogate_ = false;
      return;
    }
    Emit(static_cast<char>(UnicodeToCp1251(ch)));
    after_high_surrogate_ = ch >= 0xD800 && ch <= 0xDBFF;
  }

  void ReadControl() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      ReadSymbol(c);
      return;
    }
    const std::size_t word_start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
    const std::string_view word = in_.substr(word_start, pos_ - word_start);
    bool has_param = false;
    bool negative = false;
    long param = 0;
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      has_param = true;
      // Absurdly long numbers saturate instead of overflowing.
      param = std::min<long>(param * 10 + (in_[pos_] - '0'), 1'000'000'000L);
      ++pos_;
    }
    if (negative) param = -param;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
    ControlWord(word, has_param, param);
  }

  void ReadSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Text(c);
        return;
      case '\'': {
        const int high = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
        if (high < 0) return;
        ++pos_;
        const int low = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
        if (low < 0) {
          Text(static_cast<char>(high));
          return;
        }
        ++pos_;
        // Bytes are taken in the code page the system's files are written in.
        Text(static_cast<char>(high * 16 + low));
        return;
      }
      case '~':
        Text('\xA0');  // non-breaking space
        return;
      case '_':
        Text('-');  // non-breaking hyphen
        return;
      case '*':
        // A destination that a reader may ignore: nothing we read lives in one.
        if (!ConsumedAsFallback()) state_.skip = true;
        return;
      case '\r':
      case '\n':
        // A backslash before a line break of the source is a paragraph mark.
        Paragraph();
        return;
      default:
        ConsumedAsFallback();  // \- (optional hyphen), \| , \: and unknown symbols: no text
        return;
    }
  }

  void Paragraph() {
    if (ConsumedAsFallback()) return;
    if (!state_.skip) EndParagraph();
  }

  void Special(char c) {
    if (ConsumedAsFallback()) return;
    if (!state_.skip) Emit(c);
  }

  void ControlWord(std::string_view word, bool has_param, long param) {
    if (word == "bin") {
      // Binary data: the next param bytes are raw and may hold anything, braces included.
      const std::size_t length = has_param && param > 0 ? static_cast<std::size_t>(param) : 0;
      pos_ += std::min(length, in_.size() - pos_);
      ConsumedAsFallback();
      return;
    }
    if (word == "u") {
      Unicode(has_param ? param : 0);
      return;
    }
    if (word == "uc") {
      state_.uc = static_cast<std::uint8_t>(std::clamp<long>(has_param ? param : 1, 0, 255));
      return;
    }
    if (word == "par" || word == "line" || word == "row" || word == "nestrow") {
      Paragraph();
      return;
    }
    if (word == "tab" || word == "cell" || word == "nestcell") return Special('\t');
    if (word == "emdash") return Special('\x97');
    if (word == "endash") return Special('\x96');
    if (word == "lquote") return Special('\x91');
    if (word == "rquote") return Special('\x92');
    if (word == "ldblquote") return Special('\x93');
    if (word == "rdblquote") return Special('\x94');
    if (word == "bullet") return Special('\x95');
    if (word == "emspace" || word == "enspace" || word == "qmspace") return Special(' ');
    if (IsSkippedDestination(word)) {
      state_.skip = true;
      return;
    }
    // Every other word is formatting (fonts, colours, sizes, paragraph properties): dropped,
    // but still one fallback character after a \uN.
    ConsumedAsFallback();
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  GroupStack groups_;
  GroupState state_;
  int pending_skip_ = 0;
  bool after_high_surrogate_ = false;
  std::string current_;
  std::vector<std::string> entries_;
};

// RTF is told by its opening "{\rtf"; a byte order mark or whitespace before it is tolerated.
std::size_t RtfStart(std::string_view bytes) {
  std::size_t pos = bytes.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
  while (pos < bytes.size() &&
         (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\r' || bytes[pos] == '\n')) {
    ++pos;
  }
  return bytes.substr(pos, 5) == "{\\rtf" ? pos : std::string_view::npos;
}

// ---- Writing -----------------------------------------------------------------------------------

constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049"
    "{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans Serif;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs16 ";
constexpr std::string_view kParagraphEnd = "\\par\r\n";
constexpr std::string_view kTrailer = "}\r\n";

bool NeedsHex(unsigned char byte) { return byte >= 0x80 || byte < 0x20; }
bool NeedsBackslash(char c) { return c == '\\' || c == '{' || c == '}'; }

std::size_t EscapedSize(std::string_view entry) {
  std::size_t size = entry.size();
  for (const char c : entry) {
    if (NeedsHex(static_cast<unsigned char>(c))) {
      size += 3;
    } else if (NeedsBackslash(c)) {
      size += 1;
    }
  }
  return size;
}

void AppendEscaped(std::string& out, std::string_view entry) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : entry) {
    const auto byte = static_cast<unsigned char>(c);
    if (NeedsHex(byte)) {
      const char escaped[4] = {'\\', '\'', kHex[byte >> 4], kHex[byte & 0x0F]};
      out.append(escaped, 4);
    } else {
      if (NeedsBackslash(c)) out.push_back('\\');
      out.push_back(c);
    }
  }
}

}  // namespace

std::vector<std::string> ReadStorageForm(std::string_view file_bytes) {
  const std::size_t rtf_start = RtfStart(file_bytes);
  if (rtf_start == std::string_view::npos) return ReadPlainText(file_bytes);
  return RtfReader(file_bytes.substr(rtf_start)).Read();
}

std::string WriteStorageForm(const std::vector<std::string>& entries) {
  // Sized exactly up front, so a large file is built without reallocating.
  std::size_t size = kHeader.size() + kTrailer.size();
  for (const auto& entry : entries) size += EscapedSize(entry) + kParagraphEnd.size();
  std::string out;
  out.reserve(size);
  out += kHeader;
  for (const auto& entry : entries) {
    AppendEscaped(out, entry);
    out += kParagraphEnd;
  }
  out += kTrailer;
  return out;
}

}  // namespace besedka
