// What "Обучить из файла..." costs the user of the main window while it runs: the real window
// (offscreen) trains the default Base from the lines of Debian's fortunes-ru (the "%" between two
// fortunes an empty line, as bench/train_bench.sh makes them), read each way, with a 1 ms timer
// beside it. It reports the longest gap between two ticks of that timer from the menu's command
// until the run has ended (the window's event loop is never held longer than that), the gap
// around the run's end (the summary shown and the store read afresh, in one piece), and the
// run's time. Prints a Markdown table.
//   teach_window_bench [LINES...]   (default 100000; BESEDKA_BENCH_LINES overrides)
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "session/ChatSession.h"
#include "ui/TeachWindow.h"
#include "ui/Unit1.h"
#include "ui/console/Translation.h"

namespace besedka::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kLongestAllowedMs = 20;

// The fortunes, every file once (the .u8 names are links to the same files), in name order.
std::vector<std::string> FortuneLines() {
  const fs::path folder = "/usr/share/games/fortunes/ru";
  std::vector<fs::path> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_symlink() || !entry.is_regular_file() || entry.path().extension() == ".dat") {
      continue;
    }
    files.push_back(entry.path());
  }
  if (files.empty()) {
    std::fprintf(stderr, "teach_window_bench: install fortunes-ru first\n");
    std::exit(2);
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line == "%" ? "" : line);
  }
  return lines;
}

// `count` lines of the fortunes, taken over again from the start as often as needed.
fs::path WriteCorpus(const fs::path& folder, const std::vector<std::string>& fortunes, int count) {
  const fs::path file = folder / ("lines-" + std::to_string(count) + ".txt");
  std::ofstream out(file);
  for (int line = 0; line < count; ++line) out << fortunes[line % fortunes.size()] << '\n';
  return file;
}

struct Figures {
  double longest_gap_ms = 0;  // from the command until the run has ended
  double end_gap_ms = 0;      // the gap in which the window shows the end
  double seconds = 0;
  std::string last_line;  // of the summary shown
};

Figures MeasureRun(const fs::path& data, const fs::path& scratch, const fs::path& corpus,
                   bool dialogue) {
  const fs::path root = scratch / "work";
  fs::remove_all(root);
  fs::copy(data, root, fs::copy_options::recursive);
  ChatSession session{WorkFolder(root)};
  TForm1 form(session);
  form.show();
  // The loading step, as at start-up.
  QElapsedTimer loading;
  loading.start();
  while (loading.elapsed() < 1500) QCoreApplication::processEvents();
  TeachWindow& teach = form.teach_window();

  Figures figures;
  QTimer beside;
  beside.setTimerType(Qt::PreciseTimer);
  beside.setInterval(1);
  QElapsedTimer clock;
  qint64 last_tick = -1;
  qint64 longest_gap = 0;
  qint64 end_gap = -1;
  bool ended = false;
  QObject::connect(&beside, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last_tick >= 0) {
      const qint64 gap = now - last_tick;
      // The first tick after the end closes the gap that holds it.
      if (!ended) {
        longest_gap = std::max(longest_gap, gap);
      } else if (end_gap < 0) {
        end_gap = gap;
      }
    }
    last_tick = now;
  });
  clock.start();
  beside.start();
  // A while of ticks first, so that the gaps are the run's.
  while (clock.elapsed() < 50) QCoreApplication::processEvents();
  longest_gap = 0;

  QObject::connect(&teach, &TeachWindow::Ended, [&] { ended = true; });
  const auto started = std::chrono::steady_clock::now();
  QTimer::singleShot(0, &form,
                     [&] { teach.Start(QString::fromStdString(corpus.string()), dialogue); });
  while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  figures.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // A few ticks after the end, so that a stall in reading the store again counts too.
  const qint64 until = clock.elapsed() + 50;
  while (clock.elapsed() < until) QCoreApplication::processEvents();
  beside.stop();
  figures.longest_gap_ms = static_cast<double>(longest_gap) / 1e6;
  figures.end_gap_ms = static_cast<double>(end_gap) / 1e6;
  const QStringList summary = teach.SummaryText->toPlainText().trimmed().split(u'\n');
  figures.last_line = summary.isEmpty() ? std::string() : summary.last().toStdString();
  teach.close();
  form.FinishSaves();
  return figures;
}

}  // namespace
}  // namespace besedka::bench

int main(int argc, char** argv) {
  using namespace besedka::bench;
  std::vector<int> counts;
  for (int arg = 1; arg < argc; ++arg) counts.push_back(std::atoi(argv[arg]));
  if (const char* only = std::getenv("BESEDKA_BENCH_LINES")) counts = {std::atoi(only)};
  if (counts.empty()) counts = {100000};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  besedka::UseMessageLanguage();
  // The window prints the run's summary on standard output, as the tool does; the table goes
  // there alone.
  const int table = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY);
  if (table < 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) return 1;
  FILE* out = fdopen(table, "w");
  const fs::path data = fs::path(BESEDKA_SOURCE_DIR) / "data";
  const fs::path scratch = fs::temp_directory_path() / "besedka-teach-window-bench";
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const std::vector<std::string> fortunes = FortuneLines();

  std::fprintf(
      out,
      "| lines | read | run s | longest tick gap while it runs ms | tick gap at its end ms | the "
      "summary's last line |\n|---:|---|---:|---:|---:|---|\n");
  bool held = true;
  for (const int count : counts) {
    const fs::path corpus = WriteCorpus(scratch, fortunes, count);
    for (const bool dialogue : {false, true}) {
      const Figures figures = MeasureRun(data, scratch, corpus, dialogue);
      std::fprintf(out, "| %d | %s | %.2f | %.1f | %.1f | %s |\n", count,
                   dialogue ? "как диалог" : "как мои реплики", figures.seconds,
                   figures.longest_gap_ms, figures.end_gap_ms, figures.last_line.c_str());
      std::fflush(out);
      held = held && figures.longest_gap_ms <= kLongestAllowedMs;
    }
  }
  fs::remove_all(scratch);
  std::fprintf(out, "\nlongest gap while it runs at most %.0f ms: %s\n", kLongestAllowedMs,
               held ? "yes" : "no");
  std::fclose(out);
  return 0;
}
