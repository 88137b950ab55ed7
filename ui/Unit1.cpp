#include "ui/Unit1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <exception>
#include <optional>

#include "engine/InputGuard.h"
#include "engine/StatePoller.h"
#include "ui/Colors.h"
#include "ui/Cp1251Validator.h"
#include "ui/DamageText.h"
#include "ui/DesktopColours.h"
#include "ui/DisabledWindow.h"
#include "ui/EnterKeyTrigger.h"
#include "ui/ErrorBox.h"
#include "ui/Fonts.h"
#include "ui/Form1Geometry.h"
#include "ui/GreyedCaptionStyle.h"
#include "ui/Panel.h"
#include "ui/PlainSeparatorStyle.h"
#include "ui/QtText.h"
#include "ui/SharedAccessKeys.h"
#include "ui/SilentCuePlayer.h"
#include "ui/console/DamageMessage.h"

namespace besedka {
namespace {

// The poller's result is written only where it changes a state; each tells whether it did.
bool SetItemEnabled(QAction* item, bool enabled) {
  if (item->isEnabled() == enabled) return false;
  item->setEnabled(enabled);
  return true;
}

bool SetButtonEnabled(QWidget* button, bool enabled) {
  // The button's own state, not the one it inherits from a disabled window.
  if (!button->testAttribute(Qt::WA_Disabled) == enabled) return false;
  button->setEnabled(enabled);
  return true;
}

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& tooltip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setAutoRaise(true);
  button->setToolTip(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  button->setEnabled(false);
  return button;
}

Qt::CursorShape ShapeOf(Cursor cursor) {
  return cursor == Cursor::kHourGlass ? Qt::WaitCursor : Qt::ForbiddenCursor;
}

}  // namespace

TForm1::TForm1(ChatSession& session, Services services, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      random_(services.random ? std::move(services.random) : std::make_unique<ClockRandom>()),
      clock_(services.clock ? std::move(services.clock) : std::make_unique<SystemClock>()),
      cues_(services.cues ? std::move(services.cues) : std::make_unique<SilentCuePlayer>()),
      speech_services_(std::move(services.speech)) {
  setObjectName("Form1");
  setWindowTitle(QStringLiteral("Разработчик: Лорван.     [v%1]").arg(BESEDKA_VERSION_TEXT));
  // A fixed-size window with a close control only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  InstallFontFallbacks();
  setFont(WindowFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kSilver);
  setPalette(palette);
  setCursor(Qt::ForbiddenCursor);

  BuildControls();
  BuildMenu();
  BuildTimers();
  BuildSelfTalk();
  BuildAbout();
  BuildPhraseStoreWindow();
  BuildTeachWindow();
  BuildPreferences();
  BuildAccessibility();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // While the About or Editor window is open: no closing from the title bar, readable texts.
  new DisabledWindow(this, {MainMenu1, panels_[0], panels_[1], panels_[2]});
  // The writer's thread tells of each ended save; the window's thread takes the outcomes.
  session_.SetSaveListener(
      [this] { QMetaObject::invokeMethod(this, &TForm1::ReportSaves, Qt::QueuedConnection); });
  FormCreate();
}

TForm1::~TForm1() {
  // The widgets below this class outlive its members for a moment: no tick or focus change may
  // reach the handlers then.
  disconnect(qApp, nullptr, this, nullptr);
  for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7}) timer->stop();
  FinishSaves();
  session_.SetSaveListener(nullptr);
}

void TForm1::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setFixedSize(kForm1ClientSize);
  setCentralWidget(client);

  TabControl1 = MakePanel(client, "TabControl1", kNormalGeometry.tab_control1);
  RichEdit1 = new DialogueView(TabControl1);
  RichEdit1->setObjectName("RichEdit1");
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette view_palette = RichEdit1->palette();
  // The view keeps its silver when the input guard disables it.
  view_palette.setColor(QPalette::All, QPalette::Base, kSilver);
  view_palette.setColor(QPalette::Disabled, QPalette::Base, kSilver);
  RichEdit1->setPalette(view_palette);
  RichEdit1->setToolTip(QStringLiteral("Поле для отображения диалога"));
  RichEdit1->setCursor(Qt::ForbiddenCursor);
  RichEdit1->viewport()->setCursor(Qt::ForbiddenCursor);
  RichEdit1->installEventFilter(this);

  TabControl2 = MakePanel(client, "TabControl2", kNormalGeometry.tab_control2);
  TabControl2->setCursor(Qt::ForbiddenCursor);
  Edit1 = new QLineEdit(TabControl2);
  Edit1->setObjectName("Edit1");
  Edit1->setFont(WindowFont());
  QPalette edit_palette = Edit1->palette();
  edit_palette.setColor(QPalette::Base, kSilver);
  edit_palette.setColor(QPalette::Text, kBlack);
  Edit1->setPalette(edit_palette);
  Edit1->setMaxLength(255);
  Edit1->setValidator(new Cp1251Validator(Edit1));
  Edit1->setToolTip(QStringLiteral("Поле для ввода фразы пользователя"));
  Edit1->installEventFilter(this);

  SpeedButton2 = MakeButton(TabControl2, "SpeedButton2", QStringLiteral("<"),
                            QStringLiteral("Отмена (Альтернатива клавиша: <Ctrl + Z>)"));
  SpeedButton2->setFont(WindowFont());
  QPalette undo_palette = SpeedButton2->palette();
  // Its own black caption; greyed like the others while disabled.
  undo_palette.setColor(QPalette::Active, QPalette::ButtonText, kBlack);
  undo_palette.setColor(QPalette::Inactive, QPalette::ButtonText, kBlack);
  SpeedButton2->setPalette(undo_palette);
  SpeedButton3 = MakeButton(TabControl2, "SpeedButton3", QStringLiteral("E/R"),
                            QStringLiteral("Раскладка (Альтернатива клавиша: <Ctrl + S>)"));
  SpeedButton1 =
      MakeButton(TabControl2, "SpeedButton1", QStringLiteral("Сказать"),
                 QStringLiteral("Кнопка отправки текста (Альтернатива клавиша: <INSERT>)"));

  PlaceControls(kNormalGeometry);
  // Made after the buttons, so that they go before it when the window is destroyed.
  auto* greyed_captions = new GreyedCaptionStyle();
  greyed_captions->setParent(this);
  for (QToolButton* button : {SpeedButton1, SpeedButton2, SpeedButton3}) {
    button->setStyle(greyed_captions);
  }

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setFixedHeight(19);
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setCursor(Qt::WhatsThisCursor);
  StatusBar1->setToolTip(QStringLiteral("Индикатор"));
  new DesktopColours(StatusBar1);
  const int widths[] = {150, 280};
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new QLabel(StatusBar1);
    panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
    if (i < 2) panels_[i]->setFixedWidth(widths[i]);
    // The last panel reaches to the right edge.
    StatusBar1->addWidget(panels_[i], i < 2 ? 0 : 1);
  }
  panels_[2]->setText(QString::fromUtf8(kCpuUserModeText));
  setStatusBar(StatusBar1);

  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
  connect(Edit1, &QLineEdit::textChanged, this, [this] {
    guard_ticks_since_edit_ = 0;
    poller_pace_.Wake(*Timer1);
    guard_pace_.Wake(*Timer5);
  });
  connect(RichEdit1, &DialogueView::LineCountChanged, this, [this] { poller_pace_.Wake(*Timer1); });
}

void TForm1::PlaceControls(const Form1Geometry& geometry) {
  TabControl1->setGeometry(geometry.tab_control1);
  RichEdit1->setGeometry(geometry.rich_edit1);
  TabControl2->setGeometry(geometry.tab_control2);
  Edit1->setGeometry(geometry.edit1);
  SpeedButton2->setGeometry(geometry.speed_button2);
  SpeedButton3->setGeometry(geometry.speed_button3);
  SpeedButton1->setGeometry(geometry.speed_button1);
}

QAction* TForm1::AddItem(QMenu* menu, const char* name, const QString& caption,
                         void (TForm1::*slot)()) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(name);
  connect(item, &QAction::triggered, this, slot);
  return item;
}

QAction* TForm1::AddSeparator(QMenu* menu, const char* name) {
  QAction* item = menu->addSeparator();
  item->setObjectName(name);
  return item;
}

QMenu* TForm1::AddSubmenu(QWidget* parent, const char* name, const QString& caption) {
  auto* menu = new QMenu(caption, parent);
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name);
  if (auto* bar = qobject_cast<QMenuBar*>(parent)) {
    bar->addMenu(menu);
  } else {
    qobject_cast<QMenu*>(parent)->addMenu(menu);
  }
  return menu;
}

void TForm1::BuildMenu() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  // The menu bar is the window's frame, not its surface: the ordinary arrow there.
  MainMenu1->setCursor(Qt::ArrowCursor);
  new DesktopColours(MainMenu1);
  setMenuBar(MainMenu1);

  N1 = AddSubmenu(MainMenu1, "N1", QStringLiteral("&Система"));
  N2 = AddItem(N1, "N2", QStringLiteral("&Новый диалог"), &TForm1::N2Click);
  N41 = AddItem(N1, "N41", QStringLiteral("&База фраз..."), &TForm1::N41Click);
  N42 = AddItem(N1, "N42", QStringLiteral("&Обучить из файла..."), &TForm1::N42Click);
  N3 = AddSeparator(N1, "N3");
  N4 = AddItem(N1, "N4", QStringLiteral("&Выход"), &TForm1::N4Click);

  N5 = AddSubmenu(MainMenu1, "N5", QStringLiteral("&Настройки"));
  N6 = AddItem(N5, "N6", QStringLiteral("&Цвет основного фона "), &TForm1::N6Click);
  N21 = AddItem(N5, "N21", QStringLiteral("Ц&вет фона поля вывода реплик"), &TForm1::N21Click);
  N16 = AddItem(N5, "N16", QStringLiteral("Цв&ет фона поля ввода реплик"), &TForm1::N16Click);
  N9 = AddItem(N5, "N9", QStringLiteral("Цве&т шрифтов кнопок на панели"), &TForm1::N9Click);
  N15 = AddSeparator(N5, "N15");
  N7 = AddSubmenu(N5, "N7", QStringLiteral("Цвет &реплик"));
  User1 = AddItem(N7, "User1", QStringLiteral("&User"), &TForm1::User1Click);
  Cpu1 = AddItem(N7, "Cpu1", QStringLiteral("&Cpu"), &TForm1::Cpu1Click);
  Mystring2 = AddItem(N7, "Mystring2", QStringLiteral("&My string"), &TForm1::Mystring2Click);
  N36 = AddSeparator(N5, "N36");
  N10 = AddSubmenu(N5, "N10", QStringLiteral("&Параметры шрифта"));
  User2 = AddItem(N10, "User2", QStringLiteral("&User"), &TForm1::User2Click);
  Cpu2 = AddItem(N10, "Cpu2", QStringLiteral("&Cpu"), &TForm1::Cpu2Click);
  Mystring1 = AddItem(N10, "Mystring1", QStringLiteral("&My string"), &TForm1::Mystring1Click);
  N8 = AddSeparator(N5, "N8");
  N13 = AddItem(N5, "N13", QStringLiteral("Вернуть первоначальные настройки"), &TForm1::N13Click);
  N13->setCheckable(true);
  N13->setChecked(true);
  N14 = AddSeparator(N5, "N14");
  N37 = AddSubmenu(N5, "N37", QStringLiteral("&Режим"));
  CpuUser1 = AddItem(N37, "CpuUser1", QStringLiteral("&Cpu\\User"), &TForm1::CpuUser1Click);
  Cpu31 = AddItem(N37, "Cpu31", QStringLiteral("C&pu\\Cpu"), &TForm1::Cpu31Click);
  // Exactly one mode is on at any time.
  mode_group_ = new QActionGroup(this);
  mode_group_->setExclusive(true);
  for (QAction* mode : {CpuUser1, Cpu31}) {
    mode->setCheckable(true);
    mode_group_->addAction(mode);
  }
  CpuUser1->setChecked(true);
  connect(Cpu31, &QAction::toggled, this, [this] { poller_pace_.Wake(*Timer1); });
  speech_menu_ = new SpeechMenu(N5, this, *this, std::move(speech_services_));
  N38 = AddItem(N5, "N38", QStringLiteral("Ре&дактор"), &TForm1::N38Click);
  N39 = AddSeparator(N5, "N39");
  N40 = AddItem(N5, "N40", QStringLiteral("&Full Screen"), &TForm1::N40Click);

  N11 = AddSubmenu(MainMenu1, "N11", QStringLiteral("С&правка"));
  N12 = AddItem(N11, "N12", QStringLiteral("&О программе..."), &TForm1::N12Click);

  // Three separators carry the window's shortcuts. Added to the window as well, they work
  // whichever control has the focus; the event filter keeps the focused control from taking
  // their keys first. Their menus draw them as plain lines, without the keys beside them.
  const std::pair<QAction*, QKeySequence> shortcuts[] = {
      {N3, QKeySequence(Qt::Key_Insert)},
      {N15, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {N36, QKeySequence(Qt::CTRL | Qt::Key_S)},
  };
  for (const auto& [item, keys] : shortcuts) {
    item->setShortcut(keys);
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item);
  }
  // Made after the menu bar, so that the menus go before it when the window is destroyed.
  auto* plain_separators = new PlainSeparatorStyle();
  plain_separators->setParent(this);
  for (QMenu* menu : {N1, N5}) menu->setStyle(plain_separators);
  connect(N3, &QAction::triggered, this, &TForm1::N3Click);
  connect(N15, &QAction::triggered, this, &TForm1::N15Click);
  connect(N36, &QAction::triggered, this, &TForm1::N36Click);
  // Enter in the input line sends as Insert does.
  new EnterKeyTrigger(Edit1, N3);

  // "Цвет &реплик" and "&Режим" share their key under "&Настройки".
  auto* access_keys = new SharedAccessKeys(this);
  for (QMenu* menu : {N1, N5, N7, N10, N37, N11}) access_keys->Watch(menu);
}

void TForm1::BuildTimers() {
  struct TimerSetup {
    QTimer** timer;
    const char* name;
    int interval_ms;
    bool running;
    void (TForm1::*tick)();
  };
  const TimerSetup setups[] = {
      {&Timer1, "Timer1", 1, true, &TForm1::Timer1Timer},
      {&Timer2, "Timer2", 1000, true, &TForm1::Timer2Timer},
      {&Timer3, "Timer3", 1, true, &TForm1::Timer3Timer},
      // The 80 ticks of the closing animation take about 1.3 s, long enough to be seen; at 1 ms
      // they would be over in a tenth of a second.
      {&Timer4, "Timer4", 16, false, &TForm1::Timer4Timer},
      {&Timer5, "Timer5", 1, true, &TForm1::Timer5Timer},
      {&Timer6, "Timer6", 3000, false, &TForm1::Timer6Timer},
      {&Timer7, "Timer7", 1, true, &TForm1::Timer7Timer},
  };
  for (const TimerSetup& setup : setups) {
    auto* timer = new QTimer(this);
    timer->setObjectName(setup.name);
    timer->setInterval(setup.interval_ms);
    connect(timer, &QTimer::timeout, this, setup.tick);
    if (setup.running) timer->start();
    *setup.timer = timer;
  }
  // The exchange interval is the user's to set; it is kept as given.
  Timer6->setTimerType(Qt::PreciseTimer);
  // A change of focus may give the poller work (it puts the focus back into the input line).
  connect(qApp, &QApplication::focusChanged, this, [this] { poller_pace_.Wake(*Timer1); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // The window takes its shortcut keys before the focused control sees them (the input line
  // would otherwise keep Ctrl+Z for itself). A disabled item leaves its key to the control.
  if (event->type() == QEvent::ShortcutOverride) {
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* item : {N3, N15, N36}) {
      if (item->isEnabled() && item->shortcut() == keys) {
        event->ignore();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::Report(const std::exception& error) { ReportError(this, FailureText(error)); }

void TForm1::ReportSaves() {
  for (const ChatSession::SaveFailure& failure : session_.TakeSaveFailures()) {
    ReportError(this, failure.shown, FailureText(failure.error));
  }
}

void TForm1::FinishSaves() {
  for (const ChatSession::SaveFailure& failure : session_.FinishSaves()) {
    std::fprintf(stderr, "besedka: %s\n", failure.error.what());
  }
}

QString TForm1::PanelText(int panel) const { return panels_[panel]->text(); }

void TForm1::SetPanelText(int panel, const QString& text) { panels_[panel]->setText(text); }

// --- Start-up --------------------------------------------------------------------------------

void TForm1::FormCreate() {
  try {
    session_.ReadStore();
  } catch (const std::exception& error) {
    ReportError(this, session_.store_streak(), FailureText(error));
  }
}

void TForm1::Timer3Timer() {
  SetPanelText(0, QString::fromUtf8(kLoadingText));
  SetInputReadOnly(true);
  SpeedButton1->setEnabled(false);
  try {
    const int learned = session_.Load();
    SetPanelText(1, QString::fromUtf8(kLearnedCountText) + QString::number(learned));
  } catch (const std::exception& error) {
    // Reported at creation already, as a rule: one box for both reads. The panel tells the
    // truth instead of a count of nothing.
    ReportError(this, session_.store_streak(), FailureText(error));
    SetPanelText(1, FailureText(error));
  }
  SetInputReadOnly(false);
  SpeedButton1->setEnabled(true);
  SetPanelText(0, QString::fromUtf8(kLoadedText));
  ShowDamage();
  Timer3->stop();
  poller_pace_.Wake(*Timer1);
}

// --- The state poller and the input guard ----------------------------------------------------

void TForm1::Timer1Timer() {
  QWidget* focus = focusWidget();
  FocusPlace place = FocusPlace::kElsewhere;
  if (focus == Edit1) {
    place = FocusPlace::kInputLine;
  } else if (qobject_cast<QMenuBar*>(focus)) {
    place = FocusPlace::kMenuBar;
  }
  const PollerOutputs wanted = PollInterface({.input_has_text = !Edit1->text().isEmpty(),
                                              .view_line_count = RichEdit1->LineCount(),
                                              .self_talk_checked = Cpu31->isChecked(),
                                              .focus = place});
  poller_pace_.TickDone(*Timer1, ApplyPoll(wanted));
}

bool TForm1::ApplyPoll(const PollerOutputs& wanted) {
  bool changed = false;
  changed |= SetButtonEnabled(SpeedButton1, wanted.send_enabled);
  changed |= SetButtonEnabled(SpeedButton3, wanted.layout_enabled);
  changed |= SetItemEnabled(N3, wanted.insert_enabled);
  changed |= SetButtonEnabled(SpeedButton2, wanted.undo_enabled);
  changed |= SetItemEnabled(N15, wanted.ctrl_z_enabled);
  // Only a change of state starts or stops the exchange timer, so its countdown runs on.
  if (wanted.exchange_running != Timer6->isActive()) {
    if (wanted.exchange_running) {
      Timer6->start();
    } else {
      Timer6->stop();
    }
    changed = true;
  }
  if (wanted.focus_input_line) {
    Edit1->setFocus();
    changed = true;
  }
  return changed;
}

void TForm1::Timer5Timer() {
  const std::string text = ToCp1251(Edit1->text());
  if (text.empty()) {
    guard_pace_.TickDone(*Timer5, false);
    return;
  }
  const GuardStep step = SweepInput(text, guard_position_);
  guard_position_ = step.position;
  if (step.refuse) RefuseReservedInput();
  // Once a whole sweep over an unchanged text has found nothing, the next sweeps cannot find
  // anything either: the guard may rest until the next edit.
  ++guard_ticks_since_edit_;
  guard_pace_.TickDone(*Timer5, guard_ticks_since_edit_ <= static_cast<qsizetype>(text.size()));
}

// --- Commands ------------------------------------------------------------------------------

void TForm1::SpeedButton1Click() { Send(); }

void TForm1::Send() {
  try {
    AnnounceTurn(session_.Turn(*this, *random_));
  } catch (const std::exception& error) {
    Report(error);
  }
  ShowDamage();
}

void TForm1::ShowDamage() {
  for (const ChatSession::DamageNote& note : session_.TakeDamage()) {
    SetPanelText(0, DamageNoteText(note));
    panels_[0]->setToolTip(DamageLineText(note));
    std::fprintf(
        stderr, "besedka: %s\n",
        ChatDamageLine(note.file.string(), note.damage, note.copy.string(), note.copy_failure)
            .c_str());
  }
}

void TForm1::SpeedButton2Click() { UndoLastLine(); }

void TForm1::UndoLastLine() {
  RichEdit1->RemoveLast();
  session_.transcript().RemoveLast();
  Timer7->start();
}

void TForm1::N2Click() { StartNewDialogue(); }

void TForm1::StartNewDialogue() {
  RichEdit1->Clear();
  session_.transcript().Clear();
  ClearInput();
  Timer7->start();
}

void TForm1::ExitWithLog() {
  // The log counts the store as its saves leave it, which may take a while to be written: the
  // window goes out of sight meanwhile, and comes back if the exit fails.
  const bool hidden = session_.SavesBusy() && isVisible();
  if (hidden) hide();
  try {
    session_.AppendLog(*clock_);
  } catch (...) {
    if (hidden) show();
    throw;
  }
  close();
  // Closing a hidden window does not count as the last one closing: the program ends here.
  if (hidden) QCoreApplication::quit();
}

void TForm1::N4Click() {
  try {
    ExitWithLog();
  } catch (const std::exception& error) {
    Report(error);
  }
}

// The shortcut items do what their buttons do, whether or not the button is enabled.
void TForm1::N3Click() { Send(); }
void TForm1::N15Click() { UndoLastLine(); }
void TForm1::N36Click() { ConvertInputLayout(); }

void TForm1::Edit1Change() { cues_->Play(Cue::kKeyboard); }

// --- What a turn asks of the window ----------------------------------------------------------

Mode TForm1::CurrentMode() const { return Cpu31->isChecked() ? Mode::kCpuCpu : Mode::kCpuUser; }

std::string TForm1::InputLine() const { return ToCp1251(Edit1->text()); }

int TForm1::ViewLineCount() const { return RichEdit1->LineCount(); }

std::string TForm1::ViewLine(int i) const { return RichEdit1->Line(i); }

void TForm1::AppendToView(const std::string& text, const LineLook& look) {
  RichEdit1->Append(text, look);
}

void TForm1::AppendToTranscript(const std::string& line) {
  session_.transcript().Append(line);
  speech_menu_->TranscriptEntry(line);
}

void TForm1::SetCursors(Cursor cursor) {
  const Qt::CursorShape shape = ShapeOf(cursor);
  QWidget* const controls[] = {Edit1,        this,       RichEdit1,   SpeedButton1, SpeedButton2,
                               SpeedButton3, StatusBar1, TabControl1, TabControl2};
  for (QWidget* control : controls) control->setCursor(shape);
  RichEdit1->viewport()->setCursor(shape);
}

void TForm1::PlayCue(Cue cue) { cues_->Play(cue); }

void TForm1::ClearInput() { Edit1->clear(); }

void TForm1::RefuseReservedInput() {
  // Disabled for the rest of the run: nothing enables the view again.
  RichEdit1->setEnabled(false);
  Edit1->clear();
}

// The line held only control characters (pasted): there is nothing to say, so nothing is sent.
void TForm1::RefuseEmptyInput() { Edit1->clear(); }

}  // namespace besedka
