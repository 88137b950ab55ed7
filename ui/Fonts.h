// The window font. The design's "MS Sans Serif" is a Windows font; on this system it falls back
// to a sans font with Cyrillic letters that the machine has (DejaVu Sans first).
#pragma once

#include <QFont>

namespace besedka {

inline constexpr const char* kWindowFontName = "MS Sans Serif";
inline constexpr int kWindowFontPoints = 8;

// Registers the fallback for the Windows font name; the main window does it when it is created.
void InstallFontFallbacks();

// "MS Sans Serif", 8 points, regular.
QFont WindowFont();

}  // namespace besedka
