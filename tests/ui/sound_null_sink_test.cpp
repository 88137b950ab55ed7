// The shipped cues played for real through Qt Multimedia into a PulseAudio null sink that the test
// starts for itself (a private server on a private socket, stopped at the end): every cue loads
// and plays to its end, the sound reaches the server, a request while a cue sounds lets it sound
// on, and one after the cue's length starts it again although the player still says "playing".
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/TempFolder.h"
#include "ui/SoundCues.h"

extern char** environ;

using besedka::Cue;
using besedka::SoundCues;
using besedka::WorkFolder;
using besedka::testing::TempFolder;
using std::chrono::milliseconds;

namespace {

// A PulseAudio server with one null sink, in a folder of its own; the process ends with it.
class NullSinkServer {
 public:
  // Starts the server and waits for its socket; on failure says why on stderr.
  bool Start() {
    char folder[] = "/tmp/besedka-null-sink-XXXXXX";
    if (!mkdtemp(folder)) return Fail(std::string("mkdtemp: ") + std::strerror(errno));
    folder_ = folder;
    std::filesystem::create_directories(folder_ / "run");
    socket_ = folder_ / "native";
    const std::string log = (folder_ / "server.log").string();

    std::vector<std::string> args = {
        "pulseaudio",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--use-pid-file=no",
        "--disable-shm=yes",
        "-n",  // no default script: only the two modules below
        "--load=module-null-sink sink_name=besedka_null",
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_.string(),
    };
    // The server's home, runtime and configuration folders are the test's own. It warns when
    // run as root and runs all the same.
    const std::vector<std::pair<std::string, std::filesystem::path>> own = {
        {"HOME", folder_},
        {"XDG_CONFIG_HOME", folder_},
        {"XDG_RUNTIME_DIR", folder_ / "run"},
        {"PULSE_RUNTIME_PATH", folder_ / "run"},
    };
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
      const std::string_view text(*entry);
      const bool replaced = std::any_of(own.begin(), own.end(), [&](const auto& variable) {
        return text.substr(0, variable.first.size() + 1) == variable.first + "=";
      });
      if (!replaced) env.emplace_back(text);
    }
    for (const auto& [name, place] : own) env.push_back(name + "=" + place.string());
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned =
        posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = -1;
      return Fail("cannot run pulseaudio (scripts/bootstrap test installs it): " +
                  std::string(std::strerror(spawned)));
    }
    for (int i = 0; i < 200; ++i) {
      if (std::filesystem::exists(socket_)) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return Fail("pulseaudio ended at once; its log is " + log);
      }
      std::this_thread::sleep_for(milliseconds(50));
    }
    return Fail("pulseaudio made no socket in 10 s; its log is " + log);
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
      folder_.clear();
    }
  }

  ~NullSinkServer() { Stop(); }

  std::string address() const { return "unix:" + socket_.string(); }

 private:
  bool Fail(const std::string& why) {
    std::fprintf(stderr, "null sink: %s\n", why.c_str());
    return false;
  }

  pid_t pid_ = -1;
  std::filesystem::path folder_;
  std::filesystem::path socket_;
};

// The streams the server plays now, as pactl lists them.
QStringList SinkInputs() {
  QProcess pactl;
  pactl.start("pactl", {"list", "short", "sink-inputs"});
  if (!pactl.waitForFinished(10000)) return {"<pactl did not answer>"};
  return QString::fromUtf8(pactl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

class NullSinkTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    folder_.CopyDefaultData();
    QTRY_VERIFY(!QMediaDevices::defaultAudioOutput().isNull());
  }

  void everyCueLoadsAndPlaysToItsEnd_data() {
    QTest::addColumn<int>("cue_number");
    for (Cue cue : besedka::kAllCues) {
      QTest::newRow(std::string(besedka::CueFile(cue)).c_str()) << static_cast<int>(cue);
    }
  }
  void everyCueLoadsAndPlaysToItsEnd() {
    QFETCH(int, cue_number);
    const auto cue = static_cast<Cue>(cue_number);
    SoundCues cues{WorkFolder(folder_.path())};
    QVERIFY(!cues.silent());
    QSoundEffect* effect = cues.effect(cue);
    QVERIFY(effect != nullptr);
    QTRY_COMPARE(effect->status(), QSoundEffect::Ready);

    cues.Play(cue);
    QVERIFY(effect->isPlaying());
    // It ends by itself once the server has taken the whole sound.
    QTRY_VERIFY_WITH_TIMEOUT(!effect->isPlaying(), int(cues.duration(cue).count()) + 5000);
    QCOMPARE(effect->status(), QSoundEffect::Ready);
  }

  void theSoundReachesTheServer() {
    SoundCues cues{WorkFolder(folder_.path())};
    QSoundEffect* effect = cues.effect(Cue::kClose);
    QTRY_COMPARE(effect->status(), QSoundEffect::Ready);
    cues.Play(Cue::kClose);
    QTRY_COMPARE(SinkInputs().size(), 1);
  }

  void aRequestWhileTheCueSoundsLetsItSoundOnAndOneAfterItsLengthStartsAgain() {
    milliseconds now{1000};
    SoundCues cues{WorkFolder(folder_.path()), [&] { return now; }};
    QSoundEffect* effect = cues.effect(Cue::kClose);
    QTRY_COMPARE(effect->status(), QSoundEffect::Ready);
    const milliseconds length = cues.duration(Cue::kClose);
    QSignalSpy changes(effect, &QSoundEffect::playingChanged);

    cues.Play(Cue::kClose);
    QCOMPARE(changes.count(), 1);
    now += length - milliseconds(1);
    cues.Play(Cue::kClose);
    QCOMPARE(changes.count(), 1);  // sounds on, not started over
    QVERIFY(effect->isPlaying());

    // By its length it has ended, whatever the player says: it starts again from the start.
    now += milliseconds(1);
    cues.Play(Cue::kClose);
    QCOMPARE(changes.count(), 3);  // stopped and started
    QVERIFY(effect->isPlaying());

    // And after it really ended.
    QTRY_VERIFY_WITH_TIMEOUT(!effect->isPlaying(), int(length.count()) + 5000);
    now += length;
    cues.Play(Cue::kClose);
    QVERIFY(effect->isPlaying());
  }

 private:
  TempFolder folder_;
};

int main(int argc, char** argv) {
  NullSinkServer server;
  if (!server.Start()) return 1;
  setenv("PULSE_SERVER", server.address().c_str(), 1);
  int status = 0;
  {
    QApplication application(argc, argv);
    NullSinkTest test;
    status = QTest::qExec(&test, argc, argv);
  }
  server.Stop();
  return status;
}

#include "sound_null_sink_test.moc"
