/*
 * Holds one text buffer that both directions share: receiving replaces it with the read file's
 * text, publishing with the reply before that is written out.
 */
#include "selftalk/SelfTalk.h"

#include "io/FileError.h"
#include "selftalk/ExchangeFile.h"
#include "text/Cp1251.h"

namespace besedka {

ModeSwitch ModeSwitchTo(Mode mode) {
  // Static because ModeSwitch keeps references to these strings, which must outlive the call.
  static const std::string user_status = Utf8ToCp1251("Режим Cpu\\User");
  static const std::string cpu_status = Utf8ToCp1251("Режим Cpu\\Cpu");
  static const std::string user_line = Utf8ToCp1251("Сервис:   // Режим диалога Cpu\\User.");
  static const std::string cpu_line = Utf8ToCp1251("Сервис:   // Режим диалога Cpu\\Cpu.");
  if (mode == Mode::kCpuUser) return {mode, user_status, user_line, true};
  return {mode, cpu_status, cpu_line, false};
}

SelfTalk::SelfTalk(ExchangePaths paths) : paths_(std::move(paths)) {}

void SelfTalk::Receive() {
  const auto path = ReadFile();
  if (!path) throw FileError::CannotOpen(Cp1251ToUtf8(kReadPath));
  // Assigned only once the read has succeeded, so a throw leaves the old text.
  text_ = ReadExchangeFile(*path, kLargestExchangeFile);
}

void SelfTalk::Publish(std::string_view reply) {
  // The buffer's single line, as the file holds it.
  text_ = ExchangeTextFromBytes(reply);
  // Breaks are already CR LF here, so a reply ending in a lone LF gets no second one.
  if (!text_.ends_with("\r\n")) text_ += "\r\n";
  if (write_path_.empty()) throw FileError::CannotCreate("");
  WriteExchangeFile(paths_.PrepareForWriting(write_path_), text_);
}

}  // namespace besedka
