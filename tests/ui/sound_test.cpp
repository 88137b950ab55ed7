// The sound cues: which cue each action of the window asks for, and no other; the check of the
// cue files that stops the start-up on a missing or unplayable one, naming it; and a machine
// without an audio output, where the cues stay silent and say so once. These tests see no audio
// output whatever the machine has (the real playback is sound_null_sink_test's).
#include <unistd.h>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "io/FileError.h"
#include "text/Cp1251.h"
#include "ui/SoundCues.h"
#include "ui/WavFile.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::Cue;
using besedka::LineLook;
using besedka::SoundCues;
using besedka::TForm1;
using besedka::WorkFolder;
using besedka::testing::Edit1;
using besedka::testing::TempFolder;
using besedka::testing::Timer2;
using besedka::testing::Timer7;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;

using Step = std::function<void(TForm1&)>;
// Both macros stand at global scope, ahead of the first table that uses them, because they
// specialise a Qt template; they let addColumn and QFETCH carry functions and cue lists.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(std::vector<Cue>)

namespace {

// --- WAV files made to measure -----------------------------------------------------------------

QByteArray Le16(int value) {
  // Puts the low byte first and drops anything above 16 bits, so 0xFFFE becomes FE FF on any
  // machine.
  QByteArray bytes(2, '\0');
  bytes[0] = static_cast<char>(value & 0xFF);
  bytes[1] = static_cast<char>((value >> 8) & 0xFF);
  return bytes;
}

// The same low-byte-first order over four bytes: 22050, which is 0x5622, becomes 22 56 00 00. The
// unsigned parameter keeps the shifts well defined for large sizes.
QByteArray Le32(quint32 value) {
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A negative `declared` writes the body's true size; any other value goes into the size field as
// given, which lets a row claim more data than it holds. The pad byte after an odd body is not
// counted: a body of 7 bytes declares 7 and takes 8 + 7 + 1 = 16 bytes.
QByteArray Chunk(const char* id, const QByteArray& body, qint64 declared = -1) {
  QByteArray chunk = QByteArray(id, 4) + Le32(declared < 0 ? body.size() : declared) + body;
  if (body.size() % 2 == 1) chunk += '\0';
  return chunk;
}

// The defaults describe 16-bit mono PCM at 22050 Hz, that is 44100 bytes a second, so 4410 data
// bytes last 100 ms. Rows change only the field they are about.
struct Format {
  int tag = 1;
  int channels = 1;
  int rate = 22050;
  int bits = 16;
  int block_align = -1;  // channels * bits / 8 unless given
};

// The byte rate is worked out from the same block size that is written, so a forced block size of
// 4 gives 22050 * 4 = 88200 and disagrees with the channels and bits alone, which call for 1 * 16
// / 8 = 2.
QByteArray FmtChunk(const Format& f) {
  const int align = f.block_align >= 0 ? f.block_align : f.channels * f.bits / 8;
  QByteArray body = Le16(f.tag) + Le16(f.channels) + Le32(f.rate) + Le32(f.rate * align) +
                    Le16(align) + Le16(f.bits);
  return Chunk("fmt ", body);
}

// An extensible header naming its samples by GUID: sub_tag 1 is PCM, 3 floating point.
QByteArray ExtensibleFmtChunk(int channels, int rate, int bits, int sub_tag) {
  const int align = channels * bits / 8;
  const char tail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
  // The 22 counts the extension bytes that follow it: 2 for the valid bits, 4 for the channel
  // mask, and 16 for the GUID, made of the two-byte sub_tag and the tail. The tail's length is
  // passed by hand because its zero bytes would end an ordinary C string at once.
  QByteArray body = Le16(0xFFFE) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) +
                    Le16(bits) + Le16(22) + Le16(bits) + Le32(channels == 2 ? 3 : 4) +
                    Le16(sub_tag) + QByteArray(tail, 14);
  return Chunk("fmt ", body);
}

// The size field leaves out the 8 bytes before the form but counts the form itself, hence the 4.
// With 4410 data bytes the chunks take 24 + 4418 = 4442, the field says 4446 and the file has 4454
// bytes.
QByteArray Riff(const QByteArray& chunks, const char* form = "WAVE") {
  return "RIFF" + Le32(4 + chunks.size()) + QByteArray(form, 4) + chunks;
}

QByteArray Silence(int bytes) { return QByteArray(bytes, '\0'); }

// With 0 data bytes the data chunk is still there, declaring a size of zero; a file with no data
// chunk at all has to be built with Riff.
QByteArray PlainWav(const Format& format, int data_bytes) {
  return Riff(FmtChunk(format) + Chunk("data", Silence(data_bytes)));
}

// --- Fixtures ----------------------------------------------------------------------------------

std::string CueName(Cue cue) { return std::string(besedka::CueFile(cue)); }

std::filesystem::path CuePath(const TempFolder& folder, Cue cue) {
  return WorkFolder(folder.path()).Resolve(besedka::CueFile(cue));
}

// Everything written to stderr while it lives.
class StderrCapture {
 public:
  // The redirection is done on descriptor 2, so it also catches text that does not go through the
  // C stream. The flush comes first, or text still buffered from before would land in the capture.
  StderrCapture() {
    std::fflush(stderr);
    saved_ = dup(2);
    file_ = std::tmpfile();
    dup2(fileno(file_), 2);
  }
  // Puts stderr back when a test leaves before calling Take, for instance through an exception. A
  // null file_ means Take has already done it.
  ~StderrCapture() {
    if (file_) Take();
  }
  // Call it once at most: it ends the capture, closes both the saved descriptor and the file, and
  // later writes go to the real stderr again.
  std::string Take() {
    // Flushed while descriptor 2 still leads to the file; after the dup2 below, buffered text
    // would go to the real stderr and be lost to the test.
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::string text;
    // The duplicated descriptor shares its position with file_, which therefore stands at the end
    // of what was written.
    std::rewind(file_);
    // `c` is an int so that a byte of 0xFF in the text is not taken for EOF.
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    std::fclose(file_);
    file_ = nullptr;
    return text;
  }

 private:
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

// Runs OpenSoundCuesForStartUp, answering its modal box; the box's text lands in `shown`.
std::unique_ptr<SoundCues> StartUpAnsweringTheBox(const TempFolder& folder, QStringList& shown) {
  // The box blocks the call below in an event loop of its own, so the answer has to come from a
  // timer started beforehand. When no box opens, `shown` simply stays as it was.
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box || !box->isVisible()) continue;
      shown << box->windowTitle() + ": " + box->text();
      // Closing the box hides it and ends its loop, so a later tick passes over it and its text is
      // noted once.
      box->done(QMessageBox::Ok);
    }
  });
  answer.start();
  return besedka::OpenSoundCuesForStartUp(WorkFolder(folder.path()));
}

}  // namespace

// Every test builds its own window or folder, so rows share no files and can be run singly. The
// one thing in common is the environment set in initTestCase.
class SoundTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs this before the other tests, so the address is in place before any of them creates
  // cues and looks for an output.
  void initTestCase() {
    // No audio output here, whatever the machine has.
    qputenv("PULSE_SERVER", "unix:/nonexistent/besedka-sound-test");
  }

  // --- Which cue each action asks for ----------------------------------------------------------

  void everyActionAsksForItsCuesAndNoOther_data() {
    // Each row is two steps: cues asked for during `prepare` are thrown away, and those during
    // `act` must equal `expected` in order and number.
    QTest::addColumn<Step>("prepare");
    QTest::addColumn<Step>("act");
    QTest::addColumn<std::vector<Cue>>("expected");
    const Step nothing = [](TForm1&) {};
    // The lambdas here and below are wrapped in Step because QTest checks each value's type
    // against its column, and a bare lambda has a type of its own.
    const auto typed = [](const char* text) {
      return Step([text](TForm1& form) { TypeText(Edit1(form), QString::fromUtf8(text)); });
    };
    // Calls the timer's handler directly, so a row gets an exact number of ticks without waiting
    // for real time.
    const auto ticks = [](void (TForm1::*tick)(), int count) {
      return Step([tick, count](TForm1& form) {
        for (int i = 0; i < count; ++i) (form.*tick)();
      });
    };
    using V = std::vector<Cue>;

    QTest::newRow("a keystroke") << nothing << typed("д") << V{Cue::kKeyboard};
    QTest::newRow("a turn: its two cues, then the cleared input")
        << typed("привет") << Step([](TForm1& f) { f.SpeedButton1Click(); })
        << V{Cue::kUserLine, Cue::kReply, Cue::kKeyboard};
    QTest::newRow("the layout button: its cue, then the rewritten input")
        << typed("ghbdtn") << Step([](TForm1& f) { f.SpeedButton3Click(); })
        << V{Cue::kLayout, Cue::kKeyboard};
    QTest::newRow("the shake") << nothing << ticks(&TForm1::Timer7Timer, 1) << V{Cue::kShake};
    // The shake's tick is called by hand because the test stops Timer7; clicking alone would give
    // only the cue of the cleared input.
    QTest::newRow("new dialogue: the cleared input, then its shake")
        << typed("да") << Step([](TForm1& f) {
             f.N2Click();
             f.Timer7Timer();
           })
        << V{Cue::kKeyboard, Cue::kShake};
    // A line is put into the view first, so that the undo has something to take back.
    QTest::newRow("undo: its shake")
        << Step([](TForm1& f) { f.AppendToView("x", LineLook{}); }) << Step([](TForm1& f) {
             f.SpeedButton2Click();
             f.Timer7Timer();
           })
        << V{Cue::kShake};
    // The 89 ticks of `prepare` bring the window to the edge, and the 90th, in `act`, makes the
    // remark. The next row shows that a first tick asks for nothing.
    QTest::newRow("an idle remark")
        << ticks(&TForm1::Timer2Timer, 89) << ticks(&TForm1::Timer2Timer, 1) << V{Cue::kReply};
    QTest::newRow("a silent idle tick") << nothing << ticks(&TForm1::Timer2Timer, 1) << V{};
    QTest::newRow("closing ticks 1 to 9") << nothing << ticks(&TForm1::Timer4Timer, 9) << V{};
    // The round brackets make three copies of kClose. Ticks 1 to 9 are silent by the row above, so
    // the three cues belong to ticks 10 to 12.
    QTest::newRow("closing ticks 1 to 12")
        << nothing << ticks(&TForm1::Timer4Timer, 12) << V(3, Cue::kClose);
    QTest::newRow("the input guard clearing the line")
        << typed("да^") << ticks(&TForm1::Timer5Timer, 3) << V{Cue::kKeyboard};
    // The same guard that clears the line in the row above finds nothing to clear in this text, so
    // it causes no keyboard cue.
    QTest::newRow("the loading step, the poller and the guard")
        << typed("да") << Step([](TForm1& f) {
             f.Timer3Timer();
             f.Timer1Timer();
             f.Timer5Timer();
           })
        << V{};
    QTest::newRow("the mode switch both ways") << nothing << Step([](TForm1& f) {
      f.Cpu31Click();
      f.CpuUser1Click();
    }) << V{};
    QTest::newRow("restoring the defaults")
        << nothing << Step([](TForm1& f) { f.N13Click(); }) << V{};
    QTest::newRow("the exit command") << nothing << Step([](TForm1& f) { f.N4Click(); }) << V{};
  }
  void everyActionAsksForItsCuesAndNoOther() {
    QFETCH(Step, prepare);
    QFETCH(Step, act);
    QFETCH(std::vector<Cue>, expected);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    // Left running, these two could tick during a step that lets events through and add a remark's
    // or a shake's cue to the list.
    for (QTimer* timer : {Timer2(form), Timer7(form)}) timer->stop();
    prepare(form);
    // Drops what creation and `prepare` asked for; the order of these three lines is what limits
    // the check to `act`.
    fixture.cues().played.clear();
    act(form);
    QCOMPARE(fixture.cues().played, expected);
  }

  // --- The cue files ---------------------------------------------------------------------------

  void cueFileThatCannotBePlayedIsNamed_data() {
    // `pcm_wav_problem` picks both the message and the exception type expected: true for a file
    // that can be read but not played, false for one that cannot be opened as a file.
    QTest::addColumn<int>("cue");
    QTest::addColumn<QByteArray>("content");  // written in the cue's place unless "missing"
    QTest::addColumn<QString>("kind");        // "missing", "folder" or "content"
    QTest::addColumn<bool>("pcm_wav_problem");
    const QByteArray none;
    Format float_samples;
    float_samples.tag = 3;
    float_samples.bits = 32;
    Format bits24;
    bits24.bits = 24;
    Format bad_align;
    bad_align.block_align = 4;
    // Returns the row itself, so the remaining three columns can be chained on after the cue.
    const auto row = [](const char* name, Cue cue) -> QTestData& {
      return QTest::newRow(name) << static_cast<int>(cue);
    };
    row("KeyBoard.wav missing", Cue::kKeyboard) << none << "missing" << false;
    row("Close.wav a folder", Cue::kClose) << none << "folder" << false;
    // The empty content is the same value as `none`; the kind "content" is what makes the test
    // write a file of zero bytes here.
    row("Button3.wav empty", Cue::kUserLine) << QByteArray() << "content" << true;
    row("Button2.wav text", Cue::kLayout) << QByteArray("not a sound\r\n") << "content" << true;
    row("Button1.wav an AVI", Cue::kShake)
        << Riff(FmtChunk({}) + Chunk("data", Silence(64)), "AVI ") << "content" << true;
    row("CpuSound.wav floating point samples", Cue::kReply)
        << PlainWav(float_samples, 64) << "content" << true;
    // 66 bytes are 22 whole samples of 3 bytes, so the sample size is the only thing wrong with
    // this file.
    row("Close.wav 24-bit samples", Cue::kClose) << PlainWav(bits24, 66) << "content" << true;
    row("KeyBoard.wav no sound data", Cue::kKeyboard) << Riff(FmtChunk({})) << "content" << true;
    row("Button3.wav empty sound data", Cue::kUserLine) << PlainWav({}, 0) << "content" << true;
    // The chunk declares 4410 bytes and brings 100, while the outer RIFF size matches the bytes
    // really there.
    row("Button2.wav sound data cut short", Cue::kLayout)
        << Riff(FmtChunk({}) + Chunk("data", Silence(100), 4410)) << "content" << true;
    row("Button1.wav sound data before its format", Cue::kShake)
        << Riff(Chunk("data", Silence(64)) + FmtChunk({})) << "content" << true;
    row("CpuSound.wav a block size that does not fit", Cue::kReply)
        << PlainWav(bad_align, 64) << "content" << true;
    row("Close.wav extensible floating point", Cue::kClose)
        << Riff(ExtensibleFmtChunk(2, 44100, 32, 3) + Chunk("data", Silence(64))) << "content"
        << true;
    // 30 bytes hold the 12 of the RIFF header, the 8 of the chunk header and only 10 of the
    // format's 16.
    row("KeyBoard.wav a cut header", Cue::kKeyboard)
        << PlainWav({}, 64).left(30) << "content" << true;
  }
  void cueFileThatCannotBePlayedIsNamed() {
    QFETCH(int, cue);
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(bool, pcm_wav_problem);
    TempFolder folder;
    folder.CopyDefaultData();
    const auto path = CuePath(folder, static_cast<Cue>(cue));
    // The shipped cue has to go first: "missing" needs no more than this, and a folder cannot be
    // created where a file of that name stands.
    std::filesystem::remove(path);
    if (kind == "folder") std::filesystem::create_directory(path);
    if (kind == "content")
      folder.WriteBytes("Sound/" + path.filename().string(), content.toStdString());
    const std::string expected = "Cannot open file " + path.string() +
                                 (pcm_wav_problem    ? ": not a PCM WAV sound"
                                  : kind == "folder" ? ": is a directory"
                                                     : ": no such file or directory");

    // FileError is caught first, so the second handler sees only other runtime errors. Each
    // handler checks the flag, so the right text in the wrong exception type still fails.
    try {
      SoundCues cues{WorkFolder(folder.path())};
      QFAIL("the cues opened");
    } catch (const besedka::FileError& error) {
      QVERIFY(!pcm_wav_problem);
      QCOMPARE(std::string(error.what()), expected);
      QCOMPARE(error.path(), path);
    } catch (const std::runtime_error& error) {
      QVERIFY(pcm_wav_problem);
      QCOMPARE(std::string(error.what()), expected);
    }
  }

  void headersThatArePlayable_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("milliseconds");
    Format stereo8;
    stereo8.channels = 2;
    stereo8.rate = 8000;
    stereo8.bits = 8;
    Format mono32;
    mono32.rate = 48000;
    mono32.bits = 32;
    // The durations are data bytes over bytes a second: 4410 / 44100 here, 1600 / 16000 and 19200
    // / 192000 in the next two rows, each 100 ms.
    QTest::newRow("16-bit mono") << PlainWav({}, 4410) << 1 << 22050 << 16 << 100;
    QTest::newRow("8-bit stereo") << PlainWav(stereo8, 1600) << 2 << 8000 << 8 << 100;
    QTest::newRow("32-bit mono") << PlainWav(mono32, 19200) << 1 << 48000 << 32 << 100;
    QTest::newRow("extensible PCM")
        << Riff(ExtensibleFmtChunk(2, 44100, 16, 1) + Chunk("data", Silence(17640))) << 2 << 44100
        << 16 << 100;
    // The LIST body has 7 bytes and a pad byte. A reader that skipped 7 instead of 8 would look
    // for the format one byte too early and miss it.
    QTest::newRow("an odd-sized chunk before the data, padded")
        << Riff(Chunk("LIST", QByteArray("INFOabc")) + FmtChunk({}) + Chunk("data", Silence(8820)))
        << 1 << 22050 << 16 << 200;
    // One sample lasts 1 / 22050 s, about 0.045 ms, which would be 0 in whole milliseconds.
    QTest::newRow("one sample: at least a millisecond") << PlainWav({}, 2) << 1 << 22050 << 16 << 1;
  }
  // Calls the header reader directly on a single file, without cues or an audio output.
  void headersThatArePlayable() {
    QFETCH(QByteArray, content);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, bits);
    QFETCH(int, milliseconds);
    TempFolder folder;
    folder.WriteBytes("cue.wav", content.toStdString());
    const besedka::WavSound sound = besedka::ReadWavSound(folder / "cue.wav");
    QCOMPARE(sound.channels, channels);
    QCOMPARE(sound.sample_rate, rate);
    QCOMPARE(sound.bits, bits);
    QCOMPARE(sound.duration.count(), qint64(milliseconds));
  }

  // --- Start-up --------------------------------------------------------------------------------

  void startUpStopsOnACueThatCannotBeOpened_data() {
    QTest::addColumn<QString>("cue");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "Close.wav" << QByteArray() << ": no such file or directory";
    QTest::newRow("not a sound") << "Button1.wav" << QByteArray("\x01\x02garbage", 9)
                                 << ": not a PCM WAV sound";
  }
  // A failed start-up shows in three places that must agree: no cues are returned, the box carries
  // the message under its title, and stderr gets it once with the program's name in front. Empty
  // content stands for no file at all.
  void startUpStopsOnACueThatCannotBeOpened() {
    QFETCH(QString, cue);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    TempFolder folder;
    folder.CopyDefaultData();
    const auto path = folder / ("Sound/" + cue.toStdString());
    std::filesystem::remove(path);
    if (!content.isEmpty()) folder.WriteBytes("Sound/" + cue.toStdString(), content.toStdString());
    const QString message = "Cannot open file " + QString::fromStdString(path.string()) + reason;

    QStringList shown;
    StderrCapture capture;
    const std::unique_ptr<SoundCues> cues = StartUpAnsweringTheBox(folder, shown);
    // Taken before the checks, so stderr is back in place when one of them fails.
    const std::string told = capture.Take();

    QVERIFY(cues == nullptr);
    QCOMPARE(shown, QStringList{"Ошибка: " + message});
    QCOMPARE(QString::fromStdString(told), "besedka: " + message + "\n");
  }

  void withoutAnAudioOutputTheCuesAreSilentAndSaySoOnce() {
    TempFolder folder;
    folder.CopyDefaultData();
    // Starts before the cues are created, so the notice is counted whether it is written at
    // creation or at the first Play.
    StderrCapture capture;
    SoundCues cues{WorkFolder(folder.path())};
    // Two rounds over every cue, so a notice repeated per cue or per request would make the
    // captured text longer than the one line expected.
    for (int round = 0; round < 2; ++round) {
      for (Cue cue : besedka::kAllCues) cues.Play(cue);
    }
    const std::string told = capture.Take();

    QVERIFY(cues.silent());
    for (Cue cue : besedka::kAllCues) {
      QVERIFY2(cues.effect(cue) == nullptr, CueName(cue).c_str());
      // The lengths still come from the files.
      QCOMPARE(cues.duration(cue), besedka::ReadWavSound(CuePath(folder, cue)).duration);
    }
    QCOMPARE(told, std::string("besedka: no audio output; the sound cues stay silent\n"));
  }
};

// The moc file included below has to come after the class, since a Q_OBJECT class defined in a
// .cpp gets its generated code there.
QTEST_MAIN(SoundTest)
#include "sound_test.moc"
