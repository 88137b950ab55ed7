#include "ui/commandline/CommandLine.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "text/Random.h"
#include "ui/console/ConsoleChat.h"
#include "ui/console/DrawScript.h"
#include "ui/console/MissingBase.h"
#include "ui/console/OptionTable.h"
#include "ui/console/StartChoice.h"
#include "ui/console/Translation.h"
#include "ui/console/WorkFolderSetup.h"
#include "ui/console/tool/BaseTool.h"
#include "ui/console/tool/Train.h"

namespace besedka {
namespace {

constexpr std::string_view kVersion = BESEDKA_VERSION_TEXT;

const Option kMainOptions[] = {
    {.name = "--console", .help = N_("talk in the terminal: a line in, the reply out, in UTF-8")},
    {.name = "--workdir",
     .value = N_("DIR"),
     .help = N_("work in the folder DIR instead of the usual one"),
     .needs = N_("option '--workdir' needs a folder")},
    kHelpOption,
    {.name = "--version", .help = N_("show the version and exit"), .ends = true},
};

constexpr std::string_view kTools[] = {"base", "train"};

const Command kMainTable{
    .prefix = "besedka",
    .usage = N_("Usage: besedka [--workdir DIR] [--console | --help | --version]\n"),
    .about =
        N_("A chat companion that talks with you in Russian and learns from every conversation.\n"
           "Without an option it opens the windows; without a display it talks in the terminal.\n"),
    .options = kMainOptions,
    // Any other word is taken for a mistyped option.
    .extra_word = N_("unknown option '%s'"),
    .stops = kTools,
    .more =
        N_("The program works in a folder of its own (Base, Sound, ReadMe.Txt): the one --workdir\n"
           "names, else $BESEDKA_HOME, else ${XDG_DATA_HOME:-$HOME/.local/share}/besedka; run from "
           "its\n"
           "build tree without either, in the current folder. A new folder is filled from the\n"
           "default data, and a file that is there already is never replaced, so a folder keeps\n"
           "what its brain has learned and several folders can be kept side by side.\n"
           "In the terminal chat each line is a phrase; the commands are /new (new dialogue),\n"
           "/undo (take back the last line), /exit (append the dialogue to Base/Log.Lorvan and\n"
           "leave) and /help. Type \"//x\" to send a phrase \"/x\" that begins with a slash.\n"
           "The end of input leaves without writing the log.\n"
           "In the window, \"Озвучивать ответы\" under \"Настройки\" reads the replies aloud\n"
           "through speech-dispatcher; that choice and the voice (\"Голос...\") are kept in\n"
           "${XDG_CONFIG_HOME:-$HOME/.config}/besedka/besedka.conf.\n"
           "Screen readers (Orca) read every window through AT-SPI; with \"Озвучивать ответы\"\n"
           "on as well, each reply is heard twice.\n"
           "A phrase store found damaged (cut short, or no phrase store: see besedka base check\n"
           "--help) is kept as it is and copied aside; the chat says so once, answers from what\n"
           "could be read and learns nothing until besedka base check --fix repairs it.\n"
           "\n"
           "Testing aids (environment variables, for tests only):\n"
           "  BESEDKA_TICK_MS=N          the idle timer's tick in milliseconds (default 1000)\n"
           "  BESEDKA_RANDOM_SCRIPT=a,b  fixed draws instead of random ones: handed out in order,\n"
           "                             each modulo the range drawn from, then 0\n"),
};

std::string MainHelp() {
  return HelpText(
      kMainTable,
      {{Tr("base COMMAND"), Tr("look into and edit the phrase store (besedka base --help)")},
       {Tr("train FILE"),
        Tr("teach the phrase store from text, chats, subtitles (besedka train --help)")}});
}

constexpr int kUsageError = 2;

// A line on standard error in the program's name, and what follows it (the usage line).
void Complain(std::string_view message, std::string_view then = {}) {
  std::string text = "besedka: ";
  text.append(message).append("\n").append(then);
  std::fputs(text.c_str(), stderr);
}

// The idle tick from BESEDKA_TICK_MS, one second when unset; empty when it is not a whole
// number of milliseconds from 1 to a day.
std::optional<std::chrono::milliseconds> TickFromEnvironment() {
  const char* text = std::getenv("BESEDKA_TICK_MS");
  if (text == nullptr) return std::chrono::milliseconds(1000);
  const std::string_view value(text);
  long long ms = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ms);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || ms < 1 ||
      ms > 24LL * 60 * 60 * 1000) {
    return std::nullopt;
  }
  return std::chrono::milliseconds(ms);
}

int StartConsole() {
  const auto tick = TickFromEnvironment();
  if (!tick) {
    Complain(Tr("BESEDKA_TICK_MS must be a whole number of milliseconds from 1 to 86400000"));
    return kUsageError;
  }
  std::unique_ptr<Random> random;
  if (const char* script = std::getenv("BESEDKA_RANDOM_SCRIPT")) {
    auto values = ParseDrawScript(script);
    if (!values) {
      Complain(Tr("BESEDKA_RANDOM_SCRIPT must be a comma-separated list of whole numbers"));
      return kUsageError;
    }
    random = std::make_unique<DrawScript>(std::move(*values));
  } else {
    random = std::make_unique<ClockRandom>();
  }
  return RunConsoleChat(*random, *tick);
}

// The start's front end when the command line names none: the windows, or without a display the
// terminal chat when there is someone on standard input, or else nothing (said, status 1).
std::optional<StartChoice> ChooseFrontEnd() {
  const bool display = HasDisplay([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
  const StartChoice choice = ChooseStart(display, StandardInputKind());
  if (choice == StartChoice::kWindows) return choice;
  if (choice == StartChoice::kTerminalChat) return choice;
  std::fprintf(stderr, "besedka: %s\n", Tr(kNoDisplayNoInput));
  return std::nullopt;
}

}  // namespace

int RunTerminalCommand(int argc, char** argv, const StartFailureBox& box) {
  // Before anything is said: the help and the option errors are in the user's language too.
  UseMessageLanguage();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto parsed = ParseCommandLine(kMainTable, args, std::cerr);
  if (!parsed) return kUsageError;
  if (parsed->help) {
    std::cout << MainHelp() << std::flush;
    return 0;
  }
  if (parsed->ended == "--version") {
    std::cout << "besedka " << kVersion << "\n" << std::flush;
    return 0;
  }
  const bool console = parsed->Has("--console");
  std::optional<std::string> workdir;
  if (const auto dir = parsed->Value("--workdir")) workdir = std::string(*dir);
  // The phrase store tool's commands take the rest of the line as their own arguments.
  const std::string_view tool = parsed->stop;
  const std::vector<std::string_view>& tool_args = parsed->rest;
  // Without a display the chat stands in for the windows; its note waits until the chat starts,
  // so that a failure before it stays one line.
  bool chat_for_windows = false;
  if (tool.empty() && !console) {
    const auto choice = ChooseFrontEnd();
    if (!choice) return 1;
    chat_for_windows = *choice == StartChoice::kTerminalChat;
  }
  const bool windows = tool.empty() && !console && !chat_for_windows;
  // Files the tool's commands name are where the user was, not in the working folder.
  std::error_code no_folder;
  const std::filesystem::path caller = std::filesystem::current_path(no_folder);
  if (const auto failure = EnterWorkFolder(workdir)) {
    std::fprintf(stderr, "besedka: %s\n", failure->c_str());
    std::fflush(stderr);
    // Started from the desktop's menu, no one reads stderr.
    if (windows && box) box(*failure);
    return 1;
  }
  if (tool == "base") return RunBaseCommand(tool_args, caller);
  if (tool == "train") return RunTrainCommand(tool_args, caller);
  if (const auto missing = MissingBaseMessage(std::filesystem::current_path(no_folder))) {
    Complain(*missing);
    // The windows still open: their messages then name each file they miss.
    if (!windows) return 1;
  }
  if (windows) return kStartWindows;
  if (chat_for_windows) std::fprintf(stderr, "besedka: %s\n", Tr(kNoDisplayChatNote));
  return StartConsole();
}

}  // namespace besedka
