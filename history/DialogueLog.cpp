/*
 * Composes the exit's log record as a list of lines, then appends them to the loaded log in memory
 * and saves the whole list back.
 */
#include "history/DialogueLog.h"

#include <algorithm>

#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseList.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

const std::string kIndent(22, ' ');

}  // namespace

std::vector<std::string> LogRecordLines(const Transcript& transcript, const Clock& clock,
                                        int learned_count) {
  std::vector<std::string> lines;
  // Seven lines frame the transcript, six before it and the closing rule after, so 3 entries make
  // 10 lines.
  lines.reserve(7 + transcript.lines().entries().size());
  lines.emplace_back();
  lines.emplace_back(80, '-');
  lines.push_back(kIndent + std::string(30, '_'));
  // Only the literals are UTF-8 and need converting; the clock's strings are already code page
  // 1251.
  lines.push_back(kIndent + Utf8ToCp1251("Дата - ") + clock.ShortDate() + "   |   " +
                  Utf8ToCp1251("Время -") + clock.LongTime());
  lines.push_back(kIndent + std::string(30, '~'));
  lines.push_back(Utf8ToCp1251("//Загружено фраз выученных программой: ") +
                  std::to_string(learned_count));
  for (const std::string& line : transcript.lines().entries()) lines.push_back(line);
  lines.emplace_back(53, '=');
  return lines;
}

int LearnedCount(PhraseStore& store) {
  // A store without even its header line has learned nothing, not minus one phrase.
  return std::max(0, store.Current().Count() - 1);
}

void AppendLogRecord(const WorkFolder& folder, PhraseStore& store, const Transcript& transcript,
                     const Clock& clock) {
  const auto log_path = folder.Resolve(files::kLog);
  PhraseList log;
  log.Load(log_path);
  // The returned vector lives until the loop ends, so its strings can be moved into the log.
  for (std::string& line : LogRecordLines(transcript, clock, LearnedCount(store))) {
    log.entries().push_back(std::move(line));
  }
  log.Save(log_path);
}

}  // namespace besedka
