#include "ui/console/tool/Train.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/DialogueLine.h"
#include "engine/PhraseIntake.h"
#include "io/FileError.h"
#include "io/FileStamp.h"
#include "phrasebase/DialogueLearning.h"
#include "phrasebase/PhraseFiles.h"
#include "session/BaseLock.h"
#include "session/UnfinishedWrites.h"
#include "text/Cp1251.h"
#include "ui/console/DrawScript.h"
#include "ui/console/OptionTable.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/DamagedFiles.h"
#include "ui/console/tool/ToolInput.h"
#include "ui/console/tool/ToolText.h"
#include "ui/console/tool/TrainingSession.h"
#include "ui/console/tool/TurnSource.h"

namespace besedka {
namespace {

constexpr int kUsageError = 2;

// A dialogue longer than this makes the store grow with the square of its length: each learned
// record goes one "_" deeper.
constexpr std::size_t kLongDialogue = 1000;

// Where a run stands, drawn on the terminal at most ten times a second: the share of the lines
// done when their number is known (a regular file), else the lines read so far (a pipe).
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, std::optional<std::size_t> total) : err_(err), total_(total) {}

  void Show(std::size_t done, std::size_t turns, double seconds) {
    constexpr int kWidth = 30;
    const long rate = seconds > 0 ? static_cast<long>(static_cast<double>(turns) / seconds) : 0;
    err_ << "\r";
    if (total_) {
      const int percent = *total_ == 0 ? 100 : static_cast<int>(done * 100 / *total_);
      const int filled = percent * kWidth / 100;
      err_ << "[" << std::string(static_cast<std::size_t>(filled), '#')
           << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << percent
           << "%  ";
    } else {
      err_ << Fill(Tr("line %s  "), {std::to_string(done)});
    }
    err_ << Fill(Tr("%s turns/s "), {std::to_string(rate)}) << std::flush;
  }
  void Finish() { err_ << "\n" << std::flush; }

 private:
  std::ostream& err_;
  std::optional<std::size_t> total_;
};

struct Tally {
  std::size_t lines = 0;
  std::size_t turns = 0;
  std::size_t dialogues = 0;
  std::size_t refused = 0;
  std::size_t first_refused_line = 0;
  std::size_t too_long = 0;
  std::size_t first_too_long_line = 0;
  std::size_t empty = 0;  // lines of control characters (and spaces between them) only
  std::array<std::size_t, kTurnOutcomes> outcomes{};
  // The dialogue mode's lines never learned, each of which ends its chain.
  std::size_t rude = 0;
  std::size_t human_topic = 0;
  std::size_t taught = 0;  // lines taken into a chain

  std::size_t Of(TurnOutcome outcome) const { return outcomes[static_cast<std::size_t>(outcome)]; }
};

// A line of the file as it is said: without the white space of the layout around it.
std::string_view Trimmed(std::string_view line) {
  constexpr std::string_view kSpace = " \t\r\v\f";
  const std::size_t first = line.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kSpace) - first + 1);
}

// Where each dialogue of the run starts and how many lines it has: an empty line ends one, and
// so does reaching `limit` lines, when set.
struct Dialogue {
  std::size_t first_line = 0;
  std::size_t lines = 0;
};
class DialogueCounter {
 public:
  explicit DialogueCounter(int limit) : limit_(static_cast<std::size_t>(limit)) {}

  // Counts line `number` (empty or not); true when a new dialogue starts before it is sent.
  bool Line(std::size_t number, bool empty) {
    if (empty) {
      current_ = {};
      return false;
    }
    const bool full = limit_ > 0 && current_.lines == limit_;
    if (full) current_ = {};
    if (current_.lines == 0) current_.first_line = number;
    ++current_.lines;
    if (current_.lines > longest_.lines) longest_ = current_;
    return full;
  }
  const Dialogue& longest() const { return longest_; }
  const Dialogue& current() const { return current_; }

 private:
  std::size_t limit_;
  Dialogue current_;
  Dialogue longest_;
};

// The file's name as the summary gives it, with what it was read as.
std::string SourceTitle(const TrainOptions& options, const std::string& format_note,
                        std::size_t cp1251_lines) {
  std::string notes = format_note;
  if (cp1251_lines > 0) notes += (notes.empty() ? "" : ", ") + ReadAsCp1251Note(cp1251_lines);
  return options.file.string() + (notes.empty() ? "" : " (" + notes + ")");
}

void PrintStoreAndSpeed(std::ostream& out, const TrainingSession& chat,
                        const std::string& store_name, std::size_t units, const char* unit,
                        const char* units_name, double seconds) {
  out << Fill(Tr("%s now holds %s.\n"),
              {store_name, Counted(chat.LearnedCount(), "learned phrase", "learned phrases")});
  const long rate = seconds > 0 ? static_cast<long>(static_cast<double>(units) / seconds) : 0;
  out << Fill(Tr("%s in %s s: %s per second.\n"),
              {TrCount(units, unit, units_name), TrDecimal(seconds, 2), std::to_string(rate)});
}

void PrintDialogueSummary(std::ostream& out, const std::string& file, const Tally& tally,
                          const TrainingSession& chat, const std::string& store_name,
                          double seconds, std::size_t records, const Dialogue& longest) {
  const auto number = [](std::size_t n) { return std::to_string(n); };
  out << Fill(Tr("Trained on %s as dialogues: %s, %s.\n"),
              {file, Counted(tally.lines, "line", "lines"),
               Counted(tally.dialogues, "dialogue", "dialogues")});
  if (longest.lines > 0) {
    out << Fill(Tr("The longest dialogue: %s, from line %s.\n"),
                {Counted(longest.lines, "line", "lines"), number(longest.first_line)});
  }
  out << Fill(Tr("%s taken as the reply to the line before or the line after; %s of the phrase "
                 "store written or given an answer.\n"),
              {Counted(tally.taught, "line", "lines"), Counted(records, "record", "records")});
  const std::size_t never = tally.rude + tally.human_topic + tally.refused + tally.too_long;
  if (never > 0) {
    out << Fill(Tr("Never learned, each ending its chain: %s with a rude word, %s on a human "
                   "topic, %s with \"^\", \"_\" or \";\", %s longer than the input line's %s "
                   "characters.\n"),
                {number(tally.rude), number(tally.human_topic), number(tally.refused),
                 number(tally.too_long), number(kInputLineLimit)});
  }
  if (tally.empty > 0) {
    out << Fill(Tr("%s held nothing but control characters and spaces and sent nothing.\n"),
                {Counted(tally.empty, "line", "lines")});
  }
  PrintStoreAndSpeed(out, chat, store_name, tally.taught, "line", "lines", seconds);
}

void PrintSummary(std::ostream& out, const std::string& file, const Tally& tally,
                  const TrainingSession& chat, const std::string& store_name, double seconds,
                  const Dialogue& longest) {
  const auto number = [](std::size_t n) { return std::to_string(n); };
  out << Fill(Tr("Trained on %s: %s, %s, %s.\n"),
              {file, Counted(tally.lines, "line", "lines"), Counted(tally.turns, "turn", "turns"),
               Counted(tally.dialogues, "dialogue", "dialogues")});
  if (longest.lines > 0) {
    out << Fill(Tr("The longest dialogue: %s, from line %s.\n"),
                {Counted(longest.lines, "line", "lines"), number(longest.first_line)});
  }
  if (tally.refused > 0) {
    out << Fill(
        Tr("%s refused for \"^\", \"_\" or \";\" (the first is line %s).\n"),
        {Counted(tally.refused, "line was", "lines were"), number(tally.first_refused_line)});
  }
  if (tally.too_long > 0) {
    out << Fill(Tr("%s refused as longer than the input line's %s characters (the first is line "
                   "%s).\n"),
                {Counted(tally.too_long, "line was", "lines were"), number(kInputLineLimit),
                 number(tally.first_too_long_line)});
  }
  if (tally.empty > 0) {
    out << Fill(Tr("%s held nothing but control characters and spaces and sent nothing.\n"),
                {Counted(tally.empty, "line", "lines")});
  }
  const std::size_t from_store =
      tally.Of(TurnOutcome::kKeySearch) + tally.Of(TurnOutcome::kContinuation);
  out << Fill(
      Tr("Replies: %s from the phrase store (%s by key, %s down a chain), %s stock, %s to "
         "a repetition, %s to rudeness, %s to a long phrase, %s on a human topic.\n"),
      {number(from_store), number(tally.Of(TurnOutcome::kKeySearch)),
       number(tally.Of(TurnOutcome::kContinuation)), number(tally.Of(TurnOutcome::kFallback)),
       number(tally.Of(TurnOutcome::kRepetition)), number(tally.Of(TurnOutcome::kRudeWord)),
       number(tally.Of(TurnOutcome::kLongInput)), number(tally.Of(TurnOutcome::kHumanTopic))});
  out << Fill(Tr("%s now holds %s.\n"),
              {store_name, Counted(chat.LearnedCount(), "learned phrase", "learned phrases")});
  const long rate = seconds > 0 ? static_cast<long>(static_cast<double>(tally.turns) / seconds) : 0;
  out << Fill(Tr("%s in %s s: %s turns per second.\n"),
              {Counted(tally.turns, "turn", "turns"), TrDecimal(seconds, 2), std::to_string(rate)});
}

// Longer than this a line is not kept whole while it is read: far more than the input line's
// 255 characters take in UTF-8, spaces and escape sequences around them included.
constexpr std::size_t kLongestRawLine = kLongestImportLine;

// Whether the line, as the chat takes it (in code page 1251, made printable text), fits the
// input line: the chat cannot be given a longer one.
bool FitsTheInputLine(std::string_view utf8_line) {
  return CleanPhraseText(Utf8ToCp1251(utf8_line)).size() <= kInputLineLimit;
}

// `lines` is the dialogue's length when the whole file was counted first; a pipe's dialogue is
// only known to be over the limit.
void WarnOfLongDialogue(std::ostream& err, const TrainOptions& options, std::size_t first_line,
                        std::optional<std::size_t> lines) {
  const std::string file = options.file.string();
  err << "besedka: ";
  if (lines) {
    err << Fill(Tr("warning: %s line %s starts a dialogue of %s lines; each phrase of a "
                   "dialogue is learned one level deeper, so the store grows with the square "
                   "of its length. --dialogue-lines N starts a new dialogue after every N "
                   "lines.\n"),
                {file, std::to_string(first_line), std::to_string(*lines)});
  } else {
    err << Fill(Tr("warning: %s line %s starts a dialogue of more than %s lines; each phrase of "
                   "a dialogue is learned one level deeper, so the store grows with the square "
                   "of its length. --dialogue-lines N starts a new dialogue after every N "
                   "lines.\n"),
                {file, std::to_string(first_line), std::to_string(kLongDialogue)});
  }
}

// Thrown between two lines once the caller has asked the run to stop.
struct TrainingCancelled {};

void StopIfCancelled(const TrainControl* control) {
  if (control != nullptr && control->cancel.load(std::memory_order_relaxed)) {
    throw TrainingCancelled{};
  }
}

// Counts the dialogues of a run as the run itself will, for the warning before it starts.
class PlannedDialogues final : public TurnSink {
 public:
  PlannedDialogues(int limit, const TrainControl* control) : counter_(limit), control_(control) {}
  void Turn(const InputLine& turn) override {
    // A large file takes a while to read through: a cancel need not wait for the end.
    if ((turn.number & 1023) == 0) StopIfCancelled(control_);
    counter_.Line(turn.number, false);
  }
  void Break(std::size_t line) override { counter_.Line(line, true); }
  const Dialogue& longest() const { return counter_.longest(); }

 private:
  DialogueCounter counter_;
  const TrainControl* control_;
};

SourceOptions SourceOf(const TrainOptions& options) {
  return SourceOptions{.format = options.format,
                       .encoding = options.encoding,
                       .gap_minutes = options.gap_minutes,
                       .gap_seconds = options.gap_seconds,
                       .longest_line = kLongestRawLine};
}

// A regular file read through once before anything is sent, for the warning of a long dialogue
// (the user may rather stop and split the file), the progress bar's total, and a file that is
// not of its form, refused before anything is learned. Returns the number of lines; throws
// BinaryInput and MalformedInput as the run itself would.
std::size_t Plan(const TrainOptions& options, SourceFormat format, std::ostream& err,
                 const TrainControl* control) {
  LineSource input(options.file, options.encoding, kLongestRawLine);
  PlannedDialogues planned(options.dialogue_lines, control);
  ReadTurns(input, options.file.string(), format, SourceOf(options), planned);
  if (planned.longest().lines > kLongDialogue) {
    WarnOfLongDialogue(err, options, planned.longest().first_line, planned.longest().lines);
  }
  return input.lines();
}

// What the summary says the file was read as, after its name.
std::string FormatNote(SourceFormat format) {
  switch (format) {
    case SourceFormat::kTelegram:
      return Tr("read as a Telegram export");
    case SourceFormat::kWhatsApp:
      return Tr("read as a WhatsApp chat");
    case SourceFormat::kSubRip:
      return Tr("read as SubRip subtitles");
    case SourceFormat::kDetect:
    case SourceFormat::kPlain:
      break;
  }
  return {};
}

// Writes the run's files. A run under a chat's share of the lock holds them in memory while
// another copy of the program, sharing the lock too, may save its own turns: writing over those
// would lose them, so such a run first checks that the files are still as it read them.
class RunSaver {
 public:
  RunSaver(const WorkFolder& folder, bool shared) : folder_(folder) {
    if (shared) Stamp();
  }
  void Save(TrainingSession& chat) {
    for (const auto& [path, stamp] : stamps_) {
      if (StampOf(path) != stamp) {
        throw std::runtime_error(
            Tr("another copy of the program saved the Base files during the run"));
      }
    }
    chat.Save();
    if (!stamps_.empty()) Stamp();
  }

 private:
  void Stamp() {
    stamps_.clear();
    for (const std::string_view name :
         {files::kWords, files::kQuestionReplies, files::kStatementReplies}) {
      const std::filesystem::path path = folder_.Resolve(name);
      stamps_.emplace_back(path, StampOf(path));
    }
  }

  const WorkFolder& folder_;
  std::vector<std::pair<std::filesystem::path, std::optional<FileStamp>>> stamps_;
};

}  // namespace

std::unique_ptr<Random> TrainingRandom(std::ostream& err) {
  const char* script = std::getenv("BESEDKA_RANDOM_SCRIPT");
  if (script == nullptr) return std::make_unique<ClockRandom>();
  auto values = ParseDrawScript(script);
  if (!values) {
    err << "besedka: "
        << Tr("BESEDKA_RANDOM_SCRIPT must be a comma-separated list of whole numbers") << "\n";
    return nullptr;
  }
  return std::make_unique<DrawScript>(std::move(*values));
}

std::string TypedPhrase(std::string_view utf8_line) { return PhraseFromLine(utf8_line); }

namespace {

// The run: the turns and breaks the file's reader finds, sent to the chat one by one, or (in the
// dialogue mode) taught as the replies of a dialogue.
class TrainingRun final : public TurnSink {
 public:
  TrainingRun(const TrainOptions& options, TrainingSession& chat, std::ostream& err,
              std::optional<std::size_t> total, std::size_t& line_number, std::size_t& saved_after,
              TrainControl* control, RunSaver& saver)
      : options_(options),
        saver_(saver),
        control_(control),
        total_(total.value_or(0)),
        chat_(chat),
        learner_(chat.Store()),
        err_(err),
        bar_(err, total),
        warned_(total.has_value()),
        dialogues_(options.dialogue_lines),
        line_number_(line_number),
        saved_after_(saved_after),
        start_(Clock::now()),
        last_shown_(start_) {
    Report(0, 0);
  }

  void Turn(const InputLine& read) override {
    StopIfCancelled(control_);
    line_number_ = read.number;
    const std::string_view line = read.too_long ? std::string_view("-") : Trimmed(read.utf8);
    if (dialogues_.Line(line_number_, false)) EndDialogue();
    if (!warned_ && dialogues_.current().lines > kLongDialogue) {
      warned_ = true;
      WarnOfLongDialogue(err_, options_, dialogues_.current().first_line, std::nullopt);
    }
    if (read.too_long || !FitsTheInputLine(line)) {
      if (tally_.too_long++ == 0) tally_.first_too_long_line = line_number_;
      if (options_.dialogue) learner_.End();
      return;
    }
    const bool said = options_.dialogue ? Teach(TypedPhrase(line)) : Send(TypedPhrase(line));
    if (!said) return;
    if (!in_dialogue_) ++tally_.dialogues;
    in_dialogue_ = true;
    const std::size_t done = options_.dialogue ? tally_.taught : tally_.turns;
    if (options_.save_every > 0 && done % static_cast<std::size_t>(options_.save_every) == 0) {
      saver_.Save(chat_);
      saved_after_ = line_number_;
    }
    if ((options_.progress || control_ != nullptr) && (line_number_ & 63) == 0) {
      const auto now = Clock::now();
      if (now - last_shown_ >= std::chrono::milliseconds(100)) {
        last_shown_ = now;
        if (options_.progress) bar_.Show(line_number_, done, seconds());
        Report(line_number_, seconds());
      }
    }
  }

  void Break(std::size_t line) override {
    StopIfCancelled(control_);
    dialogues_.Line(line, true);
    EndDialogue();
  }

  // The input is over: what is still held is learned.
  void Finish(std::size_t lines) {
    StopIfCancelled(control_);
    if (options_.dialogue) learner_.End();
    tally_.lines = lines;
  }

  // Tells the caller where the run stands, if it asked.
  void Report(std::size_t lines, double elapsed) const {
    if (control_ == nullptr || !control_->progress) return;
    control_->progress({.lines = lines,
                        .total = total_,
                        .turns = options_.dialogue ? tally_.taught : tally_.turns,
                        .seconds = elapsed});
  }

  double seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  const Tally& tally() const { return tally_; }
  const Dialogue& longest() const { return dialogues_.longest(); }
  std::size_t records() const { return learner_.records(); }
  ProgressBar& bar() { return bar_; }

 private:
  using Clock = std::chrono::steady_clock;

  void EndDialogue() {
    in_dialogue_ = false;
    if (options_.dialogue) {
      learner_.End();
    } else {
      chat_.NewDialogue();
    }
  }

  // Sends the phrase as a turn; false when no turn ran.
  bool Send(std::string phrase) {
    const TurnOutcome outcome = chat_.Send(std::move(phrase));
    // The turn's intake left nothing of the line.
    if (outcome == TurnOutcome::kNoPhrase) {
      ++tally_.empty;
      return false;
    }
    ++tally_.outcomes[static_cast<std::size_t>(outcome)];
    if (outcome == TurnOutcome::kRefused) {
      if (tally_.refused++ == 0) tally_.first_refused_line = line_number_;
      return false;
    }
    ++tally_.turns;
    return true;
  }

  // Takes the phrase into the dialogue's chains; false when it is not learned. A line the chat
  // would never learn ends the chain: the next line starts a new one.
  bool Teach(const std::string& phrase) {
    const DialogueLine taken = TakeDialogueLine(phrase);
    switch (taken.kind) {
      case DialogueLine::Kind::kPhrase:
        learner_.Line(taken.shown);
        ++tally_.taught;
        return true;
      case DialogueLine::Kind::kEmpty:
        ++tally_.empty;
        return false;
      case DialogueLine::Kind::kReserved:
        if (tally_.refused++ == 0) tally_.first_refused_line = line_number_;
        break;
      case DialogueLine::Kind::kRude:
        ++tally_.rude;
        break;
      case DialogueLine::Kind::kHumanTopic:
        ++tally_.human_topic;
        break;
    }
    learner_.End();
    return false;
  }

  const TrainOptions& options_;
  RunSaver& saver_;
  TrainControl* control_;
  std::size_t total_;  // 0 while unknown: a pipe
  TrainingSession& chat_;
  DialogueLearner learner_;
  std::ostream& err_;
  ProgressBar bar_;
  bool warned_;
  DialogueCounter dialogues_;
  std::size_t& line_number_;
  std::size_t& saved_after_;
  Clock::time_point start_;
  Clock::time_point last_shown_;
  bool in_dialogue_ = false;
  Tally tally_;
};

void SayWhatWasWritten(std::ostream& err, std::size_t saved_after) {
  if (saved_after > 0) {
    err << Fill(Tr("the Base files hold what was learned up to line %s."),
                {std::to_string(saved_after)});
  } else {
    err << Tr("nothing was written.");
  }
}

}  // namespace

int Train(const WorkFolder& folder, const TrainOptions& options, Random& random, std::ostream& out,
          std::ostream& err, TrainControl* control) {
  const std::string file_name = options.file.string();
  std::size_t saved_after = 0;  // the line after which the files were last written
  std::size_t line_number = 0;  // the line being sent; 0 before and after the lines
  bool started = false;         // the lines are being sent, or have been
  try {
    std::optional<BaseLock> lock;
    if (control == nullptr || !control->chat_holds_lock) {
      FinishUnfinishedWrites(folder);
      BaseLock::Holder holder = BaseLock::Holder::kTool;
      pid_t pid = 0;
      lock = BaseLock::TryTakeExclusive(folder, &holder, &pid);
      if (!lock) {
        err << "besedka: " << LockHeldMessage(folder, holder, pid) << "\n";
        return 1;
      }
    }
    if (RefuseDamagedFiles(folder, err, true)) return 1;
    FoldStoreJournal(folder);
    // The lines may come from a pipe the user names (a process substitution, /dev/stdin): they
    // are sent as they come, and only the line being read is held.
    LineSource input(options.file, options.encoding, kLongestRawLine);
    const SourceOptions source = SourceOf(options);
    const SourceFormat format = FormatOf(input, source);
    std::optional<std::size_t> total;
    if (input.regular_file()) total = Plan(options, format, err, control);

    // Stamped before the files are read, so that a save in between is seen too.
    RunSaver saver(folder, control != nullptr && control->chat_holds_lock);
    TrainingSession chat(folder, random);
    TrainingRun run(options, chat, err, total, line_number, saved_after, control, saver);
    started = true;
    ReadTurns(input, file_name, format, source, run);
    run.Finish(input.lines());
    line_number = 0;
    saver.Save(chat);
    const double elapsed = run.seconds();
    const Tally& tally = run.tally();
    run.Report(tally.lines, elapsed);
    if (options.progress) {
      run.bar().Show(tally.lines, options.dialogue ? tally.taught : tally.turns, elapsed);
      run.bar().Finish();
    }
    const std::string title = SourceTitle(options, FormatNote(format), input.cp1251_lines());
    const std::string store_name = DisplayName(folder, folder.Resolve(files::kWords));
    if (options.dialogue) {
      PrintDialogueSummary(out, title, tally, chat, store_name, elapsed, run.records(),
                           run.longest());
    } else {
      PrintSummary(out, title, tally, chat, store_name, elapsed, run.longest());
    }
    return 0;
  } catch (const TrainingCancelled&) {
    // Only a run that writes nothing before its end can be cancelled all or none.
    if (options.progress && started) err << "\n";
    return kTrainCancelled;
  } catch (const BinaryInput& binary) {
    if (options.progress && started) err << "\n";
    err << "besedka: " << binary.what() << "; ";
    SayWhatWasWritten(err, saved_after);
    err << "\n";
    return 1;
  } catch (const MalformedInput& malformed) {
    if (options.progress && started) err << "\n";
    err << "besedka: " << malformed.what() << "; ";
    SayWhatWasWritten(err, saved_after);
    err << "\n";
    return 1;
  } catch (const std::exception& error) {
    // A FileError, or the store's refusal of a record (which the intake leaves nothing to cause).
    if (options.progress && started) err << "\n";
    err << "besedka: ";
    if (line_number > 0) err << Fill(Tr("%s line %s: "), {file_name, std::to_string(line_number)});
    err << error.what() << "\n";
    if (started) {
      err << "besedka: ";
      SayWhatWasWritten(err, saved_after);
      err << "\n";
    }
    return 1;
  }
}

namespace {

// A whole number from 1, the value of --save-every and --dialogue-lines.
std::optional<int> Positive(std::string_view value) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < 1) {
    return std::nullopt;
  }
  return number;
}

std::string RefuseSaveEvery(std::string_view value) {
  return Positive(value) ? std::string() : Tr("--save-every needs a whole number of turns from 1");
}

std::string RefuseDialogueLines(std::string_view value) {
  return Positive(value) ? std::string()
                         : Tr("--dialogue-lines needs a whole number of lines from 1");
}

// A whole number from 0, the value of --gap and --gap-seconds: a silence longer than it ends a
// dialogue.
std::optional<int> Silence(std::string_view value) {
  if (value == "0") return 0;
  return Positive(value);
}

std::string RefuseGap(std::string_view value) {
  return Silence(value) ? std::string() : Tr("--gap needs a whole number of minutes from 0");
}

std::string RefuseGapSeconds(std::string_view value) {
  return Silence(value) ? std::string()
                        : Tr("--gap-seconds needs a whole number of seconds from 0");
}

const Option kTrainOptions[] = {
    {.name = "--save-every",
     .value = N_("N"),
     .help = N_("also write the files after every N turns"),
     .needs = N_("--save-every needs a whole number of turns from 1"),
     .refuse = RefuseSaveEvery},
    {.name = "--dialogue-lines",
     .value = N_("N"),
     .help = N_("start a new dialogue after every N lines as well"),
     .needs = N_("--dialogue-lines needs a whole number of lines from 1"),
     .refuse = RefuseDialogueLines},
    {.name = "--dialogue",
     .help = N_("teach each line as the reply to the line before it, without turns")},
    kFormatOption,
    {.name = "--gap",
     .value = N_("MINUTES"),
     .help = N_("in a chat, a silence longer than this starts a new dialogue (360)"),
     .needs = N_("--gap needs a whole number of minutes from 0"),
     .refuse = RefuseGap},
    {.name = "--gap-seconds",
     .value = N_("N"),
     .help = N_("in subtitles, a pause longer than this starts a new dialogue (5)"),
     .needs = N_("--gap-seconds needs a whole number of seconds from 0"),
     .refuse = RefuseGapSeconds},
    kEncodingOption,
    kHelpOption,
};

const Command kTrainTable{
    .prefix = "besedka train",
    .usage = N_("Usage: besedka train [--dialogue] [--format plain|telegram|whatsapp|srt] "
                "[--gap MINUTES]\n"
                "       [--gap-seconds N] [--save-every N] [--dialogue-lines N]\n"
                "       [--encoding utf-8|cp1251] FILE\n"),
    .about = N_(
        "Teaches the phrase store in Base of the working folder (see besedka --help) from a text\n"
        "file. Each line of FILE is sent as a phrase, as if typed into the terminal chat one "
        "after\n"
        "another, without the white space at its start and end (indentation and wrapping are\n"
        "layout, not what was said), and an empty line starts a new dialogue. Every other line is\n"
        "a phrase, one that begins with \"/\" too; tabs inside a line become spaces and other\n"
        "control characters are dropped, as the chat does; a line with \"^\", \"_\" or \";\" is\n"
        "refused as the chat refuses it; a farewell ends nothing, and nothing is written to the\n"
        "log. The run leaves Base/Words.Dat, Base/W1.Dat and Base/W2.Dat as the same lines typed\n"
        "into `besedka --console` would leave them, but fast: the files are kept in memory and\n"
        "written when the run ends, all of them or none: a run killed while it writes them is\n"
        "finished by the next start of the program.\n"
        "FILE may be a pipe (/dev/stdin): its lines are sent as they come. Each line is read as\n"
        "UTF-8, or as code page 1251 when it is not valid UTF-8; the summary counts those lines.\n"
        "A NUL byte is not text: the run stops there. A line longer than the input line's 255\n"
        "characters is refused, and the summary names the first.\n"
        "A damaged phrase file (see besedka base check --help) is refused: the run says which\n"
        "and why in one line, keeps a copy as NAME.damaged-YYYY-MM-DD and writes nothing.\n"
        "\n"
        "With --dialogue each line of a dialogue is the reply to the line before it, whichever\n"
        "side the user later takes: no turns run and no stock reply is drawn. For the lines L1,\n"
        "L2, L3 ... the store gains L1->L2, L3->L4 ... as one chain and L2->L3, L4->L5 ... as\n"
        "another, so a chat that opens with the first or the second line of the dialogue is\n"
        "answered with the line after it, and so on down the dialogue. A line with a rude word,\n"
        "on a human topic or with \"^\", \"_\" or \";\" is never learned: it ends the chain\n"
        "there, and the summary counts each kind.\n"
        "\n"
        "FILE is recognised by its content (--format names its form instead): plain text as\n"
        "above; Telegram Desktop's JSON export (result.json, one chat or all of them); WhatsApp's\n"
        "chat exported as text; SubRip subtitles (.srt). In a chat consecutive messages of one\n"
        "sender are one turn, service messages and media without text are passed over, and a new\n"
        "chat or a silence longer than --gap MINUTES (360) starts a new dialogue. Each subtitle\n"
        "is one turn, without its markup; a pause longer than --gap-seconds N (5) starts a new\n"
        "dialogue. A file that is not of its form is refused with the line where it breaks, and\n"
        "nothing is written.\n"),
    .options = kTrainOptions,
    .words = 1,
    .extra_word = N_("one FILE only, not also '%s'"),
    .more = N_(
        "Each phrase of a dialogue is learned one level deeper than the one before, so a dialogue\n"
        "of thousands of lines makes a store of gigabytes; train warns before it starts when a\n"
        "dialogue of FILE is longer than 1000 lines (of a pipe: when one reaches them). The\n"
        "summary gives the longest dialogue.\n"
        "\n"
        "While it runs it holds the lock Base/.besedka.lock, so a second training run (or a\n"
        "command of `besedka base` that writes) on the same folder stops at once. Every chat (the\n"
        "windows and the terminal chat) holds the same lock shared, so two conversing copies can\n"
        "share a folder, but train does not start while a chat is open on the folder, and a chat\n"
        "does not start while train runs there: nothing a chat learned is saved over.\n"
        "On a terminal a progress bar shows the share of lines done and the turns per second.\n"),
};

}  // namespace

int RunTrain(const WorkFolder& folder, const std::vector<std::string_view>& args, std::ostream& out,
             std::ostream& err, const std::filesystem::path& caller, bool progress) {
  const auto parsed = ParseCommandLine(kTrainTable, args, err);
  if (!parsed) return kUsageError;
  if (parsed->help) {
    out << HelpText(kTrainTable);
    return 0;
  }
  TrainOptions options;
  options.file = FromCaller(caller, parsed->words[0]);
  if (const auto every = parsed->Value("--save-every")) options.save_every = *Positive(*every);
  if (const auto lines = parsed->Value("--dialogue-lines")) {
    options.dialogue_lines = *Positive(*lines);
  }
  options.encoding = EncodingOf(*parsed);
  options.progress = progress;
  options.dialogue = parsed->Has("--dialogue");
  options.format = SourceFormatOf(*parsed);
  if (const auto gap = parsed->Value("--gap")) options.gap_minutes = *Silence(*gap);
  if (const auto gap = parsed->Value("--gap-seconds")) options.gap_seconds = *Silence(*gap);
  const std::unique_ptr<Random> random = TrainingRandom(err);
  if (!random) return kUsageError;
  return Train(folder, options, *random, out, err);
}

int RunTrainCommand(const std::vector<std::string_view>& args,
                    const std::filesystem::path& caller) {
  return RunTrain(WorkFolder(std::filesystem::current_path()), args, std::cout, std::cerr, caller,
                  ::isatty(STDERR_FILENO) != 0);
}

}  // namespace besedka
