// The idle timer's tick in the conversation: a remark the silence brings (history/IdleRemarks.h)
// becomes the current reply, which the next turn's learning treats as what the bot said last.
#pragma once

#include "engine/ChatState.h"
#include "history/IdleRemarks.h"
#include "phrasebase/WorkFolder.h"
#include "text/Random.h"

namespace besedka {

// Returns true when a remark was shown; it then is the current Reply and PauseTicks is 0 again.
// Throws FileError when "Base\Pause.Dat" cannot be read; PauseTicks then keeps its count.
bool IdleTick(ChatState& state, IdleRemarkHost& host, const WorkFolder& folder, Random& random);

}  // namespace besedka
