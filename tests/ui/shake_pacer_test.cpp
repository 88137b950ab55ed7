// The shake's pacing on a clock of the test's own: every move waits for its slot, counted from
// the first move, so a whole shake of 125 to 250 moves lasts 0.25 to 0.6 s, and a move that came
// late does not push the later ones back.
#include <QTest>
#include <chrono>
#include <vector>

#include "appearance/WindowEffects.h"
#include "ui/ShakePacer.h"

using besedka::ShakePacer;
using namespace std::chrono_literals;

namespace {

// A clock that stands still until the pacer waits, then stands at the end of the wait, plus any
// delay a test adds (a slow display).
struct FakeClock {
  ShakePacer::TimePoint now{};
  std::vector<ShakePacer::TimePoint> waits;

  ShakePacer::Timing Timing() {
    return {[this] { return now; },
            [this](ShakePacer::TimePoint until) {
              waits.push_back(until);
              if (until > now) now = until;
            }};
  }
};

}  // namespace

class ShakePacerTest : public QObject {
  Q_OBJECT

 private slots:
  void aWholeShakeLastsAQuarterToAboutHalfASecond_data() {
    QTest::addColumn<int>("moves");
    QTest::newRow("the fewest moves") << 125;
    QTest::newRow("the most moves") << 250;
  }
  void aWholeShakeLastsAQuarterToAboutHalfASecond() {
    QFETCH(int, moves);
    FakeClock clock;
    clock.now += 5s;
    const ShakePacer::TimePoint start = clock.now;
    ShakePacer pacer(clock.Timing());
    for (int move = 0; move < moves; ++move) pacer.Hold(move);

    QCOMPARE(clock.waits.size(), size_t(moves));
    for (int move = 0; move < moves; ++move) {
      QCOMPARE(clock.waits[move] - start, (move + 1) * besedka::kShakeMoveTime);
    }
    QVERIFY(clock.now - start >= 250ms);
    QVERIFY(clock.now - start <= 600ms);
  }

  void aLateMoveIsCaughtUpAndTheNextShakeStartsAfresh() {
    FakeClock clock;
    ShakePacer pacer(clock.Timing());
    pacer.Hold(0);
    clock.now += 10ms;  // the display took long over the second move
    pacer.Hold(1);
    pacer.Hold(2);
    QCOMPARE(clock.waits[2] - clock.waits[0], 2 * besedka::kShakeMoveTime);

    clock.now += 1s;
    const ShakePacer::TimePoint next_start = clock.now;
    pacer.Hold(0);
    QCOMPARE(clock.waits.back() - next_start, besedka::kShakeMoveTime);
  }
};

QTEST_MAIN(ShakePacerTest)
#include "shake_pacer_test.moc"
