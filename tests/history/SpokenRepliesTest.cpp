/*
 * Drives SpokenReplies, the rules that decide what of a conversation is said aloud, against a fake
 * speaker, settings held in memory and a clock the tests move by hand. Transcript lines and
 * remarks go in, and the speaker's recorded calls ("start", "say ...", "stop") show what came out.
 * The tests also play the engine's part, reporting it ready, started, finished or unavailable, and
 * call Tick after moving the clock so that an overrun is noticed. The last two tests check how the
 * time allowance grows and how a long voice list is cut short.
 */
#include "history/SpokenReplies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "history/Transcript.h"
#include "history/VoiceSettings.h"
#include "support/FakeSpeaker.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using std::chrono::milliseconds;
using testing::FakeSpeaker;
using testing::MemoryVoiceSettings;
using Lines = std::vector<std::string>;

std::string Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

// SpokenReplies is declared last because it is built from the speaker, the store and the clock:
// members are constructed in the order of declaration and destroyed in reverse.
class SpokenRepliesTest : public ::testing::Test {
 protected:
  // The rules over the fake speaker, with speaking switched on by the user and the engine ready
  // with one voice.
  SpokenReplies& Speaking() {
    replies.SetSpeaking(true);
    replies.SpeakerReady({"Russian"});
    // Dropping the recorded "start" lets a test compare the whole call list with just the calls it
    // causes itself.
    speaker.calls.clear();
    return replies;
  }
  void Pass(milliseconds time) { now += time; }

  milliseconds now{100000};
  FakeSpeaker speaker;
  MemoryVoiceSettings store;
  // The clock reads the fixture's now at each call, so Pass takes effect without the rules being
  // told.
  SpokenReplies replies{speaker, store, [this] { return now; }};
};

TEST_F(SpokenRepliesTest, SpeaksTheRepliesAndRemarksOnly) {
  Speaking();
  replies.TranscriptEntry(Transcript::UserEntry(Cp("Привет.")));
  replies.TranscriptEntry(Transcript::CpuEntry(Cp("Здравствуй, как дела?")));
  replies.TranscriptEntry(Cp("Режим Cpu\\User"));
  // Only spaces follow the prefix, so there is nothing to say and no empty request may reach the
  // speaker.
  replies.TranscriptEntry("CPU:     ");
  replies.Remark(Cp("Ну что же ты молчишь?"));
  EXPECT_EQ(speaker.Said(), (Lines{"Здравствуй, как дела?", "Ну что же ты молчишь?"}));
}

TEST_F(SpokenRepliesTest, SaysNothingUntilTheUserSwitchesSpeakingOn) {
  replies.TranscriptEntry(Transcript::CpuEntry(Cp("Ответ.")));
  replies.Remark(Cp("Замечание."));
  EXPECT_TRUE(speaker.calls.empty()) << "not even started";
  EXPECT_FALSE(replies.Checked());
  // An engine that was not started has not failed either, so the item stays available to be
  // switched on.
  EXPECT_TRUE(replies.Usable());
}

TEST_F(SpokenRepliesTest, ANewReplyCutsOffTheOneBeingSaid) {
  Speaking();
  replies.TranscriptEntry(Transcript::CpuEntry(Cp("Первый.")));
  replies.SpeakerStarted();
  replies.TranscriptEntry(Transcript::CpuEntry(Cp("Второй.")));
  // The order matters: a stop sent after the second say would silence the new reply instead of the
  // old one.
  EXPECT_EQ(speaker.calls, (Lines{"say Первый.", "stop", "say Второй."}));
  // Once the first has been heard to its end nothing is cut off.
  replies.SpeakerStarted();
  replies.SpeakerFinished();
  speaker.calls.clear();
  replies.Remark(Cp("Третий."));
  EXPECT_EQ(speaker.calls, (Lines{"say Третий."}));
}

TEST_F(SpokenRepliesTest, SwitchingOffSilencesAndSwitchingOnStartsTheEngineOnce) {
  // The engine has not answered yet when speaking goes off and on again, and the second switching
  // on must not start it twice: three switches, one "start".
  replies.SetSpeaking(true);
  replies.SetSpeaking(false);
  replies.SetSpeaking(true);
  EXPECT_EQ(speaker.calls, (Lines{"start"})) << "nothing being said, nothing to stop";
  replies.SpeakerReady({"Russian"});
  replies.Remark(Cp("Говорю."));
  replies.SetSpeaking(false);
  EXPECT_EQ(speaker.calls.back(), "stop");
}

TEST_F(SpokenRepliesTest, TheChoiceAndTheVoiceAreSavedAndReadBack) {
  replies.SetSpeaking(true);
  // The false in speak must have no effect: SetVoice takes over the voice, rate and volume and
  // keeps the choice made by SetSpeaking.
  replies.SetVoice({.speak = false, .voice = "Russian+Alex", .rate = 0.4, .volume = 0.7});
  const VoiceSettings expected{.speak = true, .voice = "Russian+Alex", .rate = 0.4, .volume = 0.7};
  EXPECT_EQ(store.saved, expected) << "the voice leaves the choice to speak as it was";
  // One write came from SetSpeaking and one from SetVoice.
  EXPECT_EQ(store.writes, 2);
  replies.SetVoice(expected);
  EXPECT_EQ(store.writes, 2) << "nothing changed, nothing written";

  // The next run reads them, starts the engine at once and speaks in that voice.
  FakeSpeaker next_speaker;
  // Sharing the store with the first object stands for a restart: the constructor reads the saved
  // choice and, as it is on, sends "start" without any call to SetSpeaking.
  SpokenReplies next(next_speaker, store, [this] { return now; });
  EXPECT_EQ(next.Settings(), expected);
  EXPECT_TRUE(next.Checked());
  EXPECT_EQ(next_speaker.calls, (Lines{"start"}));
  next.SpeakerReady({"Russian", "Russian+Alex"});
  next.TranscriptEntry(Transcript::CpuEntry(Cp("Да.")));
  EXPECT_EQ(next_speaker.last_voice, expected);
}

TEST_F(SpokenRepliesTest, SavedValuesOutOfRangeAreBroughtIntoIt) {
  struct Case {
    const char* name;
    double rate, volume;
    double read_rate, read_volume;
  };
  // NaN compares false with both bounds, so a plain range check can let it through. It is expected
  // to become a normal rate of 0.0 and full volume of 1.0, not one of the limits by chance.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"in range", -0.5, 0.3, -0.5, 0.3},
      {"too fast and too loud", 7.0, 2.0, 1.0, 1.0},
      {"too slow and below silent", -3.0, -1.0, -1.0, 0.0},
      {"not numbers", nan, nan, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    MemoryVoiceSettings saved({.speak = false, .voice = "", .rate = c.rate, .volume = c.volume});
    FakeSpeaker quiet;
    SpokenReplies read(quiet, saved, [this] { return now; });
    EXPECT_EQ(read.Settings().rate, c.read_rate) << c.name;
    EXPECT_EQ(read.Settings().volume, c.read_volume) << c.name;
  }
}

// Each way the engine turns out unusable: the item is cleared and disabled with its line (one
// change), the user's choice stays saved for the next run, and nothing more goes to the speaker.
TEST_F(SpokenRepliesTest, AnUnusableEngineDisablesTheItemWithItsReason) {
  using Step = void (*)(SpokenReplies&, milliseconds&);
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the rules and the clock are
    // handed in. The clock is the fixture's own and keeps its advance in later cases, which is
    // harmless to them because each builds its rules after that.
    Step fail;
    const char* reason;
  };
  const Case cases[] = {
      {"no engine", [](SpokenReplies& r, milliseconds&) { r.SpeakerUnavailable(kNoEngineText); },
       kNoEngineText},
      {"no service", [](SpokenReplies& r, milliseconds&) { r.SpeakerUnavailable(kNoServiceText); },
       kNoServiceText},
      {"no Russian voice", [](SpokenReplies& r, milliseconds&) { r.SpeakerReady({}); },
       kNoRussianVoiceText},
      {"the engine never starts",
       [](SpokenReplies& r, milliseconds& clock) {
         // The saved choice is on, so the wait began when the rules were constructed. One
         // millisecond past the allowance is enough, but it takes a Tick to notice it.
         clock += SpokenReplies::kStartAllowance + milliseconds(1);
         r.Tick();
       },
       kNotAnsweringText},
      {"an error while speaking",
       [](SpokenReplies& r, milliseconds&) {
         r.SpeakerReady({"Russian"});
         r.Remark(Utf8ToCp1251("Говорю."));
         r.SpeakerStarted();
         r.SpeakerUnavailable(kSpeakerErrorText);
       },
       kSpeakerErrorText},
  };
  for (const Case& c : cases) {
    FakeSpeaker fake;
    VoiceSettings on;
    on.speak = true;
    MemoryVoiceSettings saved(on);
    SpokenReplies rules(fake, saved, [this] { return now; });
    int changes = 0;
    rules.OnChange([&] { ++changes; });
    c.fail(rules, now);
    EXPECT_FALSE(rules.Usable()) << c.name;
    EXPECT_FALSE(rules.Checked()) << c.name;
    EXPECT_EQ(rules.Reason(), c.reason) << c.name;
    // Both sides are pointers to the same constant, so comparing addresses picks out the last
    // case. There the engine comes up before it fails, and the steps before the failure announce
    // one change of their own.
    EXPECT_EQ(changes, c.reason == kSpeakerErrorText ? 2 : 1) << c.name;
    EXPECT_TRUE(saved.saved.speak) << c.name;
    fake.calls.clear();
    rules.TranscriptEntry(Transcript::CpuEntry(Cp("Ответ.")));
    rules.Remark(Cp("Замечание."));
    rules.Sample(Cp("Проба."), {});
    // Switching off and on again must not restart a failed engine, and Shutdown has nothing left
    // to stop.
    rules.SetSpeaking(false);
    rules.SetSpeaking(true);
    rules.Shutdown();
    EXPECT_TRUE(fake.calls.empty()) << c.name;
    // A late answer does not bring it back.
    rules.SpeakerReady({"Russian"});
    EXPECT_FALSE(rules.Usable()) << c.name;
  }
}

// The measured failure: with speech-dispatcher running and no audio output, the engine starts
// speaking and never finishes, and the next request never returns.
TEST_F(SpokenRepliesTest, ASpeakerSpeakingFarPastItsTextFails) {
  Speaking();
  // CP1251 keeps each character in one byte, so this string is 30 bytes long and its size is also
  // its count of characters.
  const std::string reply = Cp("Это ответ из тридцати знаков..");
  replies.TranscriptEntry(Transcript::CpuEntry(reply));
  replies.SpeakerStarted();
  const milliseconds allowance = SpokenReplies::Allowance(reply, 0.0);
  // The limit is inclusive: a Tick at exactly the allowance passes, and one a millisecond later
  // fails.
  Pass(allowance);
  replies.Tick();
  EXPECT_TRUE(replies.Usable()) << "still within the allowance";
  Pass(milliseconds(1));
  replies.Tick();
  EXPECT_EQ(replies.Reason(), kNotAnsweringText);
  EXPECT_FALSE(replies.Checked());
}

TEST_F(SpokenRepliesTest, AStreamOfRepliesDoesNotKeepAHungSpeakerAlive) {
  Speaking();
  const std::string reply = Cp("Ответ.");
  replies.TranscriptEntry(Transcript::CpuEntry(reply));
  // The speaker never takes the request; a new reply comes every three seconds (Cpu\Cpu).
  const milliseconds allowance = SpokenReplies::Allowance(reply, 0.0);
  // Time is counted from the first unanswered request; if each new reply restarted it, the speaker
  // would never be given up. Were the allowance 10000 ms, the checks at 0, 3000, 6000 and 9000
  // would pass, and the Tick after the loop, at 12000, would fail.
  for (milliseconds waited{0}; waited <= allowance; waited += milliseconds(3000)) {
    replies.Tick();
    ASSERT_TRUE(replies.Usable());
    Pass(milliseconds(3000));
    replies.Remark(reply);
  }
  replies.Tick();
  EXPECT_FALSE(replies.Usable());
}

TEST_F(SpokenRepliesTest, AHealthySpeakerIsNeverTakenForAHungOne) {
  Speaking();
  // Long texts one after another, each started and heard to its end, with time between.
  const std::string long_reply(400, '\xE0');
  for (int i = 0; i < 20; ++i) {
    replies.Remark(long_reply);
    Pass(milliseconds(500));
    replies.SpeakerStarted();
    Pass(milliseconds(30000));
    replies.Tick();
    replies.SpeakerFinished();
    // The idle minute after the end must not count against the speaker. The rounds add up to 20 *
    // 90.5 = 1810 seconds, so time carried over from one to the next would show as a failure.
    Pass(milliseconds(60000));
    replies.Tick();
  }
  EXPECT_TRUE(replies.Usable()) << replies.Reason();
}

TEST(AllowanceTest, GrowsWithTheTextAndAtSlowRates) {
  // With a hundred characters the last check below asks for 3 * 100 * 1000 / 6 = 50000 ms.
  const std::string text(100, 'a');
  EXPECT_LT(SpokenReplies::Allowance("a", 0.0), SpokenReplies::Allowance(text, 0.0));
  EXPECT_LT(SpokenReplies::Allowance(text, 0.0), SpokenReplies::Allowance(text, -1.0));
  // A fast rate earns no shorter allowance than the normal one; only slowing down changes it.
  EXPECT_EQ(SpokenReplies::Allowance(text, 0.0), SpokenReplies::Allowance(text, 1.0));
  // At least three times what espeak-ng takes at its slowest (about 6 characters a second).
  EXPECT_GE(SpokenReplies::Allowance(text, -1.0), milliseconds(3 * 100 * 1000 / 6));
}

TEST(ShortVoiceListTest, KeepsThePlainVoicesAndAFewVariants) {
  struct Case {
    const char* name;
    Lines offered;
    Lines listed;
  };
  Lines many{"Russian"};
  for (int i = 0; i < 200; ++i) many.push_back("Russian+V" + std::to_string(i));
  // Placed after all the variants, so that simply keeping the first names would lose this plain
  // voice. Of the 202 names, 10 are expected: the 2 plain ones first, then the first 8 variants in
  // the order offered.
  many.push_back("Russian (Latvia)");
  const Case cases[] = {
      {"nothing", {}, {}},
      {"plain only", {"Russian", "Russian (Latvia)"}, {"Russian", "Russian (Latvia)"}},
      {"two hundred variants",
       many,
       {"Russian", "Russian (Latvia)", "Russian+V0", "Russian+V1", "Russian+V2", "Russian+V3",
        "Russian+V4", "Russian+V5", "Russian+V6", "Russian+V7"}},
      {"repeats and empty names", {"ru", "", "ru", "ru+x", "ru+x"}, {"ru", "ru+x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortVoiceList(c.offered), c.listed) << c.name;
}

}  // namespace
}  // namespace besedka
