// The process-wide values a statement document reads and its subscriber-number command changes.
// The application's settings store provides them.
#pragma once

#include <cstdint>
#include <string>

namespace teplix {

class StatementSettings {
  public:
    virtual ~StatementSettings() = default;
    // The program's own folder, ending with a path separator.
    virtual std::string ProgramFolder() const = 0;
    virtual int Tnarabotki() const = 0;
    virtual int VidP1P2() const = 0;
    virtual int Abon485() const = 0;
    virtual void SetAbon485(int value) = 0;
    virtual std::int32_t AbonNum() const = 0;
    virtual void SetAbonNum(std::int32_t value) = 0;
    // The meter's current network address.
    virtual int NetworkAddress() const = 0;
};

}  // namespace teplix
