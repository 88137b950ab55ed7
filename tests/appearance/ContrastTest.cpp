// The contrast ratio against published values, and the readable grey on light, dark and middle
// backgrounds.
#include <gtest/gtest.h>

#include "appearance/Contrast.h"

namespace besedka {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

constexpr Rgb Grey(std::uint8_t level) { return Rgb{level, level, level}; }

TEST(ContrastTest, RatioMatchesPublishedValues) {
  struct Case {
    Rgb a, b;
    double ratio;
  };
  const Case cases[] = {
      {kBlack, kWhite, 21.0},
      {kWhite, kBlack, 21.0},      // either order
      {Grey(0x77), kWhite, 4.48},  // the lightest grey usually quoted as just short of 4.5
      {Grey(0x76), kWhite, 4.54},
      {Grey(0x80), Grey(0xC0), 2.17},  // the classic greyed caption on the classic face
      {Rgb{255, 255, 0}, Grey(0xEF), 1.07},
      {Rgb{0, 0, 255}, kWhite, 8.59},
      {Grey(0xC0), Grey(0xC0), 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005)
        << int(c.a.red) << "," << int(c.a.green) << "," << int(c.a.blue);
  }
}

TEST(ContrastTest, ReadableGreyIsTheNearestGreyThatReachesTheRatio) {
  struct Case {
    const char* what;
    Rgb background;
    double ratio;
    Rgb grey;
  };
  const Case cases[] = {
      {"already readable on black", kBlack, 3.0, Grey(0x80)},
      {"already readable on white", kWhite, 3.0, Grey(0x80)},
      {"darker on silver", Grey(0xC0), 3.0, Grey(0x69)},
      {"lighter on dark grey", Grey(0x54), 3.0, Grey(0xA3)},
      {"lighter on blue", Rgb{0, 0, 255}, 3.0, Grey(0x99)},
      {"the nearer way on a middle grey", Grey(0x76), 3.0, Grey(0xD2)},
      {"out of reach: the better of black and white", Grey(0x76), 7.0, kBlack},
  };
  for (const Case& c : cases) {
    const Rgb grey = ReadableGrey(Grey(0x80), c.background, c.ratio);
    EXPECT_EQ(grey, c.grey) << c.what << ": got " << int(grey.red);
    // 3:1 is always within reach of black or white; more need not be.
    if (c.ratio <= 4.5) {
      EXPECT_GE(ContrastRatio(grey, c.background), c.ratio) << c.what;
    }
  }
}

}  // namespace
}  // namespace besedka
