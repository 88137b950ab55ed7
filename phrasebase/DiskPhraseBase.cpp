/*
 * Resolves names through the work folder and moves flat files between disk and PhraseList.
 * AddReply loads the file afresh instead of using read_.
 */
#include "phrasebase/DiskPhraseBase.h"

namespace besedka {
namespace {

PhraseList Load(const std::filesystem::path& path) {
  PhraseList list;
  list.Load(path);
  return list;
}

}  // namespace

const ReplyList& DiskPhraseBase::Replies(std::string_view name) {
  // The caller gets a reference to read_, so the next call changes what it sees.
  read_ = ReplyList(Load(folder_.Resolve(name)));
  return read_;
}

void DiskPhraseBase::AddReply(std::string_view name, std::string_view phrase) {
  const std::filesystem::path path = folder_.Resolve(name);
  PhraseList entries = Load(path);
  entries.Append(phrase);
  SaveReplyFile(path, entries);
}

void SaveReplyFile(const std::filesystem::path& path, const PhraseList& entries) {
  entries.Save(path);
}

}  // namespace besedka
