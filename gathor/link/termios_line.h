// COM ports on Linux: a tty device through termios, read with VMIN = VTIME = 0 and poll().
#pragma once

#include "gathor/link/serial_line.h"

namespace gathor {

class TermiosLineOpener final : public SerialLineOpener {
  public:
    std::unique_ptr<SerialLine> Open(const std::string& devicePath,
                                     std::uint32_t baudRate) override;
};

// Sets a speed that has no B-constant (28800) through the kernel's termios2 interface; kept in a
// file of its own because its header cannot live beside <termios.h>.
bool SetArbitrarySpeed(int fd, std::uint32_t baudRate);

}  // namespace gathor
