// The windows as assistive technology sees them: every shown control of every window named in
// Russian and described where it has a tooltip, the dialogue view read-only multi-line text, and
// each reply and idle remark told as a notification that shows anew, while the keyboard stays in
// the input line.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "text/Cp1251.h"
#include "ui/FontChooserDialog.h"
#include "ui/PhraseStoreWindow.h"
#include "ui/Pickers.h"
#include "ui/QtTranslations.h"
#include "ui/ReplyAnnouncer.h"
#include "ui/VoiceWindow.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::DialogColorPicker;
using besedka::FontChooserDialog;
using besedka::FontSizes;
using besedka::PhraseStoreWindow;
using besedka::ReplyAnnouncer;
using besedka::TForm1;
using besedka::VoiceSettings;
using besedka::VoiceWindow;
using besedka::testing::Edit1;
using besedka::testing::Find;
using besedka::testing::RichEdit1;
using besedka::testing::ViewLines;
using besedka::testing::WindowFixture;

namespace {

// Containers that only lay out others, and rows of data: none is a control to name.
bool IsNoControl(const QAccessibleInterface& node) {
  switch (node.role()) {
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::LayeredPane:
    case QAccessible::Cell:
    case QAccessible::ListItem:
    case QAccessible::Row:
      return true;
    case QAccessible::StaticText:
      return node.text(QAccessible::Name).trimmed().isEmpty();  // a label that shows nothing
    default:
      return false;
  }
}

// A name in Russian, its own or its label's: on Linux Qt names a combo box by its value and
// points to its label, which screen readers read with it.
bool HasRussianName(QAccessibleInterface& node) {
  static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
  if (node.text(QAccessible::Name).contains(cyrillic)) return true;
  for (const auto& [label, relation] : node.relations(QAccessible::Label)) {
    if (label->text(QAccessible::Name).contains(cyrillic)) return true;
  }
  return false;
}

// A tooltip is shown only to the mouse; the description is how a screen reader tells it.
bool LacksItsTooltipsDescription(QAccessibleInterface& node) {
  const auto* widget = qobject_cast<const QWidget*>(node.object());
  return widget != nullptr && !widget->toolTip().isEmpty() &&
         node.text(QAccessible::Description).isEmpty();
}

// "role 'name'" of every shown control under `node` without a name in Russian or without the
// description its tooltip asks for.
void CollectUnnamed(QAccessibleInterface* node, QStringList& unnamed) {
  if (node == nullptr || node->state().invisible) return;
  const QString name = node->text(QAccessible::Name);
  if (!IsNoControl(*node) && !HasRussianName(*node)) {
    unnamed << QStringLiteral("%1 '%2'").arg(int(node->role()), 0, 16).arg(name);
  }
  if (LacksItsTooltipsDescription(*node)) {
    unnamed << QStringLiteral("%1 '%2' undescribed").arg(int(node->role()), 0, 16).arg(name);
  }
  for (int i = 0; i < node->childCount(); ++i) CollectUnnamed(node->child(i), unnamed);
}

QStringList UnnamedControls(QWidget* window) {
  QStringList unnamed;
  CollectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
  return unnamed;
}

std::string Cp(const char* utf8) { return besedka::Utf8ToCp1251(utf8); }

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt's own texts in the colour dialog are Russian as in the program.
  void initTestCase() { QVERIFY(besedka::InstallRussianQtTexts(*qApp)); }

  // Each window as it shows when opened; the About window with its history shown too.
  void everyShownControlHasARussianName_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("Editor") << "editor";
    QTest::newRow("About, history shown") << "about";
    QTest::newRow("phrase store window") << "store";
    QTest::newRow("font picker") << "font";
    QTest::newRow("voice window") << "voice";
  }
  void everyShownControlHasARussianName() {
    QFETCH(QString, window);
    WindowFixture fixture;
    fixture.WriteBase("Words.Dat", {"Фразы Собеседника", "ПРИВЕТ.^Здравствуй.;", "_ЕЩЁ.^"});
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    QWidget* shown = &form;
    FontChooserDialog font_dialog(form.font(), FontSizes::kAny);
    // The engine's voices go by their own, English names: the list's name says what it holds.
    VoiceWindow voice_window({"Russian", "Russian+Alex"}, VoiceSettings{},
                             [](const VoiceSettings&) {});
    if (window == "editor") {
      besedka::testing::N38(form)->trigger();
      shown = besedka::testing::Form2(form);
    } else if (window == "about") {
      besedka::testing::N12(form)->trigger();
      shown = besedka::testing::Form3(form);
      Find<QPushButton>(*shown, "Button1")->click();
    } else if (window == "store") {
      besedka::testing::Item(form, "N41")->trigger();
      shown = Find<PhraseStoreWindow>(form, "PhraseStoreWindow");
    } else if (window == "font") {
      font_dialog.show();
      shown = &font_dialog;
    } else if (window == "voice") {
      voice_window.VoiceBox->setCurrentIndex(1);
      voice_window.show();
      shown = &voice_window;
    }
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QStringList unnamed = UnnamedControls(shown);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
  }

  // The colour picker as the appearance commands open it: Qt's dialog, its unnamed parts named.
  void theColourPickerHasRussianNames() {
    QStringList unnamed;
    bool seen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      poll.stop();
      seen = true;
      unnamed = UnnamedControls(dialog);
      dialog->reject();
    });
    poll.start(5);
    DialogColorPicker picker;
    QCOMPARE(picker.Pick(Qt::red, QStringLiteral("Цвет фона"), nullptr), std::nullopt);
    QVERIFY(seen);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
  }

  // Menu items are read whether or not their menu is open: each by a Russian name (the English
  // captions too), and with a description only where it has a tooltip of its own.
  void everyMenuItemHasARussianName() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QStringList unnamed;
    QMap<QString, QString> descriptions;
    int items = 0;
    for (QMenu* menu : form.findChildren<QMenu*>()) {
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(menu);
      for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* item = node->child(i);
        if (item->role() == QAccessible::Separator) continue;
        ++items;
        if (!HasRussianName(*item)) unnamed << item->text(QAccessible::Name);
        descriptions[item->object()->objectName()] = item->text(QAccessible::Description);
      }
    }
    QVERIFY(items > 20);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // Captions with "...", an access key or a trailing space have no tooltip of their own.
    for (const char* plain : {"N41", "N6", "N2", "User1", "N40"}) {
      QVERIFY2(descriptions.value(plain).isEmpty(), plain);
    }
    // The speech items say in their tooltips what they do or why they cannot.
    for (const char* tipped : {"SpeakReplies1", "Voice1"}) {
      QCOMPARE(descriptions.value(tipped), besedka::testing::Item(form, tipped)->toolTip());
      QVERIFY2(!descriptions.value(tipped).isEmpty(), tipped);
    }
  }

  // The full-screen item acts through its accessible action, its name and state following it.
  void theFullScreenItemIsPressedAndRenamed() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    QAccessibleInterface* item =
        QAccessible::queryAccessibleInterface(besedka::testing::Item(form, "N40"));
    QCOMPARE(item->role(), QAccessible::MenuItem);
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Во весь экран (Full Screen)"));
    QVERIFY(item->state().checkable && !item->state().checked);
    QAccessibleActionInterface* action = item->actionInterface();
    QVERIFY(action != nullptr);
    action->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(form.isMaximized());
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Обычный размер окна (Normal)"));
    QVERIFY(item->state().checked);
  }

  void theViewIsReadOnlyMultiLineTextNamedForTheConversation() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(RichEdit1(form));
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Разговор"));
    QCOMPARE(view->text(QAccessible::Description), QStringLiteral("Поле для отображения диалога"));
    QVERIFY(view->state().readOnly);
    QVERIFY(view->state().multiLine);
    QVERIFY(view->textInterface() != nullptr);
  }

  // What the notification tells after the steps. (That it shows anew for each reply only a
  // screen reader hears: the AT-SPI test.)
  void eachReplyAndRemarkIsToldByTheNotification_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("told");
    QTest::newRow("a phrase answered") << "phrase"
                                       << "Понятно.";
    QTest::newRow("a second phrase answered") << "phrase, phrase"
                                              << "Хороший вопрос.";
    QTest::newRow("an idle remark") << "phrase, remark"
                                    << "Скучно мне.";
    QTest::newRow("a refused phrase tells nothing") << "refused"
                                                    << "";
    QTest::newRow("a reply, then a refused phrase") << "phrase, refused"
                                                    << "Понятно.";
  }
  void eachReplyAndRemarkIsToldByTheNotification() {
    QFETCH(QString, steps);
    QFETCH(QString, told);
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    Edit1(form)->setFocus();
    auto* announcer = Find<ReplyAnnouncer>(form, "ReplyAnnouncer");
    const QStringList phrases = {"привет", "как дела?"};
    int said = 0;
    for (const QString& part : steps.split(QStringLiteral(", "))) {
      if (part == "remark") {
        form.AppendRemarkLine(Cp("Скучно мне."));
        continue;
      }
      Edit1(form)->setText(part == "refused" ? QStringLiteral("при^вет") : phrases[said++]);
      form.SpeedButton1Click();
    }
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QCOMPARE(notification->text(QAccessible::Name), told);
    QCOMPARE(notification->state().invisible, told.isEmpty());
    if (!told.isEmpty()) QCOMPARE(ViewLines(form).last(), told);
    // Told without taking the keyboard from the input line.
    QCOMPARE(QApplication::focusWidget(), Edit1(form));
    QVERIFY(!notification->state().focusable);
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
