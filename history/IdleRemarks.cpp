#include "history/IdleRemarks.h"

#include "phrasebase/PhraseFiles.h"
#include "phrasebase/ReplyFiles.h"

namespace besedka {
namespace {

constexpr int kFewestTicks = 60;
constexpr int kMostTicks = 90;
// A uniform generator leaves the range below 60 after a few draws. One that never does (a fixed
// script that has run out) would hang the only thread; after this many draws the latest moment
// stands instead, which a uniform generator never reaches in practice.
constexpr int kMostDraws = 10000;

}  // namespace

int DrawIdleThreshold(Random& random) {
  for (int draw = 0; draw < kMostDraws; ++draw) {
    random.Reseed();
    const int threshold = random.RandomBelow(kMostTicks) + 1;
    if (threshold >= kFewestTicks) return threshold;
  }
  return kMostTicks;
}

std::optional<std::string> IdleRemark(int& pause_ticks, IdleRemarkHost& host,
                                      const WorkFolder& folder, Random& random) {
  const int threshold = DrawIdleThreshold(random);
  ++pause_ticks;
  if (pause_ticks < threshold) return std::nullopt;
  std::string remark = DrawReplyRow(folder, files::kPauseRemarks, random);
  host.AppendRemarkLine(remark);
  host.PlayCue(Cue::kReply);
  pause_ticks = 0;
  return remark;
}

}  // namespace besedka
