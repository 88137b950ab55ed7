// The framed panel the windows lay their controls on (a tab control without tabs).
#pragma once

#include <QRect>

class QFrame;
class QWidget;

namespace besedka {

// A raised panel named `name` at `geometry` in `parent`.
QFrame* MakePanel(QWidget* parent, const char* name, QRect geometry);

}  // namespace besedka
