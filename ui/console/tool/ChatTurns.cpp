/*
 * Gathers messages into turns and hands them to a TurnSink, with a Break between dialogues.
 * Message closes the open turn when the sender changes or the silence is too long, then starts or
 * extends one through Add; Flush gives it out. Finish has to come last, or the final turn is never
 * given.
 */
#include "ui/console/tool/ChatTurns.h"

namespace besedka {

void ChatTurns::Message(std::string_view sender, std::optional<std::int64_t> time,
                        std::string_view text, std::size_t line) {
  // A clock that goes back (a message edited, an export merged) is no silence.
  const bool silence = time && last_time_ && *time - *last_time_ > gap_;
  if (open_ && (silence || sender != sender_)) Flush();
  // Flush has run by now, so any_ counts the turn just closed. Without any_, silences around empty
  // messages would give breaks with no turn between them.
  if (silence && any_) {
    sink_.Break(line);
    any_ = false;
  }
  if (time) last_time_ = time;
  if (!open_) {
    open_ = true;
    sender_ = sender;
    turn_ = InputLine{.number = line, .utf8 = {}, .too_long = false};
  }
  Add(text);
}

void ChatTurns::Continue(std::string_view text) {
  if (open_) Add(text);
}

void ChatTurns::NewChat(std::size_t line) {
  Flush();
  if (any_) sink_.Break(line);
  any_ = false;
  last_time_.reset();
}

void ChatTurns::Finish() { Flush(); }

void ChatTurns::Add(std::string_view text) {
  if (turn_.too_long || text.empty()) return;
  // The joining space counts too: 3 bytes held and 4 added make 8.
  const std::size_t grown = turn_.utf8.size() + (turn_.utf8.empty() ? 0 : 1) + text.size();
  if (grown > longest_) {
    turn_.too_long = true;
    turn_.utf8.clear();
    return;
  }
  if (!turn_.utf8.empty()) turn_.utf8 += ' ';
  turn_.utf8 += text;
}

void ChatTurns::Flush() {
  if (!open_) return;
  open_ = false;
  // A turn without text is dropped, but one that grew too long goes out with its text cleared, so
  // that the sink can report it.
  if (turn_.utf8.empty() && !turn_.too_long) return;
  sink_.Turn(turn_);
  any_ = true;
}

}  // namespace besedka

namespace besedka {

std::optional<std::int64_t> CivilSeconds(int year, int month, int day, int hour, int minute,
                                         int second) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 60) {
    return std::nullopt;
  }
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  // Days from the civil date (the era-based count of the proleptic calendar).
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the March-based year is 1969: era 4, yoe 369, doy 306, doe 135080, and 584388 +
  // 135080 - 719468 = 0.
  const std::int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace besedka
