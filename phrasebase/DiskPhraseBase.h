// The phrase base on disk, as the windows and the terminal chat use it: the phrase store checks
// the file at each use and saves it whole at each change (PhraseStore), and a flat file is read
// whole at each use and saved whole, atomically, when a phrase is added to it. Given a background
// writer, a flat file's save is written on its thread and a read of the file waits for it.
#pragma once

#include <filesystem>
#include <string_view>

#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/HeldReplyFile.h"
#include "phrasebase/PhraseBase.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"

namespace besedka {

class DiskPhraseBase final : public PhraseBase {
 public:
  // All are the caller's and outlive this object; without `saves` a flat file is written at once.
  // Given `fallbacks`, the fallback files are used as they hold them (HeldReplyFile.h).
  DiskPhraseBase(const WorkFolder& folder, PhraseStore& store, BackgroundSaves* saves = nullptr,
                 FallbackFiles* fallbacks = nullptr)
      : folder_(folder), store_(store), saves_(saves), fallbacks_(fallbacks) {}

  StoreAccess& Store() override { return store_; }
  const ReplyList& Replies(std::string_view name) override;
  void AddReply(std::string_view name, std::string_view phrase) override;

 private:
  const WorkFolder& folder_;
  PhraseStore& store_;
  BackgroundSaves* saves_;
  FallbackFiles* fallbacks_;
  ReplyList read_;
};

// Writes a flat file's entries whole, at once (throws FileError::CannotCreate) or, given `saves`,
// on the writer's thread, which reports a failure.
void SaveReplyFile(const std::filesystem::path& path, PhraseList entries,
                   BackgroundSaves* saves = nullptr);

}  // namespace besedka
