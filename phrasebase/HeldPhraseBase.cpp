/*
 * Loads the phrase store and five reply files up front, then serves later reads and additions from
 * those copies. Additions pass through one lookup by name, which sets a per-file flag; the store
 * tracks its own changes. The owner collects the flagged contents, writes them, and only then
 * clears the flags.
 */
#include "phrasebase/HeldPhraseBase.h"

#include <utility>

#include "phrasebase/PhraseFiles.h"
#include "phrasebase/StorageForm.h"

namespace besedka {
namespace {

std::vector<std::string> Load(const std::filesystem::path& path) {
  PhraseList list;
  list.Load(path);
  return std::move(list.entries());
}

}  // namespace

HeldPhraseBase::HeldPhraseBase(const WorkFolder& folder)
    : folder_(folder), store_path_(folder.Resolve(files::kWords)), store_(Load(store_path_)) {
  for (const std::string_view name :
       {files::kRepeatReplies, files::kRudeReplies, files::kLongReplies, files::kQuestionReplies,
        files::kStatementReplies}) {
    Held(name);
  }
}

// Adding a file may move the elements of `files_`, so a reference from an earlier call holds only
// until a new name is read.
HeldPhraseBase::HeldFile& HeldPhraseBase::Held(std::string_view name) {
  for (HeldFile& file : files_) {
    if (file.name == name) return file;
  }
  std::filesystem::path path = folder_.Resolve(name);
  ReplyList entries(PhraseList(Load(path)));
  entries.KeepCounts();
  HeldFile file{.name = std::string(name),
                .path = std::move(path),
                .entries = std::move(entries),
                .changed = false};
  return files_.emplace_back(std::move(file));
}

const ReplyList& HeldPhraseBase::Replies(std::string_view name) { return Held(name).entries; }

void HeldPhraseBase::AddReply(std::string_view name, std::string_view phrase) {
  HeldFile& file = Held(name);
  file.entries.Append(phrase);
  file.changed = true;
}

// Leaves the flags set, so if the write fails the next call reports the same files again.
std::vector<HeldPhraseBase::Change> HeldPhraseBase::Changes() const {
  std::vector<Change> changes;
  if (store_.changed()) changes.push_back({store_path_, WriteStorageForm(store_.Entries())});
  for (const HeldFile& file : files_) {
    if (file.changed)
      changes.push_back({file.path, WriteStorageForm(file.entries.list().entries())});
  }
  return changes;
}

void HeldPhraseBase::MarkSaved() {
  store_.MarkSaved();
  for (HeldFile& file : files_) file.changed = false;
}

}  // namespace besedka
