// The phrase base on disk, as the windows and the terminal chat use it: the phrase store checks
// the file at each use and saves it whole at each change (PhraseStore), and a flat file is read
// whole at each use and saved whole, atomically, when a phrase is added to it.
#pragma once

#include <filesystem>
#include <string_view>

#include "phrasebase/PhraseBase.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"

namespace besedka {

class DiskPhraseBase final : public PhraseBase {
 public:
  // Both are the caller's and outlive this object.
  DiskPhraseBase(const WorkFolder& folder, PhraseStore& store) : folder_(folder), store_(store) {}

  StoreAccess& Store() override { return store_; }
  const ReplyList& Replies(std::string_view name) override;
  void AddReply(std::string_view name, std::string_view phrase) override;

 private:
  const WorkFolder& folder_;
  PhraseStore& store_;
  ReplyList read_;
};

// Writes a flat file's entries whole; throws FileError::CannotCreate.
void SaveReplyFile(const std::filesystem::path& path, const PhraseList& entries);

}  // namespace besedka
