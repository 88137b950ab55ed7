/*
 * Measures colours in a grabbed image by walking the pixels of a region, clipped to the image. The
 * two StandsOut functions share one scan and differ only in the comparison they hand it, while
 * MostCommon tallies the pixels.
 */
#include "ui/support/Contrast.h"

#include <QHash>

#include "appearance/Contrast.h"
#include "ui/Colors.h"

namespace besedka::testing {
namespace {

template <class Better>
QColor Extreme(const QImage& image, const QRect& region, const QColor& against, Better better) {
  QColor found;
  double found_ratio = 0;
  // A region wholly outside the image leaves nothing to scan, and the result is then an invalid
  // QColor.
  const QRect inside = region & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      const double ratio = Contrast(pixel, against);
      // The first pixel is taken whatever its ratio; among equal ratios the earliest, row by row,
      // stays when the comparison is strict.
      if (!found.isValid() || better(ratio, found_ratio)) {
        found = pixel;
        found_ratio = ratio;
      }
    }
  }
  return found;
}

}  // namespace

double Contrast(const QColor& a, const QColor& b) { return ContrastRatio(RgbOf(a), RgbOf(b)); }

QColor MostCommon(const QImage& image, const QRect& region) {
  QHash<QRgb, int> counts;
  const QRect inside = region & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    // Forcing the alpha byte to 255 counts pixels that differ only in alpha as one colour.
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000];
  }
  // With no pixels counted this zero comes back as opaque black, not as an invalid colour.
  QRgb most = 0;
  int most_count = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most_count) {
      most = it.key();
      most_count = it.value();
    }
  }
  return QColor::fromRgb(most);
}

QColor StandsOutMost(const QImage& image, const QRect& region, const QColor& ground) {
  return Extreme(image, region, ground, [](double a, double b) { return a > b; });
}

QColor StandsOutLeast(const QImage& image, const QRect& region, const QColor& color) {
  return Extreme(image, region, color, [](double a, double b) { return a < b; });
}

}  // namespace besedka::testing
