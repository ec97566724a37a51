// COM ports on Linux: the platform's termios line behind the port component's interface.
#pragma once

#include "gathor/link/serial_line.h"

namespace gathor {

class TermiosLineOpener final : public SerialLineOpener {
  public:
    std::unique_ptr<SerialLine> Open(const std::string& devicePath,
                                     std::uint32_t baudRate) override;

  private:
    SystemClock clock_;  // a real device runs in real time
};

}  // namespace gathor
