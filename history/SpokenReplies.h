// The rules of the replies spoken aloud: which lines are spoken (the bot's replies and idle
// remarks, never the user's lines nor service lines), a new one cutting off the one being said,
// the user's choice and voice remembered in a VoiceSettingsStore, and when speech is unusable:
// no engine, no Russian voice, or a speaker that stays silent or "speaking" far past its text's
// length. Then the item is disabled with a one-line reason for the rest of the run, and nothing
// more is sent to the speaker. The window shows what this says; tests drive it with a fake
// speaker and a clock of their own.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/Speaker.h"
#include "history/VoiceSettings.h"

namespace besedka {

// The reasons shown when speech cannot be used (UTF-8).
inline constexpr const char* kNoEngineText = "Озвучивание недоступно: нет синтезатора речи";
inline constexpr const char* kNoServiceText =
    "Озвучивание недоступно: служба речи speech-dispatcher не отвечает";
inline constexpr const char* kNoRussianVoiceText = "Озвучивание недоступно: нет русского голоса";
inline constexpr const char* kNotAnsweringText =
    "Озвучивание недоступно: синтезатор речи не отвечает (нет вывода звука?)";
inline constexpr const char* kSpeakerErrorText = "Озвучивание недоступно: ошибка синтезатора речи";

class SpokenReplies : public SpeakerListener {
 public:
  // A steady clock's reading.
  using Now = std::function<std::chrono::milliseconds()>;

  // Reads the settings from `store`; with speaking on, starts the speaker at once. All three
  // outlive this object.
  SpokenReplies(Speaker& speaker, VoiceSettingsStore& store, Now now);

  // Called whenever what the item shows may have changed.
  void OnChange(std::function<void()> changed) { changed_ = std::move(changed); }

  // The item "Озвучивать ответы": enabled until speech is known unusable, checked while the
  // user's choice is on and speech usable; the reason is empty while it is usable.
  bool Usable() const { return reason_.empty(); }
  bool Checked() const { return settings_.speak && Usable(); }
  const std::string& Reason() const { return reason_; }
  // The short list of Russian voices, once the engine has told them.
  bool VoicesKnown() const { return state_ == State::kReady; }
  const std::vector<std::string>& Voices() const { return voices_; }
  const VoiceSettings& Settings() const { return settings_; }

  // The user's commands, each saved at once. The voice's settings leave the choice to speak as
  // it is.
  void SetSpeaking(bool on);
  void SetVoice(const VoiceSettings& voice);
  // Starts the engine without speaking, so that the item can soon tell whether speech works.
  void Prepare();
  // "Прослушать": says `text` in `voice` whether or not replies are spoken.
  void Sample(const std::string& text, const VoiceSettings& voice);

  // What the window shows (code page 1251): a transcript entry, spoken when it is a reply, and an
  // idle remark.
  void TranscriptEntry(std::string_view entry);
  void Remark(std::string_view remark);
  // The clock's tick: a speaker past its deadline has failed.
  void Tick();
  // The program ends: fall silent.
  void Shutdown();

  // SpeakerListener.
  void SpeakerReady(const std::vector<std::string>& voices) override;
  void SpeakerUnavailable(const std::string& reason) override;
  void SpeakerStarted() override;
  void SpeakerFinished() override;

  // How long a text may take from the moment it is spoken, at a rate.
  static std::chrono::milliseconds Allowance(std::string_view text, double rate);
  // How long the engine may take to start.
  static constexpr std::chrono::milliseconds kStartAllowance{15000};

 private:
  enum class State { kIdle, kStarting, kReady };
  void Start();
  void Speak(std::string_view text, const VoiceSettings& voice);
  void Fail(const std::string& reason);
  void Changed();

  Speaker& speaker_;
  VoiceSettingsStore& store_;
  Now now_;
  std::function<void()> changed_;
  VoiceSettings settings_;
  State state_ = State::kIdle;
  std::vector<std::string> voices_;
  std::string reason_;
  // The text being said and its rate, for its allowance once the speaker starts it.
  std::string current_text_;
  double current_rate_ = 0.0;
  // A Say the speaker has not started yet, and a Say being heard.
  bool pending_ = false;
  bool speaking_ = false;
  // When the speaker must have answered (started or finished) by.
  std::optional<std::chrono::milliseconds> deadline_;
};

}  // namespace besedka
