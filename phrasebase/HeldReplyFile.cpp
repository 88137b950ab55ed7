#include "phrasebase/HeldReplyFile.h"

#include <algorithm>
#include <string>
#include <utility>

#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/ListJournal.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/RecordGrammar.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreDamage.h"
#include "phrasebase/StoreJournal.h"

namespace besedka {
namespace {

// How long after a change a stamp cannot tell a further change apart (the kernel's clock
// advances in ticks; some file systems keep whole seconds only): the phrase store's rule.
std::int64_t RacyWindowNanos(bool fine_grained) {
  return fine_grained ? 100'000'000 : 3'000'000'000;
}

// Runs a write on the writer's thread; a failure marks its batch for the owner's next use before
// the writer reports it.
template <typename Batch, typename Write>
void MarkingFailure(Batch& batch, Write&& write) {
  try {
    write();
  } catch (...) {
    const std::lock_guard<std::mutex> hold(batch.lock);
    batch.failed = true;
    throw;
  }
}

}  // namespace

HeldReplyFile::HeldReplyFile(std::filesystem::path file, const WallClock& clock,
                             BackgroundSaves* saves)
    : path_(std::move(file)), clock_(&clock), saves_(saves) {}

bool HeldReplyFile::AnyFailed() {
  bool failed = false;
  for (const std::shared_ptr<Batch>& batch : appending_) {
    const std::lock_guard<std::mutex> hold(batch->lock);
    failed = failed || batch->failed;
  }
  appending_.clear();
  open_.reset();
  return failed;
}

const ReplyList& HeldReplyFile::Current() {
  // What is held is newer than the disk while its own append is being written.
  if (saves_ && stamp_ && saves_->Busy(path_)) return entries_;
  if (saves_) saves_->Wait(path_);
  // A failed append left the disk without what is held: read what the disk has.
  if (AnyFailed()) stamp_.reset();
  const std::optional<FileStamp> now = StampOf(path_);
  if (!now) {
    const std::error_code cause = FileError::LastSystemError();
    stamp_.reset();
    throw FileError::CannotOpen(path_, cause);
  }
  if (!stamp_ || racy_ || *now != *stamp_) {
    Reload();
  } else {
    CatchUp();
  }
  return entries_;
}

void HeldReplyFile::Reload() {
  // The clock is read before the file is opened, so a change made after the stamp is taken is
  // stamped no earlier than this moment less one tick.
  const std::int64_t read_at = clock_->NowNanos();
  stamp_.reset();
  StorageFormReader reader;
  ++reads_;
  const FileStamp stamp =
      ReadWholeFile(path_, [&reader](std::string_view piece) { reader.Feed(piece); });
  entries_ = ReplyList(PhraseList(reader.Finish()));
  entries_.KeepCounts();
  damaged_ = JudgeFlatFile(reader.Whole()).has_value();
  stamp_ = stamp;
  racy_ =
      std::max(stamp.modified_ns, stamp.changed_ns) > read_at - RacyWindowNanos(stamp.fine_grained);
  journal_seen_ = 0;
  journal_writer_ = NewJournalWriter();
  CatchUp();
}

void HeldReplyFile::CatchUp() {
  const std::optional<JournalRead> read = ReadJournal(path_, *stamp_, journal_seen_);
  if (!read) return;  // a writer holds the journal: its entries are read at the next use
  if (!read->names_store) {
    journal_seen_ = 0;
    return;
  }
  for (const JournalRecord& record : read->records) {
    // This holder's own entries are held already; a line no writer makes is left out.
    if (record.writer == journal_writer_ || record.entry.kind != JournalEntry::Kind::kAppend ||
        HoldsControlByte(record.entry.text)) {
      continue;
    }
    entries_.Append(record.entry.text);
  }
  journal_seen_ = read->end;
}

void HeldReplyFile::Add(std::string_view phrase) {
  Current();
  if (damaged_) return;
  const int first_new = entries_.Count();
  entries_.Append(phrase);
  std::vector<std::string> added;
  for (int i = first_new; i < entries_.Count(); ++i) added.push_back(entries_.Get(i));
  if (added.empty()) return;
  if (!saves_) {
    try {
      AppendListJournal(path_, journal_writer_, added);
    } catch (...) {
      stamp_.reset();
      throw;
    }
    return;
  }
  if (open_) {
    const std::lock_guard<std::mutex> hold(open_->lock);
    if (!open_->taken) {
      for (std::string& phrase : added) open_->phrases.push_back(std::move(phrase));
      return;
    }
  }
  auto batch = std::make_shared<Batch>();
  batch->phrases = std::move(added);
  saves_->Save(
      path_,
      [path = path_, writer = journal_writer_, batch] {
        std::vector<std::string> phrases;
        {
          const std::lock_guard<std::mutex> hold(batch->lock);
          batch->taken = true;
          phrases = std::move(batch->phrases);
        }
        MarkingFailure(*batch, [&] { AppendListJournal(path, writer, phrases); });
      },
      batch.get());
  open_ = batch;
  appending_.push_back(std::move(batch));
}

void HeldReplyFile::Fold() {
  if (!saves_) {
    FoldListJournal(path_, false);
    return;
  }
  auto batch = std::make_shared<Batch>();
  batch->taken = true;
  saves_->Save(
      path_,
      [path = path_, batch] { MarkingFailure(*batch, [&] { FoldListJournal(path, false); }); },
      batch.get());
  // A phrase added after the fold goes into an append of its own, after it.
  open_ = batch;
  appending_.push_back(std::move(batch));
}

}  // namespace besedka

namespace besedka {

FallbackFiles::FallbackFiles(const WorkFolder& folder, const WallClock& clock,
                             BackgroundSaves* saves)
    : questions_(folder.Resolve(files::kQuestionReplies), clock, saves),
      statements_(folder.Resolve(files::kStatementReplies), clock, saves) {}

HeldReplyFile* FallbackFiles::Of(std::string_view name) {
  if (name == files::kQuestionReplies) return &questions_;
  if (name == files::kStatementReplies) return &statements_;
  return nullptr;
}

void FallbackFiles::Fold() {
  questions_.Fold();
  statements_.Fold();
}

}  // namespace besedka
