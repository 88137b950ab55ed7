// The conversation state that links one turn to the next and lives for the whole run. Everything
// starts empty or 0 and nothing resets it during the run, a new dialogue included. Text fields
// are code page 1251.
#pragma once

#include <string>

namespace besedka {

struct ChatState {
  std::string InputUpper;      // the phrase as received, upper-cased, no added punctuation
  std::string Reply;           // the reply to show; idle remarks overwrite it too
  std::string PrevReply;       // the reply the previous turn showed
  std::string PrevReplyUpper;  // the same, upper-cased when the next turn starts
  std::string DepthPrefix;     // run of "_" given to newly learned keys
  int ContextDepth = 0;        // while above 0 the phrase base follows the learned chain
  int ContextLine = 0;         // row of the phrase store last answered from
  int PauseTicks = 0;          // idle ticks since the last completed turn or idle remark
};

}  // namespace besedka
