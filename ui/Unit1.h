// The main window (Form1): the dialogue view, the input line, the three buttons, the status bar,
// the main menu and the timers. It builds its controls, wires them to the handlers and applies
// what the core decides: it shows the chat of a ChatSession (the store, the state, the saves and
// the rules of a chat are the session's), is the TurnHost of its turns, and its poller and guard
// apply the rules of engine/StatePoller.h and engine/InputGuard.h. Each handler keeps the name the
// design gives it and is one call deep. Closing the window ends the program.
#pragma once

#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <filesystem>
#include <memory>

#include "appearance/Cue.h"
#include "appearance/LineLook.h"
#include "appearance/WindowEffects.h"
#include "engine/StatePoller.h"
#include "engine/Turn.h"
#include "engine/TurnHost.h"
#include "history/Clock.h"
#include "history/IdleRemarks.h"
#include "selftalk/SelfTalk.h"
#include "session/ChatSession.h"
#include "text/Random.h"
#include "ui/Colors.h"
#include "ui/DialogueView.h"
#include "ui/Fonts.h"
#include "ui/Form1Geometry.h"
#include "ui/PhraseStoreWindow.h"
#include "ui/Pickers.h"
#include "ui/ShakePacer.h"
#include "ui/ShrinkPaintHold.h"
#include "ui/SpeechMenu.h"
#include "ui/TeachWindow.h"
#include "ui/TickPacer.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTextCharFormat;
class QTimer;
class QToolButton;

namespace besedka {

class ReplyAnnouncer;

// The fixed texts of the window.
inline constexpr const char* kLoadingText = "Идёт загрузка подождите...";
inline constexpr const char* kLoadedText = "Загрузка окончена";
inline constexpr const char* kLearnedCountText = "Загружено фраз выученных программой: ";
inline constexpr const char* kCpuUserModeText = "Режим Cpu\\User";

class TForm1 : public QMainWindow,
               public TurnHost,
               public EditorOwner,
               public WindowHost,
               public IdleRemarkHost {
  Q_OBJECT

 public:
  // What the window draws on; anything left empty is the program's own (the wall clock's
  // generator and time, no sound).
  struct Services {
    std::unique_ptr<Random> random;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<CuePlayer> cues;
    // The speaker and the voice settings' file of "&Озвучивать ответы".
    SpeechMenu::Services speech;
  };

  // The window shows the chat of `session`, which outlives it, and finds `Sound` and
  // "ReadMe.Txt" in the session's folder. Creating it reads the phrase store (FormCreate); a store
  // that cannot be read is reported and the window opens.
  explicit TForm1(ChatSession& session, Services services = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // The exit command's work: appends the log record, then closes the window. Throws what
  // AppendLogRecord throws; the window then stays open. With saves still being written, the
  // window is out of sight while the exit waits for them.
  void ExitWithLog();
  // Waits for every save still being written, reporting failures on stderr only: for the end of
  // the program, once the window is gone.
  void FinishSaves();

  // Status bar panel 0, 1 or 2.
  QString PanelText(int panel) const;
  void SetPanelText(int panel, const QString& text);

  // The chat this window shows, to read.
  const ChatSession& session() const { return session_; }
  // The colour and font dialogs of the appearance commands: Qt's own unless a test sets others.
  void SetPickers(std::unique_ptr<ColorPicker> colors, std::unique_ptr<FontPicker> fonts);

  // TurnHost.
  Mode CurrentMode() const override;
  std::string InputLine() const override;
  std::string ExchangeText() const override;
  int ViewLineCount() const override;
  std::string ViewLine(int i) const override;
  void AppendToView(const std::string& text, const LineLook& look) override;
  // ColorDialog2 and FontDialog1; ColorDialog3 and FontDialog2.
  LineLook UserLook() const override;
  LineLook ReplyLook() const override;
  void AppendToTranscript(const std::string& line) override;
  void SetCursors(Cursor cursor) override;
  void PlayCue(Cue cue) override;
  void ClearInput() override;
  void PublishReply(const std::string& reply) override;
  void StartFarewellClose() override;
  void RefuseReservedInput() override;
  void RefuseEmptyInput() override;

  // EditorOwner, which holds what the About window asks (AboutOwner) too.
  void StopPoller() override;
  void StartPoller() override;
  void DisableMainWindow() override;
  void EnableMainWindow() override;
  void ClearRestoreMark() override;

  // WindowHost: left and top are the frame's position, width and height the outer size.
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  void SetLeft(int left) override;
  void SetTop(int top) override;
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  void HoldShakeMove(int move) override;
  void SetInputReadOnly(bool read_only) override;
  void SetTopMenusEnabled(bool enabled) override;
  void RunExitCommand() override;
  void StopClosingTimer() override;

  // IdleRemarkHost: the remark in ColorDialog1's colour and the view's current font.
  void AppendRemarkLine(const std::string& remark) override;

  // The closing animation; its tick counter is the window's Tag.
  const ClosingAnimation& closing() const { return closing_; }

  // The six pickers' values: each dialog opens with its own and keeps what was confirmed.
  // ColorDialog1 is shared by five commands and colours the idle remarks.
  struct PickerValues {
    QColor ColorDialog1 = kBlack;
    QColor ColorDialog2 = kBlack;
    QColor ColorDialog3 = kBlack;
    QFont FontDialog1 = WindowFont();
    QFont FontDialog2 = WindowFont();
    QFont FontDialog3 = WindowFont();  // offers the size 8 alone
  };
  PickerValues& pickers() { return pickers_; }

  // The input guard's sweep position (Timer5's Tag): the 1-based index of the character checked
  // last, or 0 when the next tick starts again at the first one.
  int Timer5Tag() const { return guard_position_; }
  void SetTimer5Tag(int position) { guard_position_ = position; }

  // The handlers, under the design's names. Each menu item's handler calls the method that does
  // its work (every item, control and timer carries its design name as its objectName):
  //
  //   item       caption                               method
  //   N2         "&Новый диалог"                       StartNewDialogue
  //   N41        "&База фраз..."                       OpenPhraseStoreWindow
  //   N42        "&Обучить из файла..."                TeachFromFile
  //   N3         "-", Insert                           Send, as the send button
  //   N4         "&Выход"                              ExitWithLog
  //   N6         "&Цвет основного фона "               PickWindowBackground
  //   N21        "Ц&вет фона поля вывода реплик"       PickViewBackground
  //   N16        "Цв&ет фона поля ввода реплик"        PickInputBackground
  //   N9         "Цве&т шрифтов кнопок на панели"      PickButtonCaptionColors
  //   N15        "-", Ctrl+Z                           UndoLastLine, as the undo button
  //   User1      "&User" in "Цвет &реплик"             PickUserLineColor
  //   Cpu1       "&Cpu" in "Цвет &реплик"              PickReplyLineColor
  //   Mystring2  "&My string" in "Цвет &реплик"        PickInputTextColor
  //   N36        "-", Ctrl+S                           ConvertInputLayout, as the layout button
  //   User2      "&User" in "&Параметры шрифта"        PickUserLineFont
  //   Cpu2       "&Cpu" in "&Параметры шрифта"         PickReplyLineFont
  //   Mystring1  "&My string" in "&Параметры шрифта"   PickInputFont
  //   N13        "Вернуть первоначальные настройки"    RestoreDefaults
  //   CpuUser1   "&Cpu\User" in "&Режим"               SwitchMode(Mode::kCpuUser)
  //   Cpu31      "C&pu\Cpu" in "&Режим"                SwitchMode(Mode::kCpuCpu)
  //   SpeakReplies1 "&Озвучивать ответы"               SpeechMenu::SpeakReplies1Click
  //   Voice1     "&Голос..."                           SpeechMenu::Voice1Click
  //   N38        "Ре&дактор"                           OpenEditor
  //   N40        "&Full Screen", then "Normal"         ToggleFullScreen
  //   N12        "&О программе..."                     OpenAbout
  //
  // N1 "&Система", N5 "&Настройки", N7, N10, N37 and N11 "С&правка" open their submenus; N8, N14
  // and N39 are separators only. The buttons' handlers: SpeedButton1Click calls Send,
  // SpeedButton2Click UndoLastLine, SpeedButton3Click ConvertInputLayout.
  void FormCreate();
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  void Timer4Timer();
  void Timer5Timer();
  void Timer6Timer();
  void Timer7Timer();

  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void Edit1Change();

  void N2Click();
  void N3Click();
  void N4Click();
  void N6Click();
  void N21Click();
  void N16Click();
  void N9Click();
  void N15Click();
  void User1Click();
  void Cpu1Click();
  void Mystring2Click();
  void N36Click();
  void User2Click();
  void Cpu2Click();
  void Mystring1Click();
  void N13Click();
  void CpuUser1Click();
  void Cpu31Click();
  void N38Click();
  void N40Click();
  void N12Click();
  void N41Click();
  void N42Click();

  // The window of "&Обучить из файла...", for tests.
  TeachWindow& teach_window() { return *TeachWindow1; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void PlaceControls(const Form1Geometry& geometry);
  void BuildMenu();
  void BuildTimers();
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption, void (TForm1::*slot)());
  QAction* AddSeparator(QMenu* menu, const char* name);
  QMenu* AddSubmenu(QWidget* parent, const char* name, const QString& caption);
  void BuildSelfTalk();
  void BuildAbout();
  void BuildPhraseStoreWindow();
  void BuildTeachWindow();
  // Around a training run: the saves put on disk and no turns taken (false when the saves
  // failed, which is reported), then the store read again and the turns taken again.
  bool BeginTeaching();
  void EndTeaching();
  void BuildPreferences();
  void BuildAccessibility();
  // The full-screen item's Russian name follows its caption ("Full Screen" or "Normal").
  void NameFullScreenItem();

  // What the commands do.
  void Send();
  void UndoLastLine();
  void ConvertInputLayout();
  void StartNewDialogue();
  void PickWindowBackground();
  void PickViewBackground();
  void PickInputBackground();
  void PickButtonCaptionColors();
  void PickUserLineColor();
  void PickReplyLineColor();
  void PickInputTextColor();
  void PickUserLineFont();
  void PickReplyLineFont();
  void PickInputFont();
  void RestoreDefaults();
  void SwitchMode(Mode mode);
  void OpenEditor();
  void OpenAbout();
  void OpenPhraseStoreWindow();
  void TeachFromFile();
  void ToggleFullScreen();

  // The appearance commands' steps: a colour dialog on one picker value (true when confirmed),
  // titled `title` or Qt's own title when empty, a font command on the dialogue view, and a change
  // of the view's selection or insertion point.
  bool PickColor(QColor& picker, const QString& title = {});
  void PickViewFont(QFont& picker);
  void ApplyToViewSelection(const QTextCharFormat& format);
  // Reads out a turn's reply, if the turn gave one, or a reply or idle remark shown.
  void AnnounceTurn(TurnOutcome outcome);
  void AnnounceReply(const std::string& reply);
  // Writes the poller's result; true when any state changed.
  bool ApplyPoll(const PollerOutputs& wanted);
  // The standard report for a failed command.
  void Report(const std::exception& error);
  // The outcomes of the saves written since the last call: a file's failure streak opens one box.
  void ReportSaves();
  // A phrase file found damaged: a note in the status bar, the whole line in its tooltip and on
  // stderr, once for each (ChatSession::TakeDamage).
  void ShowDamage();

  // The Editor window, created hidden with this one, and the About window, created hidden after
  // it.
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
  // The phrase store window, created hidden after the About window.
  PhraseStoreWindow* PhraseStoreWindow1 = nullptr;
  // The training window, created hidden after the phrase store window.
  TeachWindow* TeachWindow1 = nullptr;

  // The controls, named as the design names them (each QObject carries the same name).
  QFrame* TabControl1 = nullptr;
  DialogueView* RichEdit1 = nullptr;
  QFrame* TabControl2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;  // undo, "<"
  QToolButton* SpeedButton3 = nullptr;  // layout, "E/R"
  QToolButton* SpeedButton1 = nullptr;  // send, "Сказать"
  QStatusBar* StatusBar1 = nullptr;

  // The main menu MainMenu1 (items in the table above). A QMenu and the action that opens it
  // share the item's name.
  QMenuBar* MainMenu1 = nullptr;
  QMenu* N1 = nullptr;
  QAction* N2 = nullptr;
  QAction* N41 = nullptr;
  QAction* N42 = nullptr;
  QAction* N3 = nullptr;
  QAction* N4 = nullptr;
  QMenu* N5 = nullptr;
  QAction* N6 = nullptr;
  QAction* N21 = nullptr;
  QAction* N16 = nullptr;
  QAction* N9 = nullptr;
  QAction* N15 = nullptr;
  QMenu* N7 = nullptr;
  QAction* User1 = nullptr;
  QAction* Cpu1 = nullptr;
  QAction* Mystring2 = nullptr;
  QAction* N36 = nullptr;
  QMenu* N10 = nullptr;
  QAction* User2 = nullptr;
  QAction* Cpu2 = nullptr;
  QAction* Mystring1 = nullptr;
  QAction* N8 = nullptr;
  QAction* N13 = nullptr;
  QAction* N14 = nullptr;
  QMenu* N37 = nullptr;
  QAction* CpuUser1 = nullptr;
  QAction* Cpu31 = nullptr;
  QAction* N38 = nullptr;
  QAction* N39 = nullptr;
  QAction* N40 = nullptr;
  QMenu* N11 = nullptr;
  QAction* N12 = nullptr;

  // The 1 ms timers of the poller and the guard are paced (TickPacer): every millisecond while
  // their ticks have work, a coarser period while they would only repeat themselves.
  QTimer* Timer1 = nullptr;  // state poller
  QTimer* Timer2 = nullptr;  // idle remarks
  QTimer* Timer3 = nullptr;  // loading step
  QTimer* Timer4 = nullptr;  // closing animation, 16 ms a tick so that it can be seen
  QTimer* Timer5 = nullptr;  // input guard
  QTimer* Timer6 = nullptr;  // exchange tick of the self-talk mode
  QTimer* Timer7 = nullptr;  // window shake

  ChatSession& session_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<CuePlayer> cues_;
  // The spoken replies' items; their services wait here until the menu is built.
  SpeechMenu::Services speech_services_;
  SpeechMenu* speech_menu_ = nullptr;
  std::unique_ptr<ColorPicker> color_picker_ = std::make_unique<DialogColorPicker>();
  std::unique_ptr<FontPicker> font_picker_ = std::make_unique<DialogFontPicker>();
  // Where the window stood before full screen, to stand there again.
  QPoint normal_position_;
  // The exchange buffer and file of the self-talk mode; a failing exchange tick reports once.
  SelfTalk self_talk_{ExchangePaths(session_.folder(), ExchangeEnvironment::FromProcess())};
  ClosingAnimation closing_;
  ShakePacer shake_pacer_;
  // The closing animation's frames wait for the window manager to shrink the window.
  ShrinkPaintHold* shrink_paint_hold_ = new ShrinkPaintHold(this);

  QLabel* panels_[3] = {};
  // Tells assistive technology of each reply and idle remark.
  ReplyAnnouncer* announcer_ = nullptr;
  QActionGroup* mode_group_ = nullptr;
  TickPacer poller_pace_;
  TickPacer guard_pace_;
  PickerValues pickers_;
  int guard_position_ = 0;
  qsizetype guard_ticks_since_edit_ = 0;
};

}  // namespace besedka
