// Line settings applied through the kernel's termios2 interface directly. The C library's
// tcsetattr refuses a pseudo-terminal (it reads PARENB back cleared and reports EINVAL), and
// termios2 also takes any speed.
#pragma once

#include "platform/line_settings.h"

namespace platform {

// Raw line with the given data bits, parity, stop bits and speed, after output already written
// has drained (so those bytes keep the parity they were written under).
bool ApplyTermios2Settings(int fd, const LineSettings& settings);

}  // namespace platform
