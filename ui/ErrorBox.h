// How the windows tell the user about a failure: a line on stderr and an error box with the
// message. The box opens once the running handler has ended, as an uncaught error's box would,
// and it does not hold up the event loop. A task that ticks passes its FailureStreak, so that a
// failure repeated tick after tick opens one box until a success ends the streak.
#pragma once

#include <QString>

#include "session/FailureStreak.h"

class QWidget;

namespace besedka {

inline constexpr const char* kErrorBoxName = "ErrorBox";

void ReportError(QWidget* parent, const QString& message);
void ReportError(QWidget* parent, FailureStreak& streak, const QString& message);
// The line on stderr always, the box only when `open_box` (a streak the core keeps has begun).
void ReportError(QWidget* parent, bool open_box, const QString& message);

}  // namespace besedka
