// Who the program talks to: the user at the keyboard (Cpu\User) or a second running copy
// through the exchange file (Cpu\Cpu).
#pragma once

namespace besedka {

enum class Mode { kCpuUser, kCpuCpu };

}  // namespace besedka
