#include "history/SpokenReplies.h"

#include <algorithm>
#include <cmath>

#include "history/Transcript.h"

namespace besedka {
namespace {

using std::chrono::milliseconds;

// espeak-ng says about fifteen characters a second at the normal rate and under half that at the
// slowest; the allowance is several times what the text takes, so only a speaker that hangs
// reaches it.
constexpr milliseconds kLeastAllowance{5000};
constexpr milliseconds kPerCharacter{150};

}  // namespace

SpokenReplies::SpokenReplies(Speaker& speaker, VoiceSettingsStore& store, Now now)
    : speaker_(speaker), store_(store), now_(std::move(now)), settings_(Sanitized(store.Read())) {
  if (settings_.speak) Start();
}

milliseconds SpokenReplies::Allowance(std::string_view text, double rate) {
  const double slowing = 1.0 + 2.0 * std::max(0.0, -rate);
  const auto per_character = milliseconds(std::lround(kPerCharacter.count() * slowing));
  return kLeastAllowance + per_character * static_cast<long>(text.size());
}

void SpokenReplies::SetSpeaking(bool on) {
  if (settings_.speak == on) return;
  settings_.speak = on;
  store_.Write(settings_);
  if (on) {
    Start();
  } else if (Usable() && (speaking_ || pending_)) {
    speaker_.Stop();
  }
  Changed();
}

void SpokenReplies::SetVoice(const VoiceSettings& voice) {
  VoiceSettings next = Sanitized(voice);
  next.speak = settings_.speak;
  if (next == settings_) return;
  settings_ = next;
  store_.Write(settings_);
  Changed();
}

void SpokenReplies::Prepare() { Start(); }

void SpokenReplies::Sample(const std::string& text, const VoiceSettings& voice) {
  Speak(text, Sanitized(voice));
}

void SpokenReplies::TranscriptEntry(std::string_view entry) {
  if (!settings_.speak) return;
  if (const auto reply = Transcript::ReplyOf(entry)) Speak(*reply, settings_);
}

void SpokenReplies::Remark(std::string_view remark) {
  if (settings_.speak) Speak(remark, settings_);
}

void SpokenReplies::Start() {
  if (state_ != State::kIdle || !Usable()) return;
  state_ = State::kStarting;
  deadline_ = now_() + kStartAllowance;
  speaker_.Start();
}

void SpokenReplies::Speak(std::string_view text, const VoiceSettings& voice) {
  if (!Usable() || text.empty()) return;
  Start();
  // A speaker still answering may take more time for the new text; one that has not answered the
  // last request gets none, so a stream of replies cannot keep a hung speaker alive.
  if (!pending_) {
    const milliseconds starting = state_ == State::kStarting ? kStartAllowance : milliseconds{0};
    deadline_ = now_() + starting + Allowance(text, voice.rate);
  }
  if (speaking_ || pending_) speaker_.Stop();
  current_text_ = std::string(text);
  current_rate_ = voice.rate;
  pending_ = true;
  speaker_.Say(current_text_, voice);
}

void SpokenReplies::Tick() {
  if (Usable() && deadline_ && now_() > *deadline_) Fail(kNotAnsweringText);
}

void SpokenReplies::Shutdown() {
  if (Usable() && (speaking_ || pending_)) speaker_.Stop();
  pending_ = speaking_ = false;
  deadline_.reset();
}

void SpokenReplies::SpeakerReady(const std::vector<std::string>& voices) {
  if (!Usable()) return;
  if (voices.empty()) return Fail(kNoRussianVoiceText);
  state_ = State::kReady;
  voices_ = ShortVoiceList(voices);
  if (!pending_ && !speaking_) deadline_.reset();
  Changed();
}

void SpokenReplies::SpeakerUnavailable(const std::string& reason) {
  if (Usable()) Fail(reason.empty() ? kNoEngineText : reason);
}

void SpokenReplies::SpeakerStarted() {
  if (!Usable()) return;
  pending_ = false;
  speaking_ = true;
  deadline_ = now_() + Allowance(current_text_, current_rate_);
}

void SpokenReplies::SpeakerFinished() {
  if (!Usable()) return;
  speaking_ = false;
  if (!pending_) deadline_.reset();
}

void SpokenReplies::Fail(const std::string& reason) {
  reason_ = reason;
  pending_ = speaking_ = false;
  deadline_.reset();
  voices_.clear();
  Changed();
}

void SpokenReplies::Changed() {
  if (changed_) changed_();
}

}  // namespace besedka
