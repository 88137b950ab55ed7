#include "ui/console/ConsoleChat.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <utility>

#include "engine/Turn.h"
#include "history/DialogueLog.h"
#include "io/FileError.h"
#include "phrasebase/PhraseFiles.h"
#include "text/Cp1251.h"
#include "ui/console/EditLineReader.h"
#include "ui/console/PipeLineReader.h"

namespace besedka {
namespace {

// Control characters, which a terminal would obey as commands: a reply file may hold any byte.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7F || byte == 0x98;  // 0x98 is U+0098
}

// Text of the conversation as the terminal shows it: UTF-8, control characters as U+FFFD.
std::string ForTerminal(std::string_view cp1251) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= cp1251.size(); ++i) {
    if (i < cp1251.size() && !IsControl(cp1251[i])) continue;
    out += Cp1251ToUtf8(cp1251.substr(start, i - start));
    if (i < cp1251.size()) out += "\uFFFD";
    start = i + 1;
  }
  return out;
}

}  // namespace

ConsoleChat::ConsoleChat(WorkFolder folder, Random& random, const Clock& clock, std::ostream& out,
                         std::ostream& err)
    : folder_(std::move(folder)),
      store_(folder_.Resolve(files::kWords)),
      random_(random),
      clock_(clock),
      out_(out),
      err_(err) {}

void ConsoleChat::LoadStore() {
  try {
    const int learned = std::max(0, store_.Current().Count() - 1);
    err_ << "Загрузка окончена\n"
         << "Загружено фраз выученных программой: " << learned << std::endl;
  } catch (const std::exception& error) {
    err_ << error.what() << std::endl;
  }
}

void ConsoleChat::HandleLine(std::string_view line) {
  if (finished_) return;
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
  Send(PhraseFromLine(line));
}

void ConsoleChat::Send(std::string phrase) {
  input_line_ = std::move(phrase);
  echo_pending_ = true;
  try {
    RunTurn(state_, *this, TurnContext{.folder = folder_, .store = store_, .random = random_});
  } catch (const std::exception& error) {
    err_ << error.what() << std::endl;
  }
  echo_pending_ = false;
  // The closing sequence ends with the exit command; the terminal has nothing to animate.
  if (farewell_) {
    farewell_ = false;
    Exit();
  }
}

void ConsoleChat::IdleTimerTick() {
  if (finished_) return;
  try {
    if (IdleTick(state_, *this, folder_, random_)) idle_failures_.Succeeded();
  } catch (const std::exception& error) {
    // Every later tick tries again; one report per streak is enough.
    if (idle_failures_.Failed()) err_ << error.what() << std::endl;
  }
}

void ConsoleChat::Exit() {
  try {
    AppendLogRecord(folder_, store_, transcript_, clock_);
    finished_ = true;
  } catch (const std::exception& error) {
    err_ << error.what() << std::endl;
  }
}

void ConsoleChat::NewDialogue() {
  view_.Clear();
  transcript_.Clear();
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
  transcript_.RemoveLast();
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

int ConsoleChat::Run(int input_fd, std::chrono::milliseconds tick) {
  PipeLineReader reader(input_fd);
  return Run(reader, tick);
}

int ConsoleChat::Run(LineReader& reader, std::chrono::milliseconds tick) {
  LoadStore();
  IdleSchedule idle(tick, [this] { IdleTimerTick(); });
  try {
    while (!finished_) {
      const auto line = reader.ReadLine(idle);
      // The end of input closes the chat as the window's close control does: no log record.
      if (!line) break;
      HandleLine(*line);
    }
  } catch (const InputError& error) {
    err_ << "besedka: " << error.what() << std::endl;
    return 1;
  }
  return 0;
}

std::string PhraseFromLine(std::string_view utf8_line) {
  std::string phrase;
  phrase.reserve(utf8_line.size());
  for (std::size_t i = 0; i < utf8_line.size(); ++i) {
    const char c = utf8_line[i];
    if (c == '\r' && i + 1 < utf8_line.size() && utf8_line[i + 1] == '\n') continue;
    phrase += (c == '\r' || c == '\n') ? ' ' : c;
  }
  phrase = Utf8ToCp1251(phrase);
  if (phrase.size() > ConsoleChat::kInputLimit) phrase.resize(ConsoleChat::kInputLimit);
  return phrase;
}

int RunConsoleChat(Random& random, std::chrono::milliseconds tick) {
  SystemClock clock;
  const WorkFolder folder(std::filesystem::current_path());
  if (EditLineReader::Available()) {
    EditLineReader reader("besedka");
    if (reader.ready()) {
      ConsoleChat chat(folder, random, clock, reader.out(), reader.err());
      reader.err() << "Беседка: /help — список команд." << std::endl;
      return chat.Run(reader, tick);
    }
  }
  if (isatty(STDIN_FILENO)) std::cerr << "Беседка: /help — список команд." << std::endl;
  ConsoleChat chat(folder, random, clock, std::cout, std::cerr);
  return chat.Run(STDIN_FILENO, tick);
}

}  // namespace besedka
