// A speaker that records what it was asked, in order ("start", "say <utf-8 text>", "stop"), and
// answers only when the test says so; and a settings store kept in memory that counts its writes.
#pragma once

#include <string>
#include <vector>

#include "history/Speaker.h"
#include "history/VoiceSettings.h"
#include "text/Cp1251.h"

namespace besedka::testing {

class FakeSpeaker : public Speaker {
 public:
  void Start() override { calls.push_back("start"); }
  void Say(const std::string& text, const VoiceSettings& voice) override {
    calls.push_back("say " + Cp1251ToUtf8(text));
    last_voice = voice;
  }
  void Stop() override { calls.push_back("stop"); }

  // The texts said, in order (UTF-8).
  std::vector<std::string> Said() const {
    std::vector<std::string> said;
    for (const std::string& call : calls) {
      if (call.starts_with("say ")) said.push_back(call.substr(4));
    }
    return said;
  }

  std::vector<std::string> calls;
  VoiceSettings last_voice;
};

class MemoryVoiceSettings : public VoiceSettingsStore {
 public:
  explicit MemoryVoiceSettings(VoiceSettings saved = {}) : saved(saved) {}
  VoiceSettings Read() const override { return saved; }
  void Write(const VoiceSettings& settings) override {
    saved = settings;
    ++writes;
  }

  VoiceSettings saved;
  int writes = 0;
};

}  // namespace besedka::testing
