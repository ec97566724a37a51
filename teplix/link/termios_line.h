// The meter channel's serial line on a real port: the platform's termios line behind the
// channel's interface.
#pragma once

#include <memory>

#include "teplix/base/platform_names.h"
#include "teplix/link/serial_line.h"

namespace teplix {

// Opens COMn through the resolver's path.
class TermiosLineOpener final : public SerialLineOpener {
  public:
    TermiosLineOpener(ComPortResolver resolver, Clock& clock)
        : resolver_(std::move(resolver)), clock_(clock) {}
    std::unique_ptr<SerialLine> Open(int portNumber) override;

  private:
    ComPortResolver resolver_;
    Clock& clock_;
};

}  // namespace teplix
