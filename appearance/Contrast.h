// How readable one colour is on another, by the relative luminance and contrast ratio of the web
// accessibility guidelines (1:1 for equal colours up to 21:1 for black on white), and the grey a
// greyed caption is drawn in so that it stays readable on whatever colour the user gave the
// window.
#pragma once

#include "appearance/LineLook.h"

namespace besedka {

// 0 for black up to 1 for white.
double RelativeLuminance(Rgb color);

// At least 1; the same whichever colour is given first.
double ContrastRatio(Rgb a, Rgb b);

// The grey closest to `preferred` (a grey) whose contrast with `background` is at least `ratio`,
// looked for towards black and towards white; the one of black and white with the higher
// contrast when no grey reaches it.
Rgb ReadableGrey(Rgb preferred, Rgb background, double ratio);

}  // namespace besedka
