// What the phrase store window costs at 10^3 to 10^6 records: opening it over the main window's
// store already in memory (the fallback files read, the table model made, the window laid out
// and drawn) and one keystroke in its search field, the first (every record searched) and a later
// one (the previous matches narrowed). A keystroke is measured twice: what it costs the window's
// thread (the search asked for, the window drawn), and until the table shows its rows, drawn.
// On Qt's offscreen platform, which draws into memory as a window system's back buffer is drawn.
//   store_window_bench [--benchmark_filter=/100000$ ...]   (stores are cached, see StoreCache())
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <filesystem>
#include <map>
#include <string>

#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseStore.h"
#include "support/StoreGenerator.h"
#include "ui/PhraseStoreModel.h"
#include "ui/PhraseStoreWindow.h"

namespace besedka::bench {
namespace {

namespace fs = std::filesystem;

class NoOwner : public PhraseStoreOwner {
 public:
  void StopPoller() override {}
  void StartPoller() override {}
  void DisableMainWindow() override {}
  void EnableMainWindow() override {}
};

// A working folder whose Base holds the generated store and the shipped fallback files.
const fs::path& WorkFolderOf(int records) {
  static std::map<int, fs::path> folders;
  auto it = folders.find(records);
  if (it == folders.end()) {
    const GeneratedStore store = GenerateStore(StoreCache() / std::to_string(records), records);
    const fs::path root = store.path.parent_path() / "window";
    fs::create_directories(root / "Base");
    fs::copy_file(store.path, root / "Base" / "Words.Dat", fs::copy_options::overwrite_existing);
    for (const char* name : {"W1.Dat", "W2.Dat"}) {
      fs::copy_file(fs::path(BESEDKA_SOURCE_DIR) / "data" / "Base" / name, root / "Base" / name,
                    fs::copy_options::overwrite_existing);
    }
    it = folders.emplace(records, root).first;
  }
  return it->second;
}

// Lets the window lay itself out and draw.
void Draw(QWidget& window) {
  window.repaint();
  QApplication::processEvents();
}

void BM_OpenWindow(benchmark::State& state) {
  const WorkFolder folder(WorkFolderOf(static_cast<int>(state.range(0))));
  NoOwner owner;
  PhraseStore store(folder.Resolve(files::kWords));
  // The main window read its store at start-up.
  store.Current();
  PhraseStoreWindow window(owner, folder, store);
  for (auto _ : state) {
    window.Open();
    Draw(window);
    state.PauseTiming();
    // The search's copy of the lines, made in the background once the window is open.
    window.records().FinishSearch();
    state.counters["records"] = window.records().TotalRecords();
    window.close();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

// One letter typed after `before`: the search field's text becomes `after`. With `to_rows`, until
// the table shows the rows of `after`.
void Keystroke(benchmark::State& state, const QString& before, const QString& after, bool to_rows) {
  const WorkFolder folder(WorkFolderOf(static_cast<int>(state.range(0))));
  NoOwner owner;
  PhraseStore store(folder.Resolve(files::kWords));
  store.Current();
  PhraseStoreWindow window(owner, folder, store);
  window.Open();
  Draw(window);
  for (auto _ : state) {
    state.PauseTiming();
    // A text that shares nothing with `after` first, so that its search is not remembered.
    window.SearchEdit->setText(QStringLiteral("ъъъ"));
    window.records().FinishSearch();
    window.SearchEdit->setText(before);
    window.records().FinishSearch();
    Draw(window);
    state.ResumeTiming();
    window.SearchEdit->setText(after);
    if (to_rows) window.records().FinishSearch();
    Draw(window);
    state.PauseTiming();
    window.records().FinishSearch();
    state.ResumeTiming();
  }
  state.counters["shown"] = window.records().rowCount();
  window.close();
}

// The first letter searches every record; "п" is in most of them, so nearly every row comes back.
void BM_FirstKeystroke(benchmark::State& state) {
  Keystroke(state, QString(), QStringLiteral("п"), false);
}
void BM_FirstKeystrokeToRows(benchmark::State& state) {
  Keystroke(state, QString(), QStringLiteral("п"), true);
}

// The third letter narrows the matches of the first two (about one record in five keeps).
void BM_LaterKeystroke(benchmark::State& state) {
  Keystroke(state, QStringLiteral("пр"), QStringLiteral("при"), false);
}
void BM_LaterKeystrokeToRows(benchmark::State& state) {
  Keystroke(state, QStringLiteral("пр"), QStringLiteral("при"), true);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int records : {1'000, 10'000, 100'000, 1'000'000}) b->Arg(records);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OpenWindow)->Apply(Sizes);
BENCHMARK(BM_FirstKeystroke)->Apply(Sizes);
BENCHMARK(BM_FirstKeystrokeToRows)->Apply(Sizes);
BENCHMARK(BM_LaterKeystroke)->Apply(Sizes);
BENCHMARK(BM_LaterKeystrokeToRows)->Apply(Sizes);

}  // namespace
}  // namespace besedka::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
