// `besedka train FILE`: teaches the phrase store from a text file, each line (without the white
// space around it) sent as a phrase as if typed into the terminal chat, an empty line starting a
// new dialogue; or, with `dialogue`, each line taught as the reply to the line before it. FILE
// may also be a chat exported from Telegram or WhatsApp, or subtitles (SourceFormat.h). The Base
// files are kept in memory and written at the end (and every N turns if asked), under the
// tool's lock.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/WorkFolder.h"
#include "text/Random.h"
#include "ui/console/tool/SourceFormat.h"
#include "ui/console/tool/ToolInput.h"
#include "ui/console/tool/TrainControl.h"

namespace besedka {

struct TrainOptions {
  std::filesystem::path file;
  int save_every = 0;      // also save after every this many turns; 0: only at the end
  int dialogue_lines = 0;  // also start a new dialogue after this many lines; 0: never
  InputEncoding encoding = InputEncoding::kDetect;
  bool progress = false;  // draw the progress bar on `err`
  // Each line of a dialogue is taught as the reply to the line before it, without turns.
  bool dialogue = false;
  SourceFormat format = SourceFormat::kDetect;  // the file's form; kDetect: by its content
  int gap_minutes = 360;                        // chats: a longer silence starts a new dialogue
  int gap_seconds = 5;                          // subtitles: a longer pause starts a new dialogue
};

// The run itself, in `folder`, with the generator given. Returns the exit status: 0 when every
// line was sent and the files were written, 1 on an error (reported on `err`); with `control`,
// kTrainCancelled when it was cancelled (nothing written, nothing said).
int Train(const WorkFolder& folder, const TrainOptions& options, Random& random, std::ostream& out,
          std::ostream& err, TrainControl* control = nullptr);

// The command line's `train` and its arguments (after the word "train"), in `folder`, on the
// streams given; a FILE named relative is taken from `caller`, the folder the program was started
// in; `progress` draws the progress bar on `err`. Returns the exit status (2 for a usage error).
int RunTrain(const WorkFolder& folder, const std::vector<std::string_view>& args, std::ostream& out,
             std::ostream& err, const std::filesystem::path& caller = {}, bool progress = false);

// The same in the current folder, on standard output and error, with the progress bar when
// standard error is a terminal.
int RunTrainCommand(const std::vector<std::string_view>& args, const std::filesystem::path& caller);

// The generator a run draws from, as `besedka train` picks it: the draws of BESEDKA_RANDOM_SCRIPT
// when it is set, else the clock's; none (said on `err`) when the script is no list of numbers.
std::unique_ptr<Random> TrainingRandom(std::ostream& err);

// The phrase a line of the terminal chat's input sends: the line (without its line break) in
// code page 1251, a break inside it a space, cut to the input line's 255 characters.
std::string TypedPhrase(std::string_view utf8_line);

}  // namespace besedka
