// The phrase base held in memory for a training run: every file is read once, the turns change
// the copies, and the owner writes what changed (all files together) when it chooses, so a run
// of many turns costs what its turns cost rather than a rewrite of the files at each one. After
// a save the files hold what the same turns over the disk form would have left.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/PhraseBase.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"

namespace besedka {

class HeldPhraseBase final : public PhraseBase {
 public:
  // Reads the phrase store, the reply files and the fallback files of the folder's `Base`;
  // throws FileError::CannotOpen naming the first that cannot be read.
  explicit HeldPhraseBase(const WorkFolder& folder);

  StoreAccess& Store() override { return store_; }
  // A file not read yet is read now and held from then on.
  const ReplyList& Replies(std::string_view name) override;
  void AddReply(std::string_view name, std::string_view phrase) override;

  struct Change {
    std::filesystem::path path;
    std::string bytes;  // the whole new content, in the files' storage form
  };
  // The files changed since the last MarkSaved(), with their content.
  std::vector<Change> Changes() const;
  // The changes were written.
  void MarkSaved();

  // The learned phrases: the store's lines after its header.
  int LearnedCount() const { return store_.Count() > 0 ? store_.Count() - 1 : 0; }

 private:
  struct HeldFile {
    std::string name;
    std::filesystem::path path;
    ReplyList entries;
    bool changed = false;
  };
  HeldFile& Held(std::string_view name);

  WorkFolder folder_;
  std::filesystem::path store_path_;
  PhraseStore store_;
  std::vector<HeldFile> files_;
};

}  // namespace besedka
