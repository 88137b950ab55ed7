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

#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/PhraseFiles.h"
#include "text/Cp1251.h"
#include "ui/console/ConsoleChat.h"
#include "ui/console/DrawScript.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/BaseLock.h"
#include "ui/console/tool/ToolText.h"
#include "ui/console/tool/TrainingSession.h"

namespace besedka {
namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage = N_("Usage: besedka train [--save-every N] FILE\n");

constexpr const char* kHelp = N_(
    "Usage: besedka train [--save-every N] FILE\n"
    "Teaches the phrase store in Base of the working folder (see besedka --help) from a text\n"
    "file. Each line of FILE (UTF-8) is sent as a phrase, as if typed into the terminal chat\n"
    "one after another, and an empty line starts a new dialogue. Every other line is a\n"
    "phrase, one that begins with \"/\" too; a line with \"^\", \"_\" or \";\" is refused as the\n"
    "chat refuses it; a farewell ends nothing, and nothing is written to the log. The run\n"
    "leaves Base/Words.Dat, Base/W1.Dat and Base/W2.Dat as the same lines typed into\n"
    "`besedka --console` would leave them, but fast: the files are kept in memory and\n"
    "written when the run ends.\n"
    "\n"
    "  --save-every N  also write the files after every N turns\n"
    "  --help          show this help and exit\n"
    "\n"
    "While it runs it holds the lock Base/.besedka.lock, so a second training run (or a\n"
    "command of `besedka base` that writes) on the same folder stops at once. The windows and\n"
    "the terminal chat never take the lock, so two conversing copies can share a folder; do\n"
    "not talk to the program in a folder while it trains there, or the later save wins.\n"
    "On a terminal a progress bar shows the share of lines done and the turns per second.\n");

// Where a run stands, drawn on the terminal at most ten times a second.
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, std::size_t total) : err_(err), total_(total) {}

  void Show(std::size_t done, std::size_t turns, double seconds) {
    constexpr int kWidth = 30;
    const int percent = total_ == 0 ? 100 : static_cast<int>(done * 100 / total_);
    const int filled = percent * kWidth / 100;
    const long rate = seconds > 0 ? static_cast<long>(static_cast<double>(turns) / seconds) : 0;
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << percent << "%  "
         << Fill(Tr("%s turns/s "), {std::to_string(rate)}) << std::flush;
  }
  void Finish() { err_ << "\n" << std::flush; }

 private:
  std::ostream& err_;
  std::size_t total_;
};

struct Tally {
  std::size_t lines = 0;
  std::size_t turns = 0;
  std::size_t dialogues = 0;
  std::size_t refused = 0;
  std::size_t first_refused_line = 0;
  std::array<std::size_t, kTurnOutcomes> outcomes{};

  std::size_t Of(TurnOutcome outcome) const { return outcomes[static_cast<std::size_t>(outcome)]; }
};

void PrintSummary(std::ostream& out, const TrainOptions& options, const Tally& tally,
                  const TrainingSession& chat, const std::string& store_name, double seconds) {
  const auto number = [](std::size_t n) { return std::to_string(n); };
  out << Fill(
      Tr("Trained on %s: %s, %s, %s.\n"),
      {options.file.string(), Counted(tally.lines, "line", "lines"),
       Counted(tally.turns, "turn", "turns"), Counted(tally.dialogues, "dialogue", "dialogues")});
  if (tally.refused > 0) {
    out << Fill(
        Tr("%s refused for \"^\", \"_\" or \";\" (the first is line %s).\n"),
        {Counted(tally.refused, "line was", "lines were"), number(tally.first_refused_line)});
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
  char time[32];
  std::snprintf(time, sizeof time, "%.2f", seconds);
  out << Fill(Tr("%s in %s s: %s turns per second.\n"),
              {Counted(tally.turns, "turn", "turns"), time, std::to_string(rate)});
}

std::unique_ptr<Random> RandomFromEnvironment(std::ostream& err) {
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

}  // namespace

std::string TypedPhrase(std::string_view utf8_line) { return PhraseFromLine(utf8_line); }

int Train(const WorkFolder& folder, const TrainOptions& options, Random& random, std::ostream& out,
          std::ostream& err) {
  using Clock = std::chrono::steady_clock;
  const std::string file_name = options.file.string();
  std::size_t saved_after = 0;  // the line after which the files were last written
  std::size_t line_number = 0;  // the line being sent; 0 before and after the lines
  bool started = false;         // the lines are being sent, or have been
  try {
    pid_t holder = 0;
    std::optional<BaseLock> lock = BaseLock::TryTake(folder, &holder);
    if (!lock) {
      err << "besedka: " << BaseLock::HeldMessage(folder, holder) << "\n";
      return 1;
    }
    // The lines may come from a pipe the user names (a process substitution, /dev/stdin).
    const std::string text =
        ReadFileBytes(options.file, std::numeric_limits<std::size_t>::max(), ReadFrom::kAnyStream);
    const std::vector<std::string_view> lines = SplitLines(text);

    TrainingSession chat(folder, random);
    Tally tally;
    tally.lines = lines.size();
    ProgressBar bar(err, lines.size());
    const auto start = Clock::now();
    auto last_shown = start;
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    bool in_dialogue = false;

    started = true;
    for (const std::string_view line : lines) {
      ++line_number;
      if (line.empty()) {
        in_dialogue = false;
        chat.NewDialogue();
        continue;
      }
      const TurnOutcome outcome = chat.Send(TypedPhrase(line));
      ++tally.outcomes[static_cast<std::size_t>(outcome)];
      if (outcome == TurnOutcome::kRefused) {
        if (tally.refused++ == 0) tally.first_refused_line = line_number;
        continue;
      }
      if (!in_dialogue) ++tally.dialogues;
      in_dialogue = true;
      ++tally.turns;
      if (options.save_every > 0 &&
          tally.turns % static_cast<std::size_t>(options.save_every) == 0) {
        chat.Save();
        saved_after = line_number;
      }
      if (options.progress && (line_number & 63) == 0) {
        const auto now = Clock::now();
        if (now - last_shown >= std::chrono::milliseconds(100)) {
          last_shown = now;
          bar.Show(line_number, tally.turns, seconds());
        }
      }
    }
    line_number = 0;
    chat.Save();
    const double elapsed = seconds();
    if (options.progress) {
      bar.Show(lines.size(), tally.turns, elapsed);
      bar.Finish();
    }
    PrintSummary(out, options, tally, chat, DisplayName(folder, folder.Resolve(files::kWords)),
                 elapsed);
    return 0;
  } catch (const std::exception& error) {
    if (options.progress && started) err << "\n";
    err << "besedka: ";
    if (line_number > 0) err << Fill(Tr("%s line %s: "), {file_name, std::to_string(line_number)});
    err << error.what() << "\n";
    if (started) {
      if (saved_after > 0) {
        err << "besedka: "
            << Fill(Tr("the Base files hold what was learned up to line %s."),
                    {std::to_string(saved_after)})
            << "\n";
      } else {
        err << "besedka: " << Tr("nothing was written.") << "\n";
      }
    }
    return 1;
  }
}

int RunTrainCommand(const std::vector<std::string_view>& args,
                    const std::filesystem::path& caller) {
  TrainOptions options;
  bool have_file = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << Tr(kHelp);
      return 0;
    }
    if (arg == "--save-every") {
      int every = 0;
      const std::string_view value = i + 1 < args.size() ? args[i + 1] : std::string_view();
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), every);
      if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
          every < 1) {
        std::cerr << "besedka train: " << Tr("--save-every needs a whole number of turns from 1")
                  << "\n"
                  << Tr(kUsage);
        return kUsageError;
      }
      options.save_every = every;
      ++i;
      continue;
    }
    if (arg.starts_with("-")) {
      std::cerr << "besedka train: " << Fill(Tr("unknown option '%s'"), {arg}) << "\n"
                << Tr(kUsage);
      return kUsageError;
    }
    if (have_file) {
      std::cerr << "besedka train: " << Fill(Tr("one FILE only, not also '%s'"), {arg}) << "\n"
                << Tr(kUsage);
      return kUsageError;
    }
    options.file = FromCaller(caller, arg);
    have_file = true;
  }
  if (!have_file) {
    std::cerr << "besedka train: " << Tr("FILE is missing") << "\n" << Tr(kUsage);
    return kUsageError;
  }
  const std::unique_ptr<Random> random = RandomFromEnvironment(std::cerr);
  if (!random) return kUsageError;
  options.progress = ::isatty(STDERR_FILENO) != 0;
  return Train(WorkFolder(std::filesystem::current_path()), options, *random, std::cout, std::cerr);
}

}  // namespace besedka
