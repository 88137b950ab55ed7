// Where the main window's controls stand, in its client area: the layout for the screen of
// 800 x 600 the window was made for, and the one the full-screen command gives them. Building the
// window and switching full screen on and off both place the controls from here.
#pragma once

#include <QRect>
#include <QSize>

namespace besedka {

struct Form1Geometry {
  QRect tab_control1;   // the dialogue view's panel, relative to the client area
  QRect rich_edit1;     // the dialogue view, relative to its panel
  QRect tab_control2;   // the input panel, relative to the client area
  QRect edit1;          // the input line and the three buttons, relative to the input panel
  QRect speed_button2;  // undo
  QRect speed_button3;  // layout
  QRect speed_button1;  // send
};

// The normal client area is fixed; in full screen it takes what the screen gives.
inline constexpr QSize kForm1ClientSize(587, 342);

// The dialogue view's panel is one pixel wider than the client area, and the two panels overlap
// by one pixel row.
inline constexpr Form1Geometry kNormalGeometry{
    .tab_control1 = {0, 0, 588, 313},
    .rich_edit1 = {3, 5, 581, 305},
    .tab_control2 = {0, 312, 585, 30},
    .edit1 = {3, 5, 422, 21},
    .speed_button2 = {426, 5, 27, 22},
    .speed_button3 = {453, 5, 43, 22},
    .speed_button1 = {496, 5, 86, 22},
};

inline constexpr Form1Geometry kFullScreenGeometry{
    .tab_control1 = {0, 0, 799, 507},
    .rich_edit1 = {3, 5, 793, 499},
    .tab_control2 = {0, 507, 799, 30},
    .edit1 = {3, 5, 635, 21},
    .speed_button2 = {640, 5, 27, 22},
    .speed_button3 = {667, 5, 43, 22},
    .speed_button1 = {710, 5, 86, 22},
};

}  // namespace besedka
