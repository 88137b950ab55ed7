#include "phrasebase/StorageForm.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "text/Cp1251.h"
#include "text/Lines.h"

namespace besedka {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The bytes that end a run of plain text in RTF.
constexpr std::string_view kMarks = "\\{}\r\n";

// ---- Plain text --------------------------------------------------------------------------------

// The list being read. The strings of an old list handed in are filled again before new ones
// are made, so that reading a file over the list it replaces allocates almost nothing.
class EntrySink {
 public:
  void Reuse(std::vector<std::string>&& old) {
    entries_ = std::move(old);
    count_ = 0;
  }
  void Add(const char* data, std::size_t size) {
    if (count_ < entries_.size()) {
      entries_[count_].assign(data, size);
    } else {
      entries_.emplace_back(data, size);
    }
    ++count_;
  }
  std::vector<std::string> Take() {
    entries_.resize(count_);
    count_ = 0;
    return std::move(entries_);
  }

 private:
  std::vector<std::string> entries_;
  std::size_t count_ = 0;
};

void ReadPlainText(std::string_view text, EntrySink& entries) {
  ForEachLine(text, [&entries](std::string_view line) { entries.Add(line.data(), line.size()); });
}

// ---- RTF ---------------------------------------------------------------------------------------

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct ByteTables {
  std::int8_t hex[256];
  bool mark[256];  // the bytes that end a run of plain text in RTF
  constexpr ByteTables() : hex(), mark() {
    for (int c = 0; c < 256; ++c) hex[c] = -1;
    for (int c = '0'; c <= '9'; ++c) hex[c] = static_cast<std::int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) hex[c] = static_cast<std::int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) hex[c] = static_cast<std::int8_t>(c - 'A' + 10);
    for (const char c : kMarks) mark[static_cast<unsigned char>(c)] = true;
  }
};
constexpr ByteTables kTables;

int HexValue(char c) { return kTables.hex[static_cast<unsigned char>(c)]; }

// "\'hh" read as four bytes in memory order: whether it begins with the mark "\'", and its two
// digits as one number, in the order the table below is laid out.
constexpr bool kLittle = std::endian::native == std::endian::little;
bool StartsWithEscapeMark(std::uint32_t four) {
  return kLittle ? (four & 0xFFFF) == 0x275C : (four >> 16) == 0x5C27;
}
unsigned HexDigitsAfterMark(std::uint32_t four) { return kLittle ? four >> 16 : four & 0xFFFF; }

// The byte that two hex digits give, -1 where they are not two digits; indexed by the two bytes
// as HexDigitsAfterMark() gives them. Looking the pair up at once keeps the loop short.
struct HexPairTable {
  std::int16_t of[65536];
  constexpr HexPairTable() : of() {
    for (unsigned both = 0; both < 65536; ++both) {
      const unsigned first = kLittle ? both & 0xFF : both >> 8;
      const unsigned second = kLittle ? both >> 8 : both & 0xFF;
      const int high = kTables.hex[first];
      const int low = kTables.hex[second];
      of[both] = static_cast<std::int16_t>(high < 0 || low < 0 ? -1 : high * 16 + low);
    }
  }
};
constexpr HexPairTable kHexPairs;

bool IsMark(char c) { return kTables.mark[static_cast<unsigned char>(c)]; }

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
  // Whether the one open group is the document's, opened from the state a reader starts in.
  bool OnlyDocument() const {
    return depth_ == 1 && runs_.size() == 1 && runs_.front().state == GroupState{};
  }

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
  explicit RtfReader(EntrySink& entries) : entries_(entries) {}

  // Parses the next piece of the document. A piece ends right after a line break of the source
  // (no token spans one, except the raw bytes of \bin, which are counted across pieces) or at the
  // end of the file.
  void Parse(std::string_view piece) {
    in_ = piece;
    pos_ = std::min(bin_remaining_, in_.size());
    bin_remaining_ -= pos_;
    while (!done_ && pos_ < in_.size()) {
      const char c = in_[pos_++];
      switch (c) {
        case '{':
          pending_skip_ = 0;
          groups_.Push(state_);
          break;
        case '}':
          pending_skip_ = 0;
          if (groups_.depth() == 0) {
            done_ = true;
            break;
          }
          state_ = groups_.Pop();
          // The document's own group has closed: what follows is not part of it.
          if (groups_.depth() == 0) done_ = true;
          break;
        case '\\':
          if (pending_skip_ == 0 && !state_.skip && IsHexEscapeAt(pos_)) {
            --pos_;
            TextRun();
          } else {
            ReadControl();
          }
          break;
        case '\r':
        case '\n':
          break;  // line breaks of the source are not text
        default:
          if (pending_skip_ == 0 && !state_.skip) {
            --pos_;
            TextRun();
          } else {
            Text(c);
          }
      }
    }
  }

  bool done() const { return done_; }

  // Opens the document's group, as its "{\\rtf" did: a reader of a stretch from the middle of a
  // document starts here.
  void EnterBody() { groups_.Push(state_); }
  // Whether the reader stands between two paragraphs of the document's body with nothing held
  // over: where EnterBody() leaves a fresh reader, so that what follows reads the same from both.
  bool BetweenParagraphs() const {
    return !done_ && groups_.OnlyDocument() && state_ == GroupState{} && pending_skip_ == 0 &&
           !after_high_surrogate_ && length_ == 0 && bin_remaining_ == 0;
  }

  std::vector<std::string> Finish() {
    if (length_ != 0) EndParagraph();
    return entries_.Take();
  }

 private:
  // Where `bytes` more bytes of the paragraph may be written.
  char* Room(std::size_t bytes) {
    if (text_.size() - length_ < bytes) text_.resize(std::max(text_.size() * 2, length_ + bytes));
    return text_.data() + length_;
  }

  void EndParagraph() {
    // A copy of exactly the entry's size; the buffer stays for the next paragraph.
    entries_.Add(text_.data(), length_);
    length_ = 0;
    after_high_surrogate_ = false;
  }

  // "\'hh" with two hex digits follows the backslash just read.
  bool IsHexEscapeAt(std::size_t pos) const {
    return pos + 2 < in_.size() && in_[pos] == '\'' && HexValue(in_[pos + 1]) >= 0 &&
           HexValue(in_[pos + 2]) >= 0;
  }

  void Emit(char c) {
    *Room(1) = c;
    ++length_;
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

  // Plain characters and "\'hh" escapes, the bulk of every phrase file, taken in one tight loop
  // up to the next other mark. Only called outside skipped text and \uN fallbacks.
  void TextRun() {
    const char* p = in_.data() + pos_;
    // In stretches, so that the room asked for stays small; the main loop comes back here.
    const char* const end = p + std::min<std::size_t>(in_.size() - pos_, 1u << 16);
    // Every byte read gives at most one byte of text, so the room is known before the loop.
    char* const start = Room(static_cast<std::size_t>(end - p));
    char* out = start;
    // Plain bytes and escapes alternate all the time in Russian text, so each step picks one
    // or the other without a branch to mispredict.
    while (end - p >= 4) {
      std::uint32_t four;
      std::memcpy(&four, p, sizeof four);
      const bool escape = StartsWithEscapeMark(four);
      const int pair = kHexPairs.of[HexDigitsAfterMark(four)];
      const char c = p[0];
      if (escape ? pair < 0 : IsMark(c)) break;
      *out++ = escape ? static_cast<char>(pair) : c;
      p += escape ? 4 : 1;
    }
    while (p < end && !IsMark(*p)) *out++ = *p++;
    length_ += static_cast<std::size_t>(out - start);
    after_high_surrogate_ = false;
    pos_ = static_cast<std::size_t>(p - in_.data());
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
    // The paragraph mark comes first: it ends every entry of a phrase file.
    if (word == "par" || word == "line" || word == "row" || word == "nestrow") {
      Paragraph();
      return;
    }
    if (word == "bin") {
      // Binary data: the next param bytes are raw and may hold anything, braces included.
      const std::size_t length = has_param && param > 0 ? static_cast<std::size_t>(param) : 0;
      const std::size_t here = std::min(length, in_.size() - pos_);
      pos_ += here;
      bin_remaining_ = length - here;  // the rest lies in the next pieces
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
  std::size_t bin_remaining_ = 0;
  bool done_ = false;
  GroupStack groups_;
  GroupState state_;
  int pending_skip_ = 0;
  bool after_high_surrogate_ = false;
  // The paragraph being read: its bytes are the first length_ of text_.
  std::vector<char> text_;
  std::size_t length_ = 0;
  EntrySink& entries_;
};

// ---- Reading in pieces ------------------------------------------------------------------------

enum class Form { kUndecided, kRtf, kPlain };

// RTF is told by its opening "{\rtf"; a byte order mark or whitespace before it is tolerated.
// Until enough bytes have come to tell, the form is undecided (unless the file has ended).
Form FormOf(std::string_view bytes, bool at_end, std::size_t& rtf_start) {
  std::size_t pos = 0;
  if (bytes.substr(0, kBom.size()) == kBom) {
    pos = kBom.size();
  } else if (!at_end && bytes.size() < kBom.size() && kBom.starts_with(bytes)) {
    return Form::kUndecided;
  }
  while (pos < bytes.size() &&
         (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\r' || bytes[pos] == '\n')) {
    ++pos;
  }
  constexpr std::string_view kOpening = "{\\rtf";
  const std::string_view rest = bytes.substr(pos);
  if (!at_end && rest.size() < kOpening.size() && kOpening.starts_with(rest)) {
    return Form::kUndecided;
  }
  if (!rest.starts_with(kOpening)) return Form::kPlain;
  rtf_start = pos;
  return Form::kRtf;
}

// Whether bytes the file ended with, too few to tell its form, are the start of an RTF opening:
// a store cut within its first bytes is cut short, not a plain-text file of one odd line.
bool EndsInsideOpening(std::string_view bytes) {
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  const std::size_t pos = bytes.find_first_not_of(" \t\r\n");
  if (pos == std::string_view::npos) return false;
  constexpr std::string_view kOpening = "{\\rtf";
  const std::string_view rest = bytes.substr(pos);
  return rest.size() < kOpening.size() && kOpening.starts_with(rest);
}

// The first or last place in a piece after which the next bytes can be parsed on their own:
// right after a line break. In plain text only after LF, so that CR LF is never split; RTF
// ignores the breaks of its source, so either will do. npos when the piece has none.
std::size_t CutAfter(std::string_view piece, Form form, bool last) {
  const char* breaks = form == Form::kRtf ? "\r\n" : "\n";
  const std::size_t at = last ? piece.find_last_of(breaks) : piece.find_first_of(breaks);
  return at == std::string_view::npos ? at : at + 1;
}

// ---- Writing -----------------------------------------------------------------------------------

constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049"
    "{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans Serif;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs16 ";
constexpr std::string_view kParagraphEnd = "\\par\r\n";
constexpr std::string_view kTrailer = "}\r\n";

// How each byte is written: itself, after a backslash, or as "\'hh".
struct Escape {
  char bytes[4];
  std::uint32_t size;
};
struct EscapeTable {
  Escape of[256];
  constexpr EscapeTable() : of() {
    constexpr char kHex[] = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      if (b >= 0x80 || b < 0x20) {
        of[b] = {{'\\', '\'', kHex[b >> 4], kHex[b & 0x0F]}, 4};
      } else if (c == '\\' || c == '{' || c == '}') {
        of[b] = {{'\\', c, 0, 0}, 2};
      } else {
        of[b] = {{c, 0, 0, 0}, 1};
      }
    }
  }
};
constexpr EscapeTable kEscapes;

// The most one byte of an entry takes in the file.
constexpr std::size_t kWidest = 4;

// Whether none of eight bytes needs escaping: all of them from 0x20 to 0x7F and none of them
// "\\", "{" or "}" (tested on all eight at once, each byte's high bit telling of it).
bool IsPlain(std::uint64_t eight) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const auto has_zero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
  if ((eight & kHigh) != 0) return false;
  if (((eight - kOnes * 0x20) & ~eight & kHigh) != 0) return false;  // a byte below 0x20
  return !has_zero(eight ^ (kOnes * '\\')) && !has_zero(eight ^ (kOnes * '{')) &&
         !has_zero(eight ^ (kOnes * '}'));
}

// Writes the escaped bytes at `out`, which has room for kWidest per byte: every byte stores four
// and moves on by its own size, so the loop has no branch. Eight bytes at a time, their places
// summed from their sizes, so that no store waits for the size of the byte before it to load.
char* EscapeInto(char* out, std::string_view bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = in + bytes.size();
  for (; end - in >= 8; in += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, in, sizeof eight);
    if (IsPlain(eight)) {
      // Latin text, digits, punctuation and the depth prefix's "_" go through as they are.
      std::memcpy(out, in, sizeof eight);
      out += sizeof eight;
      continue;
    }
    const Escape* e[8];
    for (int k = 0; k < 8; ++k) e[k] = &kEscapes.of[in[k]];
    std::size_t at = 0;
    for (int k = 0; k < 8; ++k) {
      std::memcpy(out + at, e[k]->bytes, kWidest);
      at += e[k]->size;
    }
    out += at;
  }
  for (; in < end; ++in) {
    const Escape& e = kEscapes.of[*in];
    std::memcpy(out, e.bytes, kWidest);
    out += e.size;
  }
  return out;
}

// Fills one reused buffer and hands it to the sink whenever the next entry might not fit.
class ChunkedWriter {
 public:
  explicit ChunkedWriter(const std::function<void(std::string_view)>& sink) : sink_(sink) {
    // One buffer per thread, kept: fresh memory of this size costs more in page faults than
    // writing a small file does. A writer started from inside another's sink gets its own.
    thread_local std::unique_ptr<char[]> kept;
    thread_local bool busy = false;
    if (busy) {
      own_.reset(new char[kCapacity]);
      buffer_ = own_.get();
    } else {
      if (!kept) kept.reset(new char[kCapacity]);
      buffer_ = kept.get();
      busy_ = &busy;
      busy = true;
    }
    out_ = buffer_;
  }
  ~ChunkedWriter() {
    if (busy_ != nullptr) *busy_ = false;
  }
  ChunkedWriter(const ChunkedWriter&) = delete;
  ChunkedWriter& operator=(const ChunkedWriter&) = delete;

  void Raw(std::string_view bytes) {
    Reserve(bytes.size());
    std::memcpy(out_, bytes.data(), bytes.size());
    out_ += bytes.size();
  }

  void Entry(std::string_view entry) {
    // A huge entry goes in slices that each fit an empty buffer.
    constexpr std::size_t kSlice = kCapacity / kWidest - kWidest;
    while (entry.size() > kSlice) {
      Reserve(kSlice * kWidest);
      out_ = EscapeInto(out_, entry.substr(0, kSlice));
      entry.remove_prefix(kSlice);
    }
    Reserve(entry.size() * kWidest + kParagraphEnd.size());
    out_ = EscapeInto(out_, entry);
    std::memcpy(out_, kParagraphEnd.data(), kParagraphEnd.size());
    out_ += kParagraphEnd.size();
  }

  void Flush() {
    if (out_ != buffer_) sink_(std::string_view(buffer_, Used()));
    out_ = buffer_;
  }

 private:
  static constexpr std::size_t kCapacity = 1u << 20;

  std::size_t Used() const { return static_cast<std::size_t>(out_ - buffer_); }
  void Reserve(std::size_t bytes) {
    if (kCapacity - Used() < bytes) Flush();
  }

  const std::function<void(std::string_view)>& sink_;
  std::unique_ptr<char[]> own_;
  char* buffer_ = nullptr;
  char* out_ = nullptr;
  bool* busy_ = nullptr;
};

}  // namespace

struct StorageFormReader::Impl {
  Form form = Form::kUndecided;
  std::string carry;  // bytes after the last cut, waiting for the rest of their line
  EntrySink entries;
  RtfReader rtf{entries};

  void Parse(std::string_view bytes) {
    if (form == Form::kRtf) {
      rtf.Parse(bytes);
    } else {
      ReadPlainText(bytes, entries);
    }
  }

  bool Done() const { return form == Form::kRtf && rtf.done(); }
  bool whole = false;

  // Parses what can be parsed of carry + piece and keeps the rest in carry.
  void Take(std::string_view piece) {
    const std::size_t first = CutAfter(piece, form, false);
    if (first == std::string_view::npos) {
      carry.append(piece);
      return;
    }
    const std::size_t last = CutAfter(piece, form, true);
    std::size_t from = 0;
    if (!carry.empty()) {
      carry.append(piece.substr(0, first));
      Parse(carry);
      carry.clear();
      from = first;
    }
    if (last > from) Parse(piece.substr(from, last - from));
    carry.append(piece.substr(last));
  }
};

StorageFormReader::StorageFormReader() : impl_(std::make_unique<Impl>()) {}
StorageFormReader::~StorageFormReader() = default;
StorageFormReader::StorageFormReader(StorageFormReader&&) noexcept = default;
StorageFormReader& StorageFormReader::operator=(StorageFormReader&&) noexcept = default;

void StorageFormReader::Reuse(std::vector<std::string>&& old) {
  impl_->entries.Reuse(std::move(old));
}

void StorageFormReader::Feed(std::string_view piece) {
  Impl& s = *impl_;
  if (s.Done() || piece.empty()) return;
  if (s.form == Form::kUndecided) {
    std::size_t rtf_start = 0;
    if (!s.carry.empty()) {
      s.carry.append(piece);
      s.form = FormOf(s.carry, false, rtf_start);
      if (s.form == Form::kUndecided) return;
      const std::string bytes = std::move(s.carry);
      s.carry.clear();
      s.Take(std::string_view(bytes).substr(rtf_start));
      return;
    }
    s.form = FormOf(piece, false, rtf_start);
    if (s.form == Form::kUndecided) {
      s.carry.assign(piece);
      return;
    }
    piece.remove_prefix(rtf_start);
  }
  s.Take(piece);
}

std::vector<std::string> StorageFormReader::Finish() {
  Impl& s = *impl_;
  bool cut_in_opening = false;
  if (s.form == Form::kUndecided) {
    cut_in_opening = EndsInsideOpening(s.carry);
    std::size_t rtf_start = 0;
    s.form = FormOf(s.carry, true, rtf_start);
    if (s.form == Form::kRtf) s.carry.erase(0, rtf_start);
  }
  if (!s.Done() && !s.carry.empty()) s.Parse(s.carry);
  s.carry.clear();
  s.whole = !cut_in_opening && (s.form != Form::kRtf || s.rtf.done());
  return s.form == Form::kRtf ? s.rtf.Finish() : s.entries.Take();
}

bool StorageFormReader::Whole() const { return impl_->whole; }

StorageFormReader StorageFormReader::BetweenEntries(bool rtf) {
  StorageFormReader reader;
  reader.impl_->form = rtf ? Form::kRtf : Form::kPlain;
  if (rtf) reader.impl_->rtf.EnterBody();
  return reader;
}

bool StorageFormReader::StandsBetweenEntries(bool rtf) const {
  const Impl& s = *impl_;
  if (!s.carry.empty() || s.form != (rtf ? Form::kRtf : Form::kPlain)) return false;
  return !rtf || s.rtf.BetweenParagraphs();
}

std::vector<std::string> StorageFormReader::TakeEntries() { return impl_->entries.Take(); }

bool StorageFormReader::IsRtf(std::string_view head) {
  std::size_t rtf_start = 0;
  return FormOf(head, true, rtf_start) == Form::kRtf;
}

std::vector<std::string> ReadStorageForm(std::string_view file_bytes) {
  StorageFormReader reader;
  reader.Feed(file_bytes);
  return reader.Finish();
}

void WriteStorageForm(const std::vector<std::string>& entries,
                      const std::function<void(std::string_view)>& sink) {
  ChunkedWriter writer(sink);
  writer.Raw(kHeader);
  for (const auto& entry : entries) writer.Entry(entry);
  writer.Raw(kTrailer);
  writer.Flush();
}

void WriteStorageForm(const std::vector<std::string>& entries, const std::vector<bool>& skip,
                      const std::function<void(std::string_view)>& sink) {
  ChunkedWriter writer(sink);
  writer.Raw(kHeader);
  for (std::size_t at = 0; at < entries.size(); ++at) {
    if (!skip[at]) writer.Entry(entries[at]);
  }
  writer.Raw(kTrailer);
  writer.Flush();
}

std::string WriteStorageForm(const std::vector<std::string>& entries) {
  // Sized exactly up front, so a large file is built without reallocating.
  std::size_t size = kHeader.size() + kTrailer.size();
  for (const auto& entry : entries) {
    for (const char c : entry) size += kEscapes.of[static_cast<unsigned char>(c)].size;
    size += kParagraphEnd.size();
  }
  std::string out;
  out.reserve(size);
  WriteStorageForm(entries, [&out](std::string_view chunk) { out.append(chunk); });
  return out;
}

}  // namespace besedka
