// The named colours of the design the windows share (clBlack, clSilver, clYellow).
#pragma once

#include <QColor>

namespace besedka {

inline const QColor kBlack(0, 0, 0);
inline const QColor kSilver(192, 192, 192);
inline const QColor kYellow(255, 255, 0);

}  // namespace besedka
