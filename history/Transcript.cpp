#include "history/Transcript.h"

#include <string>

namespace besedka {

void Transcript::AppendUser(std::string_view shown_phrase) {
  lines_.Append(std::string(kUserLabel) + std::string(shown_phrase));
}

void Transcript::AppendCpu(std::string_view reply) {
  lines_.Append(std::string(kCpuLabel) + std::string(reply));
}

}  // namespace besedka
