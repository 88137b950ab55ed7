/*
 * Gives each cue its own QSoundEffect and keeps those players on the current default audio output.
 * The constructor reads every WAV length before it opens a player, so a bad file throws early.
 * From then on only FollowDefaultOutput creates or replaces players, and output_id_ names the
 * device they belong to, empty while there is none.
 */
#include "ui/SoundCues.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMessageBox>
#include <QSoundEffect>
#include <QUrl>
#include <cstdio>
#include <exception>
#include <string>

#include "ui/ErrorBox.h"
#include "ui/WavFile.h"
#include "ui/console/Translation.h"

namespace besedka {
namespace {

void Tell(const std::string& message) {
  std::fprintf(stderr, "besedka: %s\n", message.c_str());
  std::fflush(stderr);
}

// Indexes players_ unchecked, so the cue values must run from 0 to kAllCues.size() - 1.
size_t IndexOf(Cue cue) { return static_cast<size_t>(cue); }

}  // namespace

std::chrono::milliseconds SoundCues::SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

SoundCues::SoundCues(const WorkFolder& folder, Clock clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {
  for (Cue cue : kAllCues) {
    Player& player = players_[IndexOf(cue)];
    player.path = folder.Resolve(CueFile(cue));
    player.duration = ReadWavSound(player.path).duration;
  }
  devices_ = new QMediaDevices(this);
  connect(devices_, &QMediaDevices::audioOutputsChanged, this, &SoundCues::FollowDefaultOutput);
  FollowDefaultOutput();
}

// The players and the device watcher are children of this object, so QObject deletes them.
SoundCues::~SoundCues() = default;

void SoundCues::FollowDefaultOutput() {
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) {
    for (Player& player : players_) {
      delete player.effect;
      player.effect = nullptr;
    }
    // With the id cleared, even the same device coming back counts as new and gets fresh players.
    output_id_.clear();
    if (!told_silent_) Tell(Tr(kSilentCuesNote));
    told_silent_ = true;
    return;
  }
  // The signal also comes when some other output is added or removed; returning here leaves
  // sounding cues uninterrupted.
  if (output.id() == output_id_) return;
  // A player keeps the output it was opened on: a new default output needs new players.
  output_id_ = output.id();
  for (Player& player : players_) {
    auto* effect = new QSoundEffect(output, this);
    const std::string path = player.path.string();
    // Connected before setSource so that a load error is not missed.
    connect(effect, &QSoundEffect::statusChanged, effect, [effect, path] {
      if (effect->status() == QSoundEffect::Error) Tell(Fill(Tr("Cannot play file %s"), {path}));
    });
    effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    delete player.effect;
    player.effect = effect;
    // The old player's sound ended with it, so the next request must not be dropped as still
    // sounding.
    player.started.reset();
  }
}

void SoundCues::Play(Cue cue) {
  Player& player = players_[IndexOf(cue)];
  if (!player.effect) return;
  const std::chrono::milliseconds now = clock_();
  // A 300 ms cue started at 1000 ignores a request at 1200 and starts again at 1300.
  if (player.started && now - *player.started < player.duration) return;  // sounds on
  player.started = now;
  // A player that never reported its end would not start again: stopping it first resets it.
  player.effect->stop();
  player.effect->play();
}

bool SoundCues::silent() const { return output_id_.isEmpty(); }

QSoundEffect* SoundCues::effect(Cue cue) const { return players_[IndexOf(cue)].effect; }

std::chrono::milliseconds SoundCues::duration(Cue cue) const {
  return players_[IndexOf(cue)].duration;
}

std::unique_ptr<SoundCues> OpenSoundCuesForStartUp(const WorkFolder& folder) {
  try {
    return std::make_unique<SoundCues>(folder);
  } catch (const std::exception& error) {
    Tell(error.what());
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"),
                    QString::fromUtf8(error.what()), QMessageBox::Ok);
    box.setObjectName(kErrorBoxName);
    box.exec();
    return nullptr;
  }
}

}  // namespace besedka
