// The named colours of the design the windows share (clBlack, clSilver, clYellow, clWhite,
// clGray), and the crossing between Qt's colours and the core's.
#pragma once

#include <QColor>
#include <cstdint>

#include "appearance/LineLook.h"

namespace besedka {

inline const QColor kBlack(0, 0, 0);
inline const QColor kSilver(192, 192, 192);
inline const QColor kYellow(255, 255, 0);
inline const QColor kWhite(255, 255, 255);
inline const QColor kGray(128, 128, 128);

inline Rgb RgbOf(const QColor& color) {
  return Rgb{static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
             static_cast<std::uint8_t>(color.blue())};
}

inline QColor QColorOf(const Rgb& color) { return QColor(color.red, color.green, color.blue); }

}  // namespace besedka
