// The exit command's log record: the dialogue log "Base\Log.Lorvan" is read whole, a dated record
// followed by the whole transcript is appended, and the log is written back whole. It only grows.
#pragma once

#include <string>
#include <vector>

#include "history/Clock.h"
#include "history/Transcript.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"

namespace besedka {

// The learned phrases of the store, as the loading step and the log record count them: its
// entries but the first, which names the store; 0 for a store without even that line.
int LearnedCount(PhraseStore& store);

// The lines of one record: empty line, rules, date line, the learned-phrase count, the
// transcript, the closing "=" rule. `learned_count` is LearnedCount of the store.
std::vector<std::string> LogRecordLines(const Transcript& transcript, const Clock& clock,
                                        int learned_count);

// What the exit writes: reads the log, counts the store, appends the record and saves the log.
// Throws FileError; a failed read leaves the log as it was. Closing the window is the caller's.
void AppendLogRecord(const WorkFolder& folder, PhraseStore& store, const Transcript& transcript,
                     const Clock& clock);

}  // namespace besedka
