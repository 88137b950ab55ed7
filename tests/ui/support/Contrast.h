// Reading colours off a grabbed window: the contrast of two colours (the accessibility
// guidelines' ratio, 1 to 21), the colour most of a region shows, and the pixel of a region that
// stands out most against a given colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace besedka::testing {

double Contrast(const QColor& a, const QColor& b);

// The colour most pixels of `region` have (the ground a text is drawn on).
QColor MostCommon(const QImage& image, const QRect& region);

// The pixel of `region` with the highest contrast against `ground`.
QColor StandsOutMost(const QImage& image, const QRect& region, const QColor& ground);

// The pixel of `region` with the lowest contrast against `color`.
QColor StandsOutLeast(const QImage& image, const QRect& region, const QColor& color);

}  // namespace besedka::testing
