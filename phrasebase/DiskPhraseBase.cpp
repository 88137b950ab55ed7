#include "phrasebase/DiskPhraseBase.h"

#include <memory>
#include <utility>

#include "phrasebase/StoreDamage.h"

namespace besedka {
namespace {

// The file as its saves so far leave it: they are waited for first.
PhraseList Load(BackgroundSaves* saves, const std::filesystem::path& path) {
  if (saves) saves->Wait(path);
  PhraseList list;
  list.Load(path);
  return list;
}

}  // namespace

const ReplyList& DiskPhraseBase::Replies(std::string_view name) {
  if (HeldReplyFile* held = fallbacks_ ? fallbacks_->Of(name) : nullptr) return held->Current();
  read_ = ReplyList(Load(saves_, folder_.Resolve(name)));
  return read_;
}

void DiskPhraseBase::AddReply(std::string_view name, std::string_view phrase) {
  if (HeldReplyFile* held = fallbacks_ ? fallbacks_->Of(name) : nullptr) return held->Add(phrase);
  const std::filesystem::path path = folder_.Resolve(name);
  if (saves_) saves_->Wait(path);
  JudgedFile read = ReadJudgedFlatFile(path);
  // Written back, a file cut short would lose for good what could not be read; the session
  // tells of it once (ChatSession::TakeDamage).
  if (read.damage) return;
  PhraseList entries(std::move(read.entries));
  entries.Append(phrase);
  SaveReplyFile(path, std::move(entries), saves_);
}

void SaveReplyFile(const std::filesystem::path& path, PhraseList entries, BackgroundSaves* saves) {
  if (!saves) return entries.Save(path);
  // The writer's function must be copyable; the entries are moved into it once, never copied.
  auto content = std::make_shared<const PhraseList>(std::move(entries));
  saves->Save(path, [content, path] { content->Save(path); });
}

}  // namespace besedka
