/*
 * Hands the state's pause counter to the remark source and overwrites Reply only when a remark
 * comes back.
 */
#include "engine/IdleTick.h"

#include <optional>
#include <string>
#include <utility>

namespace besedka {

bool IdleTick(ChatState& state, IdleRemarkHost& host, const WorkFolder& folder, Random& random) {
  std::optional<std::string> remark = IdleRemark(state.PauseTicks, host, folder, random);
  if (!remark) return false;
  state.Reply = std::move(*remark);
  return true;
}

}  // namespace besedka
