// What `train` reads from a file of any form (SourceFormat.h): the turns of the people who speak
// in it, one after another, and the places where one dialogue ends and the next begins. Each
// reader pushes them to a sink as it reads, so a file of any size costs one turn's memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "ui/console/tool/SourceFormat.h"
#include "ui/console/tool/ToolInput.h"

namespace besedka {

class TurnSink {
 public:
  virtual ~TurnSink() = default;
  // One turn: `turn.number` is the file's line where it starts, `turn.utf8` what was said (a
  // turn of several lines joined by spaces), `turn.too_long` when it held more than the source's
  // longest line and was not kept.
  virtual void Turn(const InputLine& turn) = 0;
  // A dialogue ends before line `line`.
  virtual void Break(std::size_t line) = 0;
};

// A file that is not of the form it was read as: the message names the file and where it
// breaks, "result.json line 12, byte 5: ...".
class MalformedInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The message of a MalformedInput at a line (and the byte of that line, from 1, when known).
std::string MalformedMessage(const std::string& file, std::size_t line, const std::string& why,
                             std::size_t column = 0);

struct SourceOptions {
  SourceFormat format = SourceFormat::kDetect;
  InputEncoding encoding = InputEncoding::kDetect;
  int gap_minutes = 360;  // chats: a longer silence ends a dialogue
  int gap_seconds = 5;    // subtitles: a longer pause ends a dialogue
  std::size_t longest_line = 0;
};

// The form the input is read as: `options.format`, or what its first bytes show.
SourceFormat FormatOf(LineSource& input, const SourceOptions& options);

// Reads the whole input in `format` (not kDetect) and pushes its turns and breaks to `sink`.
// Throws MalformedInput, BinaryInput, FileError::CannotOpen, and what the sink throws.
void ReadTurns(LineSource& input, const std::string& file, SourceFormat format,
               const SourceOptions& options, TurnSink& sink);

// The readers of each form (TelegramExport.cpp, WhatsAppChat.cpp, SubRip.cpp).
void ReadPlainLines(LineSource& input, TurnSink& sink);
void ReadTelegramExport(LineSource& input, const std::string& file, const SourceOptions& options,
                        TurnSink& sink);
void ReadWhatsAppChat(LineSource& input, const std::string& file, const SourceOptions& options,
                      TurnSink& sink);
void ReadSubRip(LineSource& input, const std::string& file, const SourceOptions& options,
                TurnSink& sink);

}  // namespace besedka
