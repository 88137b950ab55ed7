// What a learning turn costs the user at 10^3, 10^5 and 10^6 records, where it shows: in the real
// main window (offscreen) with a 1 ms timer beside it, the longest gap between two of its ticks
// across the turn and its saves (also with the replies spoken, by a simulated engine in the
// speaker's own thread), the time from the send to the reply in the view, and the time
// until the learned record is on disk; and in the real terminal chat, the time from a learning
// line on its input to the reply on its output. Prints a Markdown table.
//   learning_turn_bench BESEDKA [DATA_FOLDER]   (stores are cached, see StoreCache())
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "history/VoiceSettings.h"

#include "engine/Turn.h"
#include "phrasebase/PhraseFiles.h"
#include "support/StoreGenerator.h"
#include "text/Cp1251.h"
#include "ui/SpeakerThread.h"
#include "ui/SpeechWorker.h"
#include "ui/Unit1.h"

namespace besedka::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The main window's own control of that name: the Editor and the About window inside it reuse
// some names, and are windows of their own.
template <class T>
T* Control(const TForm1& form, const char* name) {
  for (T* candidate : form.findChildren<T*>(QString::fromLatin1(name))) {
    const QObject* above = candidate->parent();
    while (above != nullptr && above != &form &&
           !(above->isWidgetType() && static_cast<const QWidget*>(above)->isWindow())) {
      above = above->parent();
    }
    if (above == &form) return candidate;
  }
  std::fprintf(stderr, "the window has no %s\n", name);
  std::exit(1);
}

// A working folder of its own: the default data with the generated store as its phrase store.
fs::path WorkFolderWith(const fs::path& data, const GeneratedStore& store, const char* name) {
  const fs::path root = store.path.parent_path() / name;
  fs::remove_all(root);
  fs::copy(data, root, fs::copy_options::recursive);
  fs::copy_file(store.path, root / "Base/Words.Dat", fs::copy_options::overwrite_existing);
  // A file changed a moment ago is read again at its next use, as it must be; a store on disk has
  // settled long before the program starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return root;
}

// An engine that behaves as speech-dispatcher's does, as far as the window can tell: starting holds
// the speaker's thread for a second and a half, and each text is heard for a time that grows with
// its length, unless the next one cuts it off.
class SimulatedEngine : public SpeechWorker {
 public:
  static constexpr std::chrono::milliseconds kStart{1500};
  static constexpr std::chrono::milliseconds kPerCharacter{40};
  // The texts every engine was given, read by the window's thread.
  static inline std::atomic<int> said = 0;

  void Create() override {
    if (heard_ != nullptr) return;
    std::this_thread::sleep_for(kStart);
    heard_ = new QTimer(this);
    heard_->setSingleShot(true);
    connect(heard_, &QTimer::timeout, this, &SpeechWorker::Finished);
    emit Ready({QStringLiteral("Russian")});
  }
  void Say(const QString& text, const QString&, double, double) override {
    Create();
    heard_->start(kPerCharacter * text.size());
    ++said;
    emit Started();
  }
  void Stop() override {
    if (heard_ == nullptr || !heard_->isActive()) return;
    heard_->stop();
    emit Finished();
  }

 private:
  QTimer* heard_ = nullptr;
};

// "Озвучивать ответы" on, kept nowhere.
class SpeakingSettings : public VoiceSettingsStore {
 public:
  VoiceSettings Read() const override {
    VoiceSettings settings;
    settings.speak = true;
    return settings;
  }
  void Write(const VoiceSettings&) override {}
};

TForm1::Services SpeakingServices() {
  TForm1::Services services;
  services.speech.speaker = [](SpeakerListener& listener) -> std::unique_ptr<Speaker> {
    return std::make_unique<SpeakerThread>(listener, new SimulatedEngine);
  };
  services.speech.settings = std::make_unique<SpeakingSettings>();
  return services;
}

struct WindowFigures {
  // The first learning turn after start-up: its searches walk the store just read, and the next
  // one builds the indexes (see PhraseStore); both are the lookup's, not the disk's.
  double first_gap_ms = 0;
  double first_reply_ms = 0;
  double longest_gap_ms = 0;    // worst over the later turns
  double reply_ms = 0;          // worst send to reply in the view
  double on_disk_ms = 0;        // worst send to the learned record on disk
  double turn_without_ms = -1;  // the same turn with the saves made in place (the old cost)
};

// The turns after start-up that walk the store or build its indexes.
constexpr int kColdTurns = 2;

// Runs `turns` learning turns in the window, each from the event loop, with a 1 ms timer beside;
// with `speaking`, each reply is spoken too.
WindowFigures MeasureWindow(const fs::path& root, const GeneratedStore& store, int turns,
                            bool speaking = false) {
  WindowFigures figures;
  ChatSession session{WorkFolder(root)};
  TForm1 form(session, speaking ? SpeakingServices() : TForm1::Services{});
  form.show();
  while (Control<QTimer>(form, "Timer3")->isActive()) QCoreApplication::processEvents();
  // The indexes are built while the user types the first phrase.
  session.AwaitSaves();

  QTimer beside;
  beside.setTimerType(Qt::PreciseTimer);
  beside.setInterval(1);
  QElapsedTimer clock;
  qint64 last_tick = -1;
  qint64 longest_gap = 0;
  QObject::connect(&beside, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last_tick >= 0) longest_gap = std::max(longest_gap, now - last_tick);
    last_tick = now;
  });
  clock.start();
  beside.start();

  for (int turn = 0; turn < turns; ++turn) {
    // The previous reply names a record near the start: it gains the answer and moves to the
    // end, the turn's second save of the store.
    const std::string& early = store.early_keys[turn % store.early_keys.size()];
    session.state().PrevReply = session.state().PrevReplyUpper = early;
    Control<QLineEdit>(form, "Edit1")
        ->setText(QString::fromUtf8("проверка сохранения номер ") + QString::number(turn));
    const int lines_before = form.ViewLineCount();

    // Let the timer run a while, then send from the loop as a key press would.
    const auto settle_until = Clock::now() + std::chrono::milliseconds(30);
    while (Clock::now() < settle_until) QCoreApplication::processEvents();
    // From the last tick before the send on.
    longest_gap = 0;
    Clock::time_point sent;
    Clock::time_point shown;
    QTimer::singleShot(0, &form, [&] {
      sent = Clock::now();
      form.SpeedButton1Click();
      shown = Clock::now();
    });
    while (shown == Clock::time_point{}) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (form.ViewLineCount() != lines_before + 2) {
      std::fprintf(stderr, "the turn showed no reply\n");
      std::exit(1);
    }
    while (session.SavesBusy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto on_disk = Clock::now();
    // A few ticks after the write, so that a stall at its end would count too.
    const auto after_until = Clock::now() + std::chrono::milliseconds(20);
    while (Clock::now() < after_until) QCoreApplication::processEvents();

    if (turn < kColdTurns) {
      figures.first_gap_ms = std::max(figures.first_gap_ms, longest_gap / 1e6);
      figures.first_reply_ms = std::max(figures.first_reply_ms, Ms(shown - sent));
      continue;
    }
    figures.longest_gap_ms = std::max(figures.longest_gap_ms, longest_gap / 1e6);
    figures.reply_ms = std::max(figures.reply_ms, Ms(shown - sent));
    figures.on_disk_ms = std::max(figures.on_disk_ms, Ms(on_disk - sent));
  }
  beside.stop();
  form.FinishSaves();
  if (speaking) {
    // The last reply heard to its end, as a user would hear it.
    const auto heard_until = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < heard_until) QCoreApplication::processEvents();
    if (SimulatedEngine::said < turns) {
      std::fprintf(stderr, "the replies were not spoken\n");
      std::exit(1);
    }
  }
  return figures;
}

// The same learning turn with every save made before the turn goes on, as before the writer;
// after the turns that walk the store and build its indexes.
double TurnWithSavesInPlace(const fs::path& root, const GeneratedStore& store) {
  WorkFolder folder(root);
  PhraseStore words(folder.Resolve(files::kWords));
  words.Current();
  ClockRandom random;
  ChatState state;
  state.PrevReply = state.PrevReplyUpper = store.early_keys.front();
  class Host : public TurnHost {
   public:
    Mode CurrentMode() const override { return Mode::kCpuUser; }
    std::string InputLine() const override {
      return Utf8ToCp1251("проверка на месте номер ") + std::to_string(lines);
    }
    std::string ExchangeText() const override { return {}; }
    int ViewLineCount() const override { return lines; }
    std::string ViewLine(int) const override { return {}; }
    void AppendToView(const std::string&, const LineLook&) override { ++lines; }
    LineLook UserLook() const override { return {}; }
    LineLook ReplyLook() const override { return {}; }
    void AppendToTranscript(const std::string&) override {}
    void SetCursors(Cursor) override {}
    void PlayCue(Cue) override {}
    void ClearInput() override {}
    void PublishReply(const std::string&) override {}
    void StartFarewellClose() override {}
    void RefuseReservedInput() override {}
    void RefuseEmptyInput() override {}
    int lines = 3;
  } host;
  auto turn = [&] {
    state.PrevReply = state.PrevReplyUpper = store.early_keys.front();
    RunTurn(state, host, TurnContext{.folder = folder, .store = words, .random = random});
  };
  for (int cold = 0; cold < kColdTurns; ++cold) turn();
  const auto started = Clock::now();
  turn();
  return Ms(Clock::now() - started);
}

// The real terminal chat on `root`: the time from each learning line to its reply on the
// output, the worst of `turns` after the cold ones, each after the previous turn's saves are on
// disk.
struct ConsoleFigures {
  double reply_ms = 0;
  double on_disk_ms = 0;
};

class Chat {
 public:
  Chat(const std::string& program, const fs::path& root) {
    int in[2], out[2], err[2];
    // Close-on-exec: the program keeps only the ends it is given, so closing ours ends its input.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
      std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    const std::string workdir = root.string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--workdir"),
                               const_cast<char*>(workdir.c_str()), const_cast<char*>("--console"),
                               nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      std::perror("cannot start the program");
      std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    // The loading step reports on the error stream.
    WaitFor(err_, err_text_, "Загружено фраз");
  }
  ~Chat() {
    close(in_);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(out_);
    close(err_);
  }

  // Sends a line; returns once its reply line is on the output.
  void Say(const std::string& line) {
    const std::string text = line + "\n";
    if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::exit(1);
    const std::size_t lines = std::count(out_text_.begin(), out_text_.end(), '\n');
    while (static_cast<std::size_t>(std::count(out_text_.begin(), out_text_.end(), '\n')) ==
           lines) {
      Pump(out_, out_text_);
    }
  }

 private:
  static void Pump(int fd, std::string& text) {
    pollfd watched{.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&watched, 1, 60'000) <= 0) {
      std::fprintf(stderr, "the terminal chat said nothing\n");
      std::exit(1);
    }
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) std::exit(1);
    text.append(buffer, static_cast<std::size_t>(got));
  }
  void WaitFor(int fd, std::string& text, const char* what) {
    while (text.find(what) == std::string::npos) Pump(fd, text);
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string out_text_, err_text_;
};

// What changes when a save has ended: the store's file is renamed into place anew, or its
// journal grows (or goes, once folded into the file).
std::pair<ino_t, off_t> SavedMark(const fs::path& store) {
  struct stat info {};
  stat(store.c_str(), &info);
  struct stat journal {};
  fs::path journal_path = store;
  journal_path.replace_extension(".Jnl");
  const off_t journal_size = stat(journal_path.c_str(), &journal) == 0 ? journal.st_size : -1;
  return {info.st_ino, journal_size};
}

ConsoleFigures MeasureConsole(const std::string& program, const fs::path& root, int turns) {
  ConsoleFigures figures;
  Chat chat(program, root);
  // The first turn of a run learns nothing: it only gives the next one a previous reply.
  chat.Say("здравствуй");
  const fs::path words = root / "Base/Words.Dat";
  for (int turn = 0; turn < turns; ++turn) {
    const auto before = SavedMark(words);
    const auto sent = Clock::now();
    chat.Say("проверка терминала номер " + std::to_string(turn));
    const double reply_ms = Ms(Clock::now() - sent);
    if (std::getenv("BESEDKA_BENCH_VERBOSE"))
      std::fprintf(stderr, "terminal turn %d: %.2f ms\n", turn, reply_ms);
    while (SavedMark(words) == before) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double on_disk_ms = Ms(Clock::now() - sent);
    // The save ends after the rename, with a flush of the folder: as a user types the next line
    // long after, so the next line comes well after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200) +
                                std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::duration<double, std::milli>(on_disk_ms)));
    if (turn < kColdTurns) continue;
    figures.reply_ms = std::max(figures.reply_ms, reply_ms);
    figures.on_disk_ms = std::max(figures.on_disk_ms, on_disk_ms);
  }
  return figures;
}

std::string Cell(double value) {
  char text[32];
  std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : value >= 10 ? "%.1f" : "%.2f", value);
  return text;
}

}  // namespace
}  // namespace besedka::bench

int main(int argc, char** argv) {
  using namespace besedka::bench;
  if (argc < 2) {
    std::fprintf(stderr, "usage: learning_turn_bench BESEDKA [DATA_FOLDER]\n");
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path data = argc > 2 ? fs::path(argv[2]) : fs::path(BESEDKA_SOURCE_DIR) / "data";
  std::vector<int> sizes = {1000, 100000, 1000000};
  if (const char* only = std::getenv("BESEDKA_BENCH_RECORDS")) sizes = {std::atoi(only)};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The windows read the user's voice settings: a run must not speak through the user's own
  // speech service, nor see what the user chose.
  setenv("XDG_CONFIG_HOME", (StoreCache() / "config").c_str(), 1);
  QApplication application(argc, argv);

  std::printf(
      "| records | file MB | longest tick gap, window ms | send to reply in view ms | send to on "
      "disk ms | the turn with its saves in place ms | terminal: line to reply ms | terminal: "
      "line to on disk ms | first two turns: longest tick gap ms | first two turns: send to reply "
      "ms | replies spoken: longest tick gap, window ms |\n"
      "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const int records : sizes) {
    const GeneratedStore& store = GenerateStore(StoreCache() / std::to_string(records), records);
    const double mb = static_cast<double>(fs::file_size(store.path)) / 1e6;
    const int turns = kColdTurns + (records >= 1000000 ? 3 : records >= 100000 ? 5 : 20);
    const WindowFigures window = MeasureWindow(WorkFolderWith(data, store, "window"), store, turns);
    const WindowFigures spoken = MeasureWindow(WorkFolderWith(data, store, "spoken"), store,
                                               kColdTurns + 3, /*speaking=*/true);
    const double in_place = TurnWithSavesInPlace(WorkFolderWith(data, store, "in-place"), store);
    const ConsoleFigures console =
        MeasureConsole(program, WorkFolderWith(data, store, "terminal"), turns);
    std::printf("| %d | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", records,
                Cell(mb).c_str(), Cell(window.longest_gap_ms).c_str(),
                Cell(window.reply_ms).c_str(), Cell(window.on_disk_ms).c_str(),
                Cell(in_place).c_str(), Cell(console.reply_ms).c_str(),
                Cell(console.on_disk_ms).c_str(), Cell(window.first_gap_ms).c_str(),
                Cell(window.first_reply_ms).c_str(), Cell(spoken.longest_gap_ms).c_str());
    std::fflush(stdout);
    for (const char* name : {"window", "spoken", "in-place", "terminal"}) {
      fs::remove_all(store.path.parent_path() / name);
    }
  }
  return 0;
}
