// The six sound cues and the files they play. No code outside the players' owner plays a sound;
// the core only says which cue to play.
#pragma once

#include <array>
#include <string_view>

namespace besedka {

enum class Cue {
  kKeyboard,  // MediaPlayer1: the input line's text changed
  kUserLine,  // MediaPlayer2: just before the user's phrase is shown
  kLayout,    // MediaPlayer3: the layout converter
  kShake,     // MediaPlayer4: the window shake
  kReply,     // MediaPlayer5: just before a reply is shown; after an idle remark
  kClose,     // MediaPlayer6: the closing animation from its 10th tick
};

inline constexpr std::array<Cue, 6> kAllCues = {Cue::kKeyboard, Cue::kUserLine, Cue::kLayout,
                                                Cue::kShake,    Cue::kReply,    Cue::kClose};

constexpr std::string_view CueFile(Cue cue) {
  switch (cue) {
    case Cue::kKeyboard:
      return "Sound\\KeyBoard.wav";
    case Cue::kUserLine:
      return "Sound\\Button3.wav";
    case Cue::kLayout:
      return "Sound\\Button2.wav";
    case Cue::kShake:
      return "Sound\\Button1.wav";
    case Cue::kReply:
      return "Sound\\CpuSound.wav";
    case Cue::kClose:
      return "Sound\\Close.wav";
  }
  return {};
}

// Plays a cue without waiting; a cue still sounding goes on, a finished one starts again.
class CuePlayer {
 public:
  virtual ~CuePlayer() = default;
  virtual void Play(Cue cue) = 0;
};

}  // namespace besedka
