// Qt's own texts, once the program's start-up has loaded Qt's Russian catalogue: the colour
// dialog, the message boxes' buttons and the input line's context menu speak Russian.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "ui/QtTranslations.h"

namespace {

QStringList ButtonTexts(const QWidget& widget) {
  QStringList texts;
  for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
    if (!button->text().isEmpty()) texts << button->text();
  }
  return texts;
}

// Whether any text holds a word Qt writes in English, as its untranslated texts would.
bool AnyEnglish(const QStringList& texts) {
  for (const char* word : {"Cancel", "Pick", "Custom", "Copy", "Select", "Undo", "Paste"}) {
    for (const QString& text : texts) {
      if (text.contains(QLatin1String(word))) return true;
    }
  }
  return false;
}

}  // namespace

class QtTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(besedka::InstallRussianQtTexts(*qApp)); }

  void colourDialogSpeaksRussian() {
    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const QStringList buttons = ButtonTexts(dialog);
    QVERIFY2(buttons.contains(QStringLiteral("Отмена")), qPrintable(buttons.join(" | ")));
    QVERIFY2(!AnyEnglish(buttons), qPrintable(buttons.join(" | ")));
    QVERIFY2(!dialog.windowTitle().contains(QLatin1String("Color")),
             qPrintable(dialog.windowTitle()));
  }

  void messageBoxButtonsSpeakRussian() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Вопрос"), QStringLiteral("Да?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
  }

  void inputLineContextMenuSpeaksRussian() {
    QLineEdit line(QStringLiteral("текст"));
    const std::unique_ptr<QMenu> menu(line.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts << action->text();
    }
    QVERIFY2(!texts.isEmpty() && !AnyEnglish(texts), qPrintable(texts.join(" | ")));
  }
};

QTEST_MAIN(QtTextsTest)
#include "qt_texts_test.moc"
