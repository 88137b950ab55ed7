/*
 * Reads an edited line from the terminal while other work goes on in the same thread. ReadLine
 * hands control to el_wgets, which calls back through GetChar to NextChar for each character; that
 * one waits in WaitForInput, where idle ticks may write to out() or err(). Such a write passes
 * through GuardedBuffer, whose BeforeOutput wipes the line being typed, and the wait's callback
 * then has it redrawn. The members idle_, interrupted_, stopped_ and error_ carry state between
 * these callbacks and ReadLine.
 */
#include "ui/console/EditLineReader.h"

#include <histedit.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <streambuf>
#include <string_view>

#include "ui/console/Translation.h"

namespace besedka {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;
constexpr unsigned char kCtrlD = 0x04;

const char* Prompt(EditLine*) { return "> "; }

void UseUtf8Characters() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  for (const wchar_t wc : text) {
    auto c = static_cast<char32_t>(wc);
    // Surrogates and values past U+10FFFF have no UTF-8 form. NextChar can build one: the bytes ED
    // A0 80 give 0xD800, which is replaced here.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // For 0x44F the upper bits are 0x11 and the lower six 0x0F, so the bytes are D1 8F.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

// Writes straight to a standard stream, after clearing the line being typed.
class EditLineReader::GuardedBuffer final : public std::streambuf {
 public:
  GuardedBuffer(EditLineReader& owner, FILE* file) : owner_(owner), file_(file) {}

 protected:
  int overflow(int c) override {
    // An eof argument carries no character to write; not_eof reports success without disturbing
    // the line.
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    owner_.BeforeOutput();
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    owner_.BeforeOutput();
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  EditLineReader& owner_;
  FILE* file_;
};

bool EditLineReader::Available() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

EditLineReader::EditLineReader(const char* program_name)
    : out_buffer_(std::make_unique<GuardedBuffer>(*this, stdout)),
      err_buffer_(std::make_unique<GuardedBuffer>(*this, stderr)),
      out_(out_buffer_.get()),
      err_(err_buffer_.get()) {
  UseUtf8Characters();
  editor_ = el_init(program_name, stdin, stdout, stderr);
  if (editor_ == nullptr) return;
  history_ = history_winit();
  HistEventW event;
  history_w(history_, &event, H_SETSIZE, 500);
  history_w(history_, &event, H_SETUNIQUE, 1);
  el_wset(editor_, EL_HIST, history_w, history_);
  el_set(editor_, EL_EDITOR, "emacs");
  el_set(editor_, EL_SIGNAL, 1);
  el_set(editor_, EL_PROMPT, Prompt);
  // GetChar is static, so it finds its reader through this pointer.
  el_set(editor_, EL_CLIENTDATA, this);
  el_wset(editor_, EL_GETCFN, &EditLineReader::GetChar);
  // Home, End and Delete as the common terminals send them, whatever their terminfo entry says.
  for (const char* home : {"\033[H", "\033OH", "\033[1~", "\033[7~"}) {
    el_set(editor_, EL_BIND, home, "ed-move-to-beg", nullptr);
  }
  for (const char* end : {"\033[F", "\033OF", "\033[4~", "\033[8~"}) {
    el_set(editor_, EL_BIND, end, "ed-move-to-end", nullptr);
  }
  el_set(editor_, EL_BIND, "\033[3~", "ed-delete-next-char", nullptr);
  el_set(editor_, EL_BIND, "^?", "ed-delete-prev-char", nullptr);
  el_set(editor_, EL_BIND, "^H", "ed-delete-prev-char", nullptr);
  // Read last, so that the user's bindings override those above.
  el_source(editor_, nullptr);  // the user's own ~/.editrc, if any
}

EditLineReader::~EditLineReader() {
  if (editor_ == nullptr) return;
  // The editor goes first because it still refers to the history.
  el_end(editor_);
  history_wend(history_);
}

std::optional<std::string> EditLineReader::ReadLine(IdleSchedule& idle) {
  // A non-null idle_ marks a line as being typed: BeforeOutput clears the terminal line only then.
  idle_ = &idle;
  interrupted_ = false;
  error_.reset();
  int count = 0;
  const wchar_t* line = el_wgets(editor_, &count);
  idle_ = nullptr;
  // Checked before the line itself, or a failed read would pass for the end of input.
  if (error_) throw *error_;
  // Asked to stop: a half-typed line is not sent.
  if (stopped_ || line == nullptr || count <= 0) {
    // The shell's prompt after the chat starts on a line of its own.
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return std::nullopt;
  }
  std::wstring_view text(line, static_cast<size_t>(count));
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.remove_suffix(1);
  // An empty line stays out of the history but is still returned, as an empty string, which unlike
  // nullopt does not end the input.
  if (!text.empty()) {
    HistEventW event;
    const std::wstring entry(text);
    history_w(history_, &event, H_ENTER, entry.c_str());
  }
  return ToUtf8(text);
}

int EditLineReader::GetChar(EditLine* editor, wchar_t* c) {
  void* owner = nullptr;
  el_get(editor, EL_CLIENTDATA, &owner);
  return static_cast<EditLineReader*>(owner)->NextChar(c);
}

int EditLineReader::ReadByte() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got == 0) return -1;
    if (errno != EINTR && errno != EAGAIN) throw InputError(Tr("cannot read input"), errno);
  }
}

int EditLineReader::NextChar(wchar_t* c) {
  // An exception must not cross libedit's C frames: it is kept and thrown once el_wgets returns.
  try {
    const bool readable = WaitForInput(STDIN_FILENO, *idle_, [this] {
      // This runs on every round of the wait, so it redraws only when something was written.
      // Resetting the flag lets the next remark clear the line again.
      if (!interrupted_) return;
      interrupted_ = false;
      el_set(editor_, EL_REFRESH);
    });
    if (!readable) {
      stopped_ = true;
      // Zero is the end of input to libedit; stopped_ makes ReadLine drop what was typed.
      return 0;
    }
    const int lead = ReadByte();
    if (lead < 0) return 0;
    if (lead == kCtrlD) {
      // Sends what is typed; ends the input only on an empty line.
      const LineInfoW* typed = el_wline(editor_);
      if (typed->lastchar == typed->buffer) return 0;
      *c = L'\n';
      return 1;
    }
    // The lead byte tells how many bytes follow and which of its bits count. For D1 8F, one byte
    // follows and the lead gives 0x11; shifted by six and joined with 0x0F that is 0x44F. Bytes
    // 0x80 to 0xC1 cannot start a character.
    int more = 0;
    char32_t code = static_cast<char32_t>(lead);
    if (lead >= 0xF0 && lead < 0xF8) {
      more = 3, code = lead & 0x07;
    } else if (lead >= 0xE0) {
      more = 2, code = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      more = 1, code = lead & 0x1F;
    } else if (lead >= 0x80) {
      *c = kReplacement;
      return 1;
    }
    for (int i = 0; i < more; ++i) {
      const int next = ReadByte();
      if (next < 0 || (next & 0xC0) != 0x80) {
        *c = kReplacement;
        return 1;
      }
      code = (code << 6) | static_cast<char32_t>(next & 0x3F);
    }
    *c = static_cast<wchar_t>(code);
    return 1;
  } catch (const InputError& error) {
    error_ = error;
    return -1;
  }
}

void EditLineReader::BeforeOutput() {
  // Only the first write clears: a remark sent in several pieces would otherwise wipe its own
  // beginning.
  if (idle_ == nullptr || interrupted_) return;
  interrupted_ = true;
  // To the line's start, and clear it: the chat's lines take its place, then it is drawn again.
  std::fputs("\r\033[K", stdout);
}

}  // namespace besedka
