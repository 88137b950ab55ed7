#include "ui/console/ConsoleChat.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <utility>

#include "engine/PhraseIntake.h"
#include "phrasebase/RecordGrammar.h"
#include "text/Cp1251.h"
#include "ui/console/DamageMessage.h"
#include "ui/console/EditLineReader.h"
#include "ui/console/PipeLineReader.h"
#include "ui/console/TerminalText.h"
#include "ui/console/TerminationSignal.h"

namespace besedka {
namespace {

// A control character that the intake drops, where a tab or a line break becomes a space.
bool IsDroppedControl(char c) { return IsControlByte(c) && c != '\t' && c != '\r' && c != '\n'; }

}  // namespace

ConsoleChat::ConsoleChat(ChatSession& session, Random& random, const Clock& clock,
                         std::ostream& out, std::ostream& err)
    : session_(session), random_(random), clock_(clock), out_(out), err_(err) {}

void ConsoleChat::LoadStore() {
  try {
    const int learned = session_.Load();
    err_ << "Загрузка окончена\n"
         << "Загружено фраз выученных программой: " << learned << std::endl;
  } catch (const std::exception& error) {
    err_ << error.what() << std::endl;
  }
  TellDamage();
}

void ConsoleChat::HandleLine(std::string_view line) {
  if (finished_) return;
  ReportSaves();
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return;

  if (line == "/new") return NewDialogue();
  if (line == "/undo") return Undo();
  if (line == "/exit") return Exit();
  if (line == "/help") return PrintHelp();
  if (line.starts_with("//")) {
    line.remove_prefix(1);
  } else if (line.starts_with('/')) {
    err_ << "Нет такой команды: " << line << " (/help — список команд)" << std::endl;
    return;
  }
  typed_control_ = std::ranges::any_of(line, IsDroppedControl);
  Send(PhraseFromLine(line));
}

void ConsoleChat::Send(std::string phrase) {
  input_line_ = std::move(phrase);
  echo_pending_ = true;
  try {
    session_.Turn(*this, random_);
  } catch (const std::exception& error) {
    err_ << error.what() << std::endl;
  }
  echo_pending_ = false;
  TellDamage();
  // The closing sequence ends with the exit command; the terminal has nothing to animate.
  if (farewell_) {
    farewell_ = false;
    Exit();
  }
}

void ConsoleChat::IdleTimerTick() {
  ReportSaves();
  if (finished_) return;
  try {
    session_.IdleTick(*this, random_);
  } catch (const std::exception& error) {
    // Every later tick tries again; one report per streak is enough.
    if (session_.idle_streak().Failed()) err_ << error.what() << std::endl;
  }
}

void ConsoleChat::Exit() {
  try {
    session_.AppendLog(clock_);
    finished_ = true;
  } catch (const std::exception& error) {
    err_ << error.what() << std::endl;
  }
}

namespace {

// The first failure of a streak, as the window's box would show it.
void PrintShown(const std::vector<ChatSession::SaveFailure>& failures, std::ostream& err) {
  for (const ChatSession::SaveFailure& failure : failures) {
    if (failure.shown) err << failure.error.what() << std::endl;
  }
}

}  // namespace

void ConsoleChat::TellDamage() {
  for (const ChatSession::DamageNote& note : session_.TakeDamage()) {
    err_ << ChatDamageLine(note.file.string(), note.damage, note.copy.string(), note.copy_failure)
         << std::endl;
  }
}

void ConsoleChat::ReportSaves() { PrintShown(session_.TakeSaveFailures(), err_); }

void ConsoleChat::FinishSaves() { PrintShown(session_.FinishSaves(), err_); }

void ConsoleChat::NewDialogue() {
  view_.Clear();
  session_.transcript().Clear();
  input_line_.clear();
  err_ << "— Новый диалог —" << std::endl;
}

void ConsoleChat::Undo() {
  // The window offers undo only while the view holds a line.
  if (view_.Count() == 0) {
    err_ << "Отменять нечего." << std::endl;
    return;
  }
  const std::string removed = view_.Get(view_.Count() - 1);
  view_.Remove(view_.Count() - 1);
  session_.transcript().RemoveLast();
  err_ << "Отменено: " << ForTerminal(removed) << std::endl;
}

void ConsoleChat::PrintHelp() {
  err_ << "Напишите фразу и нажмите Enter. Команды:\n"
          "  /new   новый диалог\n"
          "  /undo  убрать последнюю строку диалога\n"
          "  /exit  записать диалог в журнал и выйти\n"
          "  /help  эта подсказка\n"
          "Фразу, которая начинается с «/», пишите с двумя: «//x» отправит «/x».\n"
          "Конец ввода (Ctrl+D) завершает беседу без записи в журнал."
       << std::endl;
}

void ConsoleChat::RefuseReservedInput() {
  input_line_.clear();
  err_ << "Фраза не отправлена: символы «^», «_» и «;» в ней недопустимы." << std::endl;
}

void ConsoleChat::RefuseEmptyInput() {
  // What the intake left: nothing, or spaces alone (a tab or a line break is one by then).
  const bool spaces = !input_line_.empty();
  input_line_.clear();
  const char* what = !spaces          ? "управляющих символов"
                     : typed_control_ ? "пробелов и управляющих символов"
                                      : "пробелов";
  err_ << "Фраза не отправлена: в ней нет ничего, кроме " << what << "." << std::endl;
}

void ConsoleChat::AppendToView(const std::string& text, const LineLook&) {
  const int first = view_.Count();
  view_.Append(text);
  if (echo_pending_) {
    echo_pending_ = false;
    return;
  }
  Show(first);
}

void ConsoleChat::AppendRemarkLine(const std::string& remark) {
  view_.entries().push_back(remark);
  Show(view_.Count() - 1);
}

void ConsoleChat::Show(int first) {
  for (int i = first; i < view_.Count(); ++i) out_ << ForTerminal(view_.Get(i)) << '\n';
  out_.flush();
}

int ConsoleChat::Run(int input_fd, std::chrono::milliseconds tick, int stop_fd) {
  PipeLineReader reader(input_fd);
  return Run(reader, tick, stop_fd);
}

int ConsoleChat::Run(LineReader& reader, std::chrono::milliseconds tick, int stop_fd) {
  // The writer's thread wakes the wait for input when a save has ended, so that a failure is
  // told at once rather than at the next line; a byte in the pipe is all it says.
  int wake[2] = {-1, -1};
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    session_.SetSaveListener([fd = wake[1]] {
      const char byte = 1;
      [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
    });
  }
  LoadStore();
  IdleSchedule idle(tick, [this] { IdleTimerTick(); });
  idle.Watch(wake[0], [this, fd = wake[0]] {
    char drained[64];
    while (read(fd, drained, sizeof drained) > 0) {
    }
    ReportSaves();
  });
  idle.EndOn(stop_fd);
  const int status = ReadLines(reader, idle);
  FinishSaves();
  session_.SetSaveListener(nullptr);
  for (const int fd : wake) {
    if (fd >= 0) close(fd);
  }
  return status;
}

int ConsoleChat::ReadLines(LineReader& reader, IdleSchedule& idle) {
  try {
    while (!finished_) {
      const auto line = reader.ReadLine(idle);
      // The end of input (or a request to stop) closes the chat as the window's close control
      // does: no log record.
      if (!line) break;
      HandleLine(*line);
    }
  } catch (const InputError& error) {
    err_ << "besedka: " << error.what() << std::endl;
    return 1;
  }
  return 0;
}

int RunConsoleChat(Random& random, std::chrono::milliseconds tick) {
  ChatSession session{WorkFolder(std::filesystem::current_path())};
  // Held to the end: the tool must not rewrite what this chat is learning.
  if (!session.ShareFolder()) {
    std::cerr << session.RewrittenMessage() << std::endl;
    return 1;
  }
  SystemClock clock;
  const int stop = WatchTermination();
  const int status = [&] {
    if (EditLineReader::Available()) {
      EditLineReader reader("besedka");
      if (reader.ready()) {
        ConsoleChat chat(session, random, clock, reader.out(), reader.err());
        reader.err() << "Беседка: /help — список команд." << std::endl;
        return chat.Run(reader, tick, stop);
      }
    }
    if (isatty(STDIN_FILENO)) std::cerr << "Беседка: /help — список команд." << std::endl;
    ConsoleChat chat(session, random, clock, std::cout, std::cerr);
    return chat.Run(STDIN_FILENO, tick, stop);
  }();
  // Once the chat, its saves and the terminal's editing are over.
  EndIfTerminated();
  return status;
}

}  // namespace besedka
