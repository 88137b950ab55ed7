#include "selftalk/ExchangeFile.h"

#include "io/AtomicFile.h"
#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/RecordGrammar.h"

namespace besedka {
namespace {

// Turns bytes into exchange text piece by piece; a CR at the end of one piece still pairs with
// an LF at the start of the next.
class ExchangeTextBuilder {
 public:
  ExchangeTextBuilder() = default;
  explicit ExchangeTextBuilder(std::size_t expected_size) { text_.reserve(expected_size + 2); }

  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      const bool after_cr = after_cr_;
      after_cr_ = false;
      switch (c) {
        case '\r':
          text_ += "\r\n";
          after_cr_ = true;
          break;
        case '\n':
          if (!after_cr) text_ += "\r\n";
          break;
        default:
          if (!IsReservedCharacter(c)) text_ += c;
      }
    }
  }

  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  bool after_cr_ = false;
};

}  // namespace

std::string ExchangeTextFromBytes(std::string_view bytes) {
  ExchangeTextBuilder builder(bytes.size());
  builder.Add(bytes);
  return builder.Take();
}

std::string ReadExchangeFile(const std::filesystem::path& path, std::size_t limit) {
  ExchangeTextBuilder builder;
  ReadWholeFile(
      path, [&builder](std::string_view piece) { builder.Add(piece); }, limit,
      ReadFrom::kRegularFileNoLink);
  return builder.Take();
}

void WriteExchangeFile(const std::filesystem::path& path, std::string_view text) {
  // A link here could lead a reply over any file of the user's.
  WriteFileAtomically(path, text, 0600, Links::kRefuse);
}

}  // namespace besedka
