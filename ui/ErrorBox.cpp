/*
 * Writes each failure to stderr at once and leaves the box to the event loop, so the caller goes
 * on without waiting for the user.
 */
#include "ui/ErrorBox.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <cstdio>

namespace besedka {
namespace {

void LogToStderr(const QString& message) {
  std::fprintf(stderr, "besedka: %s\n", message.toUtf8().constData());
  std::fflush(stderr);
}

void OpenBoxLater(QWidget* parent, const QString& message) {
  QPointer<QWidget> owner(parent);
  QMetaObject::invokeMethod(
      parent,
      [owner, message] {
        // The parent may be destroyed between the queuing and this call; then no box opens.
        if (!owner) return;
        auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Ошибка"), message,
                                    QMessageBox::Ok, owner);
        box->setObjectName(kErrorBoxName);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns immediately, so the box must live on the heap and delete itself on
        // closing.
        box->open();
      },
      Qt::QueuedConnection);
}

}  // namespace

void ReportError(QWidget* parent, const QString& message) {
  LogToStderr(message);
  OpenBoxLater(parent, message);
}

void ReportError(QWidget* parent, FailureStreak& streak, const QString& message) {
  // The streak decides through Failed() whether this failure gets a box.
  ReportError(parent, streak.Failed(), message);
}

void ReportError(QWidget* parent, bool open_box, const QString& message) {
  LogToStderr(message);
  if (open_box) OpenBoxLater(parent, message);
}

}  // namespace besedka
