// Telegram Desktop's JSON export (result.json): one chat ({"name", "messages": [...]}) or a
// whole account ({"chats": {"list": [{..., "messages": [...]}, ...]}}). The file is parsed as a
// stream of events: only the message being read is held, never the document.
#include <charconv>
#include <cstdint>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/console/Translation.h"
#include "ui/console/tool/ChatTurns.h"
#include "ui/console/tool/TurnSource.h"

namespace besedka {
namespace {

// A JSON export is written on few, long lines or on many short ones; a line longer than this is
// not a Telegram export.
constexpr std::size_t kLongestJsonLine = 16 * 1024 * 1024;

// The input's lines handed to the parser as one stream of bytes, each with its break, so that
// the line being parsed is always known.
class LinesBuffer final : public std::streambuf {
 public:
  LinesBuffer(LineSource& input, const std::string& file) : input_(input), file_(file) {}

  std::size_t line() const { return line_.number; }
  // The byte of the current line the parser has reached, from 1.
  std::size_t column() const { return static_cast<std::size_t>(gptr() - eback()); }

  // The whole input was read: a parse error here means the file was cut short.
  bool ended() const { return ended_; }

 protected:
  int_type underflow() override {
    const std::size_t last = line_.number;
    if (!input_.Next(line_)) {
      // Where the input ends: just past the last line.
      line_.number = last;
      ended_ = true;
      return traits_type::eof();
    }
    if (line_.too_long) {
      throw MalformedInput(MalformedMessage(
          file_, line_.number, Tr("the line is too long for the JSON of a Telegram export")));
    }
    line_.utf8 += '\n';
    char* begin = line_.utf8.data();
    setg(begin, begin, begin + line_.utf8.size());
    return traits_type::to_int_type(*begin);
  }

 private:
  LineSource& input_;
  const std::string& file_;
  InputLine line_;
  bool ended_ = false;
};

// What is read of one message.
struct Message {
  std::size_t line = 0;
  std::string type;
  std::string from;
  std::string from_id;
  std::string date;
  std::string unixtime;
  std::string text;
};

std::optional<std::int64_t> TimeOf(const Message& message) {
  std::int64_t seconds = 0;
  const std::string& u = message.unixtime;
  const auto [end, error] = std::from_chars(u.data(), u.data() + u.size(), seconds);
  if (!u.empty() && error == std::errc() && end == u.data() + u.size()) return seconds;
  // "2021-03-04T05:06:07", the time of the exporting computer.
  int part[6] = {};
  const char* at = message.date.data();
  const char* stop = at + message.date.size();
  for (int i = 0; i < 6; ++i) {
    const auto [next, bad] = std::from_chars(at, stop, part[i]);
    if (bad != std::errc()) return std::nullopt;
    at = next < stop ? next + 1 : next;
  }
  return CivilSeconds(part[0], part[1], part[2], part[3], part[4], part[5]);
}

class ExportEvents final : public nlohmann::json_sax<nlohmann::json> {
 public:
  ExportEvents(const std::string& file, const LinesBuffer& where, ChatTurns& turns)
      : file_(file), where_(where), turns_(turns) {}

  bool chats() const { return chats_ > 0; }

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t value) override { return Scalar(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Scalar(std::to_string(value)); }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t& value) override { return Scalar(value); }
  bool binary(binary_t&) override { return true; }
  bool key(string_t& value) override {
    key_ = value;
    return true;
  }

  bool start_object(std::size_t) override {
    const std::size_t depth = frames_.size();
    frames_.push_back({.object = true, .key = InArray() ? std::string() : key_});
    if (messages_depth_ && depth == *messages_depth_ + 1) {
      message_ = Message();
      message_.line = where_.line();
      message_depth_ = frames_.size();
    }
    key_.clear();
    return true;
  }
  bool end_object() override {
    if (message_depth_ && frames_.size() == *message_depth_) {
      message_depth_.reset();
      Take(message_);
    }
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    const std::string under = InArray() ? std::string() : key_;
    const bool text = AtMessage(1) && under == "text";
    frames_.push_back({.object = false, .key = under});
    if (!messages_depth_ && under == "messages") {
      messages_depth_ = frames_.size() - 1;
      ++chats_;
      turns_.NewChat(where_.line());
    } else if (text) {
      text_depth_ = frames_.size();
    }
    return true;
  }
  bool end_array() override {
    if (text_depth_ && frames_.size() == *text_depth_) text_depth_.reset();
    if (messages_depth_ && frames_.size() == *messages_depth_ + 1) messages_depth_.reset();
    frames_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    throw MalformedInput(
        MalformedMessage(file_, where_.line(),
                         where_.ended() ? Tr("the JSON of the Telegram export breaks off here")
                                        : Tr("the JSON of the Telegram export is broken here"),
                         where_.column()));
  }

 private:
  struct Frame {
    bool object;
    std::string key;  // the key the container stands under in its parent; empty in an array
  };

  bool InArray() const { return !frames_.empty() && !frames_.back().object; }
  // The parser stands `below` levels under a message's object.
  bool AtMessage(std::size_t below) const {
    return message_depth_ && frames_.size() == *message_depth_ + below - 1;
  }

  bool Scalar(const std::string& value) {
    if (AtMessage(1) && !InArray()) {
      if (key_ == "type") message_.type = value;
      if (key_ == "from") message_.from = value;
      if (key_ == "from_id") message_.from_id = value;
      if (key_ == "date") message_.date = value;
      if (key_ == "date_unixtime") message_.unixtime = value;
      if (key_ == "text") message_.text = value;
    } else if (text_depth_) {
      // A part of a text of several parts: a plain string, or an object's "text".
      if (frames_.size() == *text_depth_) message_.text += value;
      if (frames_.size() == *text_depth_ + 1 && key_ == "text") message_.text += value;
    }
    return true;
  }

  void Take(const Message& message) {
    // Service messages (joined, pinned, called) are not said; stickers and media without a
    // caption have no text.
    if (message.type != "message") return;
    if (message.text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    turns_.Message(message.from_id.empty() ? message.from : message.from_id, TimeOf(message),
                   message.text, message.line);
  }

  const std::string& file_;
  const LinesBuffer& where_;
  ChatTurns& turns_;
  std::vector<Frame> frames_;
  std::string key_;
  std::optional<std::size_t> messages_depth_;  // the frame index of the open "messages" array
  std::optional<std::size_t> message_depth_;   // the frame count inside a message's object
  std::optional<std::size_t> text_depth_;      // the frame count inside its "text" array
  Message message_;
  std::size_t chats_ = 0;
};

}  // namespace

void ReadTelegramExport(LineSource& input, const std::string& file, const SourceOptions& options,
                        TurnSink& sink) {
  input.set_encoding(InputEncoding::kUtf8);
  input.set_longest_line(kLongestJsonLine);
  LinesBuffer buffer(input, file);
  std::istream stream(&buffer);
  ChatTurns turns(sink, std::int64_t{options.gap_minutes} * 60, options.longest_line);
  ExportEvents events(file, buffer, turns);
  nlohmann::json::sax_parse(stream, &events);
  if (!events.chats()) {
    throw MalformedInput(MalformedMessage(
        file, buffer.line() == 0 ? 1 : buffer.line(),
        Tr("this JSON holds no chat of a Telegram export (no \"messages\" list)")));
  }
  turns.Finish();
}

}  // namespace besedka
