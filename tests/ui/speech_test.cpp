// The speech items of the main window over a fake speaker: what is spoken (the replies and idle
// remarks only), the voice window's "Хорошо", "Отмена" and "Прослушать", the choice and the voice
// kept in the user's configuration file and read back by the next window, the item disabled with
// its one line when the engine is missing or stops answering; and the speaker's thread, which the
// end of the program does not wait for when the engine never answers.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "history/SpokenReplies.h"
#include "support/FakeSpeaker.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"
#include "ui/QtText.h"
#include "ui/SpeakerThread.h"
#include "ui/SpeechWorker.h"
#include "ui/VoiceWindow.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::FromCp1251;
using besedka::kNoEngineText;
using besedka::kNotAnsweringText;
using besedka::Speaker;
using besedka::SpeakerListener;
using besedka::SpeakerThread;
using besedka::SpeechWorker;
using besedka::SpokenReplies;
using besedka::TForm1;
using besedka::Utf8ToCp1251;
using besedka::VoiceSettings;
using besedka::VoiceWindow;
using besedka::testing::Edit1;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::FakeSpeaker;
using besedka::testing::TempFolder;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;
using std::chrono::milliseconds;

namespace {

QAction* SpeakReplies1(TForm1& form) { return form.findChild<QAction*>("SpeakReplies1"); }
QAction* Voice1(TForm1& form) { return form.findChild<QAction*>("Voice1"); }

QString ConfigFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/besedka/besedka.conf";
}

QStringList Listed(const std::vector<std::string>& strings) {
  QStringList listed;
  for (const std::string& text : strings) listed << QString::fromStdString(text);
  return listed;
}
QStringList Said(const FakeSpeaker& speaker) { return Listed(speaker.Said()); }
QStringList Calls(const FakeSpeaker& speaker) { return Listed(speaker.calls); }

// The window over a fake speaker whose answers the test gives through `listener`, and a clock
// the test moves; the settings are the real file unless `in_memory`.
class SpeechFixture {
 public:
  explicit SpeechFixture(bool in_memory = true) {
    auto& services = fixture.speech();
    services.speaker = [this](SpeakerListener& answers) {
      auto fake = std::make_unique<FakeSpeaker>();
      speaker = fake.get();
      listener = &answers;
      return std::unique_ptr<Speaker>(std::move(fake));
    };
    if (in_memory) services.settings = std::make_unique<besedka::testing::MemoryVoiceSettings>();
    services.now = [this] { return now; };
    fixture.WriteOneRowReplies();
  }

  TForm1& Create() { return fixture.CreateSettled(); }
  // The user checks the item and the engine comes up with two voices.
  void SwitchOnReady(TForm1& form) {
    SpeakReplies1(form)->trigger();
    listener->SpeakerReady({"Russian", "Russian+Alex"});
    speaker->calls.clear();
  }
  void Send(TForm1& form, const QString& phrase) {
    TypeText(Edit1(form), phrase);
    form.SpeedButton1Click();
    form.FinishSaves();
  }

  WindowFixture fixture;
  FakeSpeaker* speaker = nullptr;
  SpeakerListener* listener = nullptr;
  milliseconds now{1000000};
};

// A worker whose engine starts at once and whose Say never returns until the test lets it.
class WedgedWorker : public SpeechWorker {
 public:
  void Create() override { emit Ready({"Russian"}); }
  void Say(const QString&, const QString&, double, double) override {
    std::unique_lock lock(mutex);
    inside = true;
    released.wait(lock, [this] { return let_go; });
    inside = false;
  }
  void Release() {
    {
      std::lock_guard lock(mutex);
      let_go = true;
    }
    released.notify_all();
  }

  std::mutex mutex;
  std::condition_variable released;
  bool let_go = false;
  std::atomic<bool> inside = false;
};

class RecordingListener : public SpeakerListener {
 public:
  void SpeakerReady(const std::vector<std::string>& offered) override { voices = offered; }
  void SpeakerUnavailable(const std::string& why) override { reason = why; }
  void SpeakerStarted() override {}
  void SpeakerFinished() override {}
  std::vector<std::string> voices;
  std::string reason;
};

}  // namespace

class SpeechTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { besedka::testing::KeepTheUsersSpeechAway(); }
  void init() { QFile::remove(ConfigFile()); }

  void theItemIsClearAtFirstStartAndSpeaksNothingUntilChecked() {
    SpeechFixture speech;
    TForm1& form = speech.Create();
    QVERIFY(SpeakReplies1(form)->isCheckable());
    QVERIFY(!SpeakReplies1(form)->isChecked());
    QVERIFY(SpeakReplies1(form)->isEnabled());
    // The voices are not known before the engine has started.
    QVERIFY(!Voice1(form)->isEnabled());
    speech.Send(form, QStringLiteral("привет"));
    QVERIFY(speech.speaker->calls.empty());
  }

  // The replies of every kind are spoken; the user's phrase, the other copy's reply (the user's
  // side in Cpu\Cpu) and the service lines never are.
  void whatIsSpoken_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("a turn's reply") << "turn" << QStringList{"Понятно."};
    QTest::newRow("the reply to a farewell") << "farewell" << QStringList{"Понятно."};
    QTest::newRow("an idle remark") << "idle" << QStringList{"Ты ещё здесь?"};
    QTest::newRow("Cpu\\Cpu: its own reply only") << "cpu" << QStringList{"Понятно."};
  }
  void whatIsSpoken() {
    QFETCH(QString, how);
    QFETCH(QStringList, said);
    // "D:\\Txt.Dat" lands in a data home of the test's own, set before the window resolves it.
    TempFolder data_home;
    const QByteArray saved_home = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_home.path().string()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", saved_home); });
    SpeechFixture speech;
    speech.fixture.WriteBase("Pause.Dat", {"Ты ещё здесь?"});
    TForm1& form = speech.Create();
    speech.SwitchOnReady(form);
    if (how == "turn") {
      speech.Send(form, QStringLiteral("привет"));
    } else if (how == "farewell") {
      speech.Send(form, QStringLiteral("пока"));
    } else if (how == "idle") {
      // The scripted generator draws no threshold below 60: the remark comes on tick 90.
      for (int i = 0; i < 90; ++i) form.Timer2Timer();
    } else {
      data_home.WriteBytes("besedka/drives/d/Txt.Dat", Utf8ToCp1251("привет\r\n"));
      form.Cpu31Click();
      form.Timer6Timer();
    }
    QCOMPARE(Said(*speech.speaker), said);
    QVERIFY(ErrorBoxTexts().isEmpty());
  }

  void aNewReplyCutsOffTheOneBeingSpoken() {
    SpeechFixture speech;
    TForm1& form = speech.Create();
    speech.SwitchOnReady(form);
    speech.Send(form, QStringLiteral("привет"));
    speech.listener->SpeakerStarted();
    speech.Send(form, QStringLiteral("как дела?"));
    QCOMPARE(Calls(*speech.speaker), (QStringList{"say Понятно.", "stop", "say Хороший вопрос."}));
  }

  // "Хорошо" keeps what the window shows, "Отмена" what was chosen before; "Прослушать" speaks
  // the sample in what is shown without keeping it.
  void theVoiceWindow_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("Хорошо") << true;
    QTest::newRow("Отмена") << false;
  }
  void theVoiceWindow() {
    QFETCH(bool, confirmed);
    SpeechFixture speech;
    TForm1& form = speech.Create();
    speech.SwitchOnReady(form);
    QVERIFY(Voice1(form)->isEnabled());
    const VoiceSettings before = form.findChild<besedka::SpeechMenu*>()->replies().Settings();
    QStringList offered;
    VoiceSettings heard;
    form.findChild<besedka::SpeechMenu*>()->SetVoiceWindowRunner([&](VoiceWindow& window) {
      for (int i = 0; i < window.VoiceBox->count(); ++i) offered << window.VoiceBox->itemText(i);
      window.VoiceBox->setCurrentIndex(2);
      window.RateSlider->setValue(-4);
      window.VolumeSlider->setValue(6);
      window.ListenButton->click();
      heard = speech.speaker->last_voice;
      return confirmed;
    });
    Voice1(form)->trigger();
    QCOMPARE(offered, (QStringList{"Обычный", "Russian", "Russian+Alex"}));
    QCOMPARE(Said(*speech.speaker), QStringList{QString::fromUtf8(besedka::kVoiceSampleText)});
    const VoiceSettings shown{.speak = true, .voice = "Russian+Alex", .rate = -0.4, .volume = 0.6};
    QCOMPARE(heard, shown);
    const VoiceSettings kept = form.findChild<besedka::SpeechMenu*>()->replies().Settings();
    QCOMPARE(kept, confirmed ? shown : before);

    speech.speaker->calls.clear();
    speech.Send(form, QStringLiteral("привет"));
    QCOMPARE(speech.speaker->last_voice, confirmed ? shown : before);
  }

  // The choice and the voice are in ${XDG_CONFIG_HOME}/besedka/besedka.conf; the next window
  // reads them back and starts the engine at once; restoring the appearance leaves them.
  void theChoiceIsKeptInTheConfigurationFileForTheNextRun() {
    const VoiceSettings chosen{.speak = true, .voice = "Russian+Alex", .rate = 0.3, .volume = 0.5};
    {
      SpeechFixture speech(/*in_memory=*/false);
      TForm1& form = speech.Create();
      speech.SwitchOnReady(form);
      form.findChild<besedka::SpeechMenu*>()->SetVoiceWindowRunner([](VoiceWindow& window) {
        window.VoiceBox->setCurrentIndex(2);
        window.RateSlider->setValue(3);
        window.VolumeSlider->setValue(5);
        return true;
      });
      Voice1(form)->trigger();
      form.N13Click();
      QVERIFY(SpeakReplies1(form)->isChecked());
    }
    QSettings file(ConfigFile(), QSettings::IniFormat);
    QCOMPARE(file.value("Speech/SpeakReplies").toBool(), true);
    QCOMPARE(file.value("Speech/Voice").toString(), QStringLiteral("Russian+Alex"));
    QCOMPARE(file.value("Speech/Rate").toDouble(), 0.3);
    QCOMPARE(file.value("Speech/Volume").toDouble(), 0.5);

    SpeechFixture next(/*in_memory=*/false);
    TForm1& form = next.Create();
    QVERIFY(SpeakReplies1(form)->isChecked());
    QCOMPARE(next.speaker->calls, std::vector<std::string>{"start"});
    next.listener->SpeakerReady({"Russian", "Russian+Alex"});
    next.Send(form, QStringLiteral("привет"));
    QCOMPARE(next.speaker->last_voice, chosen);

    // Switched off, and off in the file.
    SpeakReplies1(form)->trigger();
    QSettings again(ConfigFile(), QSettings::IniFormat);
    QCOMPARE(again.value("Speech/SpeakReplies").toBool(), false);
  }

  void aBrokenConfigurationFileGivesTheDefaults() {
    QDir().mkpath(QFileInfo(ConfigFile()).path());
    QFile file(ConfigFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Speech]\nSpeakReplies=maybe\nRate=fast\nVolume=12\n\x01\xff garbage\n");
    file.close();
    SpeechFixture speech(/*in_memory=*/false);
    TForm1& form = speech.Create();
    QVERIFY(!SpeakReplies1(form)->isChecked());
    const VoiceSettings read = form.findChild<besedka::SpeechMenu*>()->replies().Settings();
    QCOMPARE(read, (VoiceSettings{.speak = false, .voice = "", .rate = 0.0, .volume = 1.0}));
  }

  // Without an engine, or with one that stays "speaking" far past its text, the item is cleared
  // and disabled with its one line as its tip; no error box, and nothing more is sent.
  void anUnusableEngineDisablesTheItemWithItsLine_data() {
    QTest::addColumn<bool>("hung");
    QTest::addColumn<QString>("line");
    QTest::newRow("no engine") << false << QString::fromUtf8(kNoEngineText);
    QTest::newRow("speaking far past its text") << true << QString::fromUtf8(kNotAnsweringText);
  }
  void anUnusableEngineDisablesTheItemWithItsLine() {
    QFETCH(bool, hung);
    QFETCH(QString, line);
    SpeechFixture speech;
    TForm1& form = speech.Create();
    speech.SwitchOnReady(form);
    if (hung) {
      speech.Send(form, QStringLiteral("привет"));
      speech.listener->SpeakerStarted();
      speech.now += SpokenReplies::Allowance(Utf8ToCp1251("Понятно."), 0.0) + milliseconds(1);
      // The window's watch finds it at its next tick.
      QVERIFY(QTest::qWaitFor([&] { return !SpeakReplies1(form)->isEnabled(); }, 5000));
    } else {
      speech.listener->SpeakerUnavailable(kNoEngineText);
    }
    for (QAction* item : {SpeakReplies1(form), Voice1(form)}) {
      QVERIFY(!item->isEnabled());
      QCOMPARE(item->toolTip(), line);
      QCOMPARE(item->statusTip(), line);
    }
    QVERIFY(!SpeakReplies1(form)->isChecked());
    speech.speaker->calls.clear();
    speech.Send(form, QStringLiteral("как дела"));
    QVERIFY(speech.speaker->calls.empty());
    QVERIFY(ErrorBoxTexts().isEmpty());
  }

  // The real speaker's thread with an engine that never comes back from a Say: its end returns
  // while the engine is still inside it (the window's thread never waits for it), and the answers
  // reach the listener on the listener's thread.
  void theSpeakersEndDoesNotWaitForAnEngineThatNeverAnswers() {
    RecordingListener listener;
    auto* worker = new WedgedWorker;
    auto speaker = std::make_unique<SpeakerThread>(listener, worker);
    QThread* thread = worker->thread();
    speaker->Start();
    QVERIFY(QTest::qWaitFor([&] { return !listener.voices.empty(); }, 10000));
    QCOMPARE(listener.voices, std::vector<std::string>{"Russian"});
    speaker->Say(Utf8ToCp1251("Ответ."), {});
    speaker->Say(Utf8ToCp1251("Второй ответ."), {});
    QVERIFY(QTest::qWaitFor([&] { return worker->inside.load(); }, 10000));
    speaker.reset();
    QVERIFY(worker->inside.load());
    // Let it go, so that the thread ends before the test does.
    worker->Release();
    QVERIFY(thread->wait(10000));
    delete thread;
  }

  // The real engine with no speech-dispatcher to reach (the tests' address leads nowhere and
  // nothing is spawned): it says so, and the speaker stays usable for nothing.
  void theRealSpeakerWithoutAServiceSaysItIsUnavailable() {
    RecordingListener listener;
    {
      SpeakerThread speaker(listener);
      speaker.Start();
      QVERIFY(QTest::qWaitFor([&] { return !listener.reason.empty(); }, 20000));
    }
    QVERIFY(listener.voices.empty());
    QVERIFY2(QString::fromStdString(listener.reason).startsWith("Озвучивание недоступно: "),
             listener.reason.c_str());
  }
};

QTEST_MAIN(SpeechTest)
#include "speech_test.moc"
