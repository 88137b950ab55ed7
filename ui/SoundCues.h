// The six sound cues of the windows, played through Qt Multimedia. Each cue's WAV file in the
// working folder is checked and opened when the player is made; Play starts a cue without
// waiting. A cue still sounding goes on and one that has finished starts again from the start;
// "still sounding" is judged by the cue's own length since it last started, not by the player,
// which without an audio output never reports an end. A machine without an audio output is no
// error: the cues stay silent, which is said once on stderr, and sound once an output appears.
#pragma once

#include <QByteArray>
#include <QObject>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "appearance/Cue.h"
#include "phrasebase/WorkFolder.h"
#include "ui/console/Translation.h"

class QMediaDevices;
class QSoundEffect;

namespace besedka {

inline constexpr const char* kSilentCuesNote = N_("no audio output; the sound cues stay silent");

class SoundCues : public QObject, public CuePlayer {
  Q_OBJECT

 public:
  // A monotonic clock in milliseconds; the program's is std::chrono::steady_clock.
  using Clock = std::function<std::chrono::milliseconds()>;
  static std::chrono::milliseconds SteadyNow();

  // Checks the six files (Sound\KeyBoard.wav and the rest) in their order and opens them on
  // the default audio output. Throws what ReadWavSound throws for the first one that is missing
  // or not a PCM WAV sound, naming that file.
  explicit SoundCues(const WorkFolder& folder, Clock clock = &SteadyNow, QObject* parent = nullptr);
  ~SoundCues() override;

  void Play(Cue cue) override;

  // True while there is no audio output to play on.
  bool silent() const;
  // A cue's player, for tests: nullptr while silent.
  QSoundEffect* effect(Cue cue) const;
  // A cue's length, from its file.
  std::chrono::milliseconds duration(Cue cue) const;

 private:
  struct Player {
    std::filesystem::path path;
    std::chrono::milliseconds duration{0};
    QSoundEffect* effect = nullptr;
    std::optional<std::chrono::milliseconds> started;
  };

  // (Re)opens the players on the current default output, or silences them when there is none.
  void FollowDefaultOutput();

  Clock clock_;
  std::array<Player, kAllCues.size()> players_;
  QMediaDevices* devices_ = nullptr;
  QByteArray output_id_;
  bool told_silent_ = false;
};

// For the program's start-up: the cues of the working folder, or, when one cannot be opened,
// nothing after the failure has been told on stderr and in a modal error box.
std::unique_ptr<SoundCues> OpenSoundCuesForStartUp(const WorkFolder& folder);

}  // namespace besedka
