#include "support/StoreGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>

#include "engine/Turn.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/Record.h"
#include "text/ContainsFragment.h"
#include "text/Cp1251.h"
#include "text/UpperCyrillic.h"

namespace besedka::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFortunes = "/usr/share/games/fortunes/ru";
// Bump when the stores change shape, so that stores cached by an older generator are remade.
constexpr const char* kVersion = "store-generator 1";
constexpr int kLongestChain = 1000;

std::vector<fs::path> FortuneFiles() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kFortunes, ec)) {
    const fs::path& path = entry.path();
    // The .dat files are fortune's indexes; the .u8 names are links to the same text.
    if (!entry.is_regular_file() || entry.is_symlink() || path.extension() == ".dat") continue;
    files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Attribution lines ("\t\t-- Author") and the separators between fortunes are not text.
bool IsTextLine(std::string_view line) {
  if (line == "%" || line.empty()) return false;
  const std::string trimmed = Trim(line);
  return !trimmed.empty() && !trimmed.starts_with("--") && !trimmed.starts_with("—");
}

// The characters that structure the phrase store never reach it: the input guard refuses them.
std::string WithoutReserved(std::string text) {
  std::erase_if(text, [](char c) { return c == '^' || c == '_' || c == ';'; });
  for (char& c : text) {
    if (c == '\t') c = ' ';
  }
  return text;
}

// The fortunes' text, one fortune per element, its lines joined by spaces.
std::vector<std::string> Fortunes() {
  std::vector<std::string> fortunes;
  for (const fs::path& file : FortuneFiles()) {
    std::ifstream in(file);
    std::string line;
    std::string fortune;
    while (std::getline(in, line)) {
      if (line == "%") {
        if (!fortune.empty()) fortunes.push_back(std::move(fortune));
        fortune.clear();
      } else if (IsTextLine(line)) {
        if (!fortune.empty()) fortune += ' ';
        fortune += Trim(line);
      }
    }
    if (!fortune.empty()) fortunes.push_back(std::move(fortune));
  }
  return fortunes;
}

int Below(std::mt19937& engine, int n) { return static_cast<int>(engine() % unsigned(n)); }

std::string Shown(const std::string& sentence) { return ShownForm(sentence); }
std::string KeyOf(const std::string& sentence) { return UpperCyrillic(ShownForm(sentence)); }

// Answers as learning leaves them: a quarter of the keys have none yet.
std::string Answers(std::mt19937& engine, const std::vector<std::string>& sentences) {
  const int draw = Below(engine, 20);
  const int count = draw < 5 ? 0 : draw < 14 ? 1 : draw < 18 ? 2 : 3;
  std::string answers;
  for (int i = 0; i < count; ++i) {
    answers += Shown(sentences[static_cast<std::size_t>(Below(engine, int(sentences.size())))]);
    answers += ';';
  }
  return answers;
}

const std::string& Pick(std::mt19937& engine, const std::vector<std::string>& sentences) {
  return sentences[static_cast<std::size_t>(Below(engine, int(sentences.size())))];
}

// Whether a record in [from, to) would answer `phrase` before the one planted for it.
bool AnswersEarlier(const std::vector<std::string>& lines, int from, int to,
                    const std::string& phrase, std::optional<int> depth) {
  for (int i = from; i < to; ++i) {
    const auto record = ParseRecord(lines[static_cast<std::size_t>(i)]);
    if (!record || !record->HasAnswer()) continue;
    if (depth ? record->depth == *depth && ContainsFragment(phrase, record->key)
              : ContainsFragment(phrase, record->full_key)) {
      return true;
    }
  }
  return false;
}

GeneratedStore Make(const fs::path& folder, int records) {
  const std::vector<std::string>& sentences = FortuneSentences();
  if (sentences.empty()) throw std::runtime_error("fortunes-ru is not installed");
  std::mt19937 engine(static_cast<unsigned>(records));
  GeneratedStore store;
  store.path = folder / "Words.Dat";
  store.records = records;
  store.chain_length = std::min(kLongestChain, std::max(1, records - 10));
  const int tail = records >= 10 ? 4 : 0;
  const int filler = std::max(0, records - store.chain_length - 2 - tail);

  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(records) + 1);
  lines.push_back(Utf8ToCp1251("Фразы Собеседника"));
  // Dialogues of growing depth; most start a new chain at depth 0, the rest go on from where
  // the previous dialogue stopped, as learning does when a dialogue's first phrase is answered.
  int depth = 0;
  auto add_dialogues = [&](int count) {
    while (count > 0) {
      if (Below(engine, 10) < 7) depth = 0;
      for (int turns = 1 + Below(engine, 16); turns > 0 && count > 0; --turns, --count) {
        lines.push_back(std::string(static_cast<std::size_t>(depth), '_') +
                        KeyOf(Pick(engine, sentences)) + "^" + Answers(engine, sentences));
        ++depth;
      }
    }
  };
  add_dialogues(filler);

  // The chain: a top-level record, then records of depths 1 to 4 in turn, half of them at
  // depth 1 where the continuation must test each; the last is at depth 1 and answers.
  store.chain_top = static_cast<int>(lines.size());
  lines.push_back(KeyOf(Pick(engine, sentences)) + "^" + Shown(Pick(engine, sentences)) + ";");
  for (int k = 0; k + 1 < store.chain_length; ++k) {
    const int level = k % 2 == 0 ? 1 : 2 + (k / 2) % 3;
    lines.push_back(std::string(static_cast<std::size_t>(level), '_') +
                    KeyOf(Pick(engine, sentences)) + "^" + Shown(Pick(engine, sentences)) + ";");
  }
  store.chain_answer = static_cast<int>(lines.size());
  for (;;) {
    const std::string sentence = Pick(engine, sentences);
    const std::string phrase = Utf8ToCp1251("НУ ДА, ") + KeyOf(sentence);
    if (AnswersEarlier(lines, store.chain_top + 1, store.chain_answer, phrase, 1)) continue;
    store.chain_phrase = phrase;
    lines.push_back(std::string(1, '_') + KeyOf(sentence) + "^" + Shown(Pick(engine, sentences)) +
                    ";");
    break;
  }

  // The key search's record near the end, with a phrase that no record before it answers.
  store.search_line = static_cast<int>(lines.size());
  for (;;) {
    const std::string sentence = Pick(engine, sentences);
    const std::string phrase =
        Utf8ToCp1251("ЗНАЕШЬ, ") + KeyOf(sentence) + Utf8ToCp1251(" ВОТ ТАК");
    if (AnswersEarlier(lines, 1, store.search_line, phrase, std::nullopt)) continue;
    store.search_phrase = phrase;
    lines.push_back(KeyOf(sentence) + "^" + Shown(Pick(engine, sentences)) + ";" +
                    Shown(Pick(engine, sentences)) + ";");
    break;
  }
  depth = 0;
  add_dialogues(tail);

  for (int i = 1; i < static_cast<int>(lines.size()) && store.early_keys.size() < 1000; ++i) {
    if (const auto record = ParseRecord(lines[static_cast<std::size_t>(i)])) {
      store.early_keys.emplace_back(record->key);
    }
  }
  fs::create_directories(folder);
  PhraseList(std::move(lines)).Save(store.path);
  return store;
}

// The planted phrases beside the store, one value a line, so that a cached store is reused.
void WritePlants(const GeneratedStore& store, const fs::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << kVersion << '\n'
      << store.records << '\n'
      << store.search_line << '\n'
      << store.search_phrase << '\n'
      << store.chain_top << '\n'
      << store.chain_length << '\n'
      << store.chain_answer << '\n'
      << store.chain_phrase << '\n';
  for (const std::string& key : store.early_keys) out << key << '\n';
}

std::optional<GeneratedStore> ReadPlants(const fs::path& folder, int records) {
  std::ifstream in(folder / "plants.txt", std::ios::binary);
  std::string version;
  if (!std::getline(in, version) || version != kVersion || !fs::exists(folder / "Words.Dat")) {
    return std::nullopt;
  }
  GeneratedStore store;
  store.path = folder / "Words.Dat";
  std::string value;
  auto number = [&]() {
    std::getline(in, value);
    return std::atoi(value.c_str());
  };
  store.records = number();
  store.search_line = number();
  std::getline(in, store.search_phrase);
  store.chain_top = number();
  store.chain_length = number();
  store.chain_answer = number();
  std::getline(in, store.chain_phrase);
  while (std::getline(in, value)) store.early_keys.push_back(value);
  if (!in.eof() || store.records != records) return std::nullopt;
  return store;
}

}  // namespace

const std::vector<std::string>& FortuneSentences() {
  static const std::vector<std::string> sentences = [] {
    std::vector<std::string> out;
    for (const std::string& fortune : Fortunes()) {
      const std::string text = WithoutReserved(Utf8ToCp1251(fortune));
      std::size_t start = 0;
      // A sentence ends at ".", "!" or "?" (or a run of them) followed by a space.
      for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size() ||
                         (text[i] == ' ' && i > 0 &&
                          std::string_view(".!?").find(text[i - 1]) != std::string_view::npos);
        if (!end) continue;
        std::string sentence = Trim(std::string_view(text).substr(start, i - start));
        if (sentence.size() >= 2 && sentence.size() <= 200) out.push_back(std::move(sentence));
        start = i + 1;
      }
    }
    return out;
  }();
  return sentences;
}

std::vector<std::string> FortuneLines() {
  std::vector<std::string> lines;
  for (const fs::path& file : FortuneFiles()) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (!IsTextLine(line)) continue;
      std::string text = WithoutReserved(Trim(line));
      // A line that starts with "/" would be a command of the terminal chat.
      while (!text.empty() && text.front() == '/') text.erase(0, 1);
      if (!text.empty()) lines.push_back(std::move(text));
    }
  }
  return lines;
}

GeneratedStore GenerateStore(const fs::path& folder, int records) {
  if (auto cached = ReadPlants(folder, records)) return *cached;
  GeneratedStore store = Make(folder, records);
  WritePlants(store, folder / "plants.txt");
  return store;
}

fs::path StoreCache() {
  if (const char* folder = std::getenv("BESEDKA_BENCH_STORES"); folder && *folder) return folder;
  return fs::temp_directory_path() / "besedka-bench-stores";
}

}  // namespace besedka::bench
