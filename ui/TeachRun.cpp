#include "ui/TeachRun.h"

#include <exception>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>

namespace besedka {
namespace {

// The tool's lines to standard error begin with the program's name, which a window does not
// need.
std::string WithoutProgramName(const std::string& text) {
  constexpr std::string_view kPrefix = "besedka: ";
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (std::string_view(line).starts_with(kPrefix)) line.erase(0, kPrefix.size());
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace

TeachRun::TeachRun(const WorkFolder& folder, TrainOptions options)
    : language_(std::make_unique<RussianMessages>()) {
  control_.chat_holds_lock = true;
  control_.progress = [this](const TrainProgress& progress) {
    const std::lock_guard<std::mutex> hold(progress_mutex_);
    progress_ = progress;
  };
  thread_ = std::thread(&TeachRun::Run, this, folder, std::move(options));
}

TeachRun::~TeachRun() {
  Cancel();
  if (thread_.joinable()) thread_.join();
}

void TeachRun::Run(WorkFolder folder, TrainOptions options) {
  std::ostringstream out;
  std::ostringstream err;
  int status = 1;
  try {
    // Drawn as the tool draws, so that a scripted run is the tool's run to the byte.
    if (const std::unique_ptr<Random> random = TrainingRandom(err)) {
      status = Train(folder, options, *random, out, err, &control_);
    }
  } catch (const std::exception& error) {
    // Train reports its own failures; anything else (memory) still ends the run, said.
    err << error.what() << "\n";
  }
  result_ = {.status = status, .summary = out.str(), .errors = WithoutProgramName(err.str())};
  finished_.store(true, std::memory_order_release);
}

TrainProgress TeachRun::Progress() const {
  const std::lock_guard<std::mutex> hold(progress_mutex_);
  return progress_;
}

TeachRun::Result TeachRun::Take() {
  if (thread_.joinable()) thread_.join();
  language_.reset();
  return std::move(result_);
}

}  // namespace besedka
