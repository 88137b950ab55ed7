// WhatsApp's chat exported as text: a line per message, "31.12.20, 22:15 - Имя: текст" (or
// "[31.12.20, 22:15:03] Имя: текст", or "12/31/20, 10:15 PM - ..."); a line without a date goes
// on with the message before it.
#pragma once

#include <optional>
#include <string_view>

namespace besedka {

struct WhatsAppLine {
  int first = 0;         // the date's first number: the day, or with "/" maybe the month
  int second = 0;        // its second
  int year = 0;          // four digits
  char separator = '.';  // between the date's numbers
  int hour = 0;          // 0..23, a 12-hour clock's "PM" already added
  int minute = 0;
  int seconds = 0;
  bool has_sender = false;  // a system note ("Вы создали группу") has none
  std::string_view sender;
  std::string_view text;
};

// The line read as the start of a message, when it is one: the numbers in their places, not yet
// checked for being a real date.
std::optional<WhatsAppLine> ParseWhatsAppLine(std::string_view line);

}  // namespace besedka
