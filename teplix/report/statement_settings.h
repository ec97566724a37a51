// The process-wide values a statement document reads and its subscriber-number command changes.
// The application's settings store provides them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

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

// Settings fixed for a statement made without the program's store (command line, tests,
// benchmarks): a template folder and the two display choices; no subscriber, address 0.
class FixedStatementSettings final : public StatementSettings {
  public:
    FixedStatementSettings(std::string programFolder, int tnarabotki, int vidP1P2)
        : folder_(std::move(programFolder)), tnarabotki_(tnarabotki), vidP1P2_(vidP1P2) {}
    std::string ProgramFolder() const override { return folder_; }
    int Tnarabotki() const override { return tnarabotki_; }
    int VidP1P2() const override { return vidP1P2_; }
    int Abon485() const override { return 0; }
    void SetAbon485(int) override {}
    std::int32_t AbonNum() const override { return 0; }
    void SetAbonNum(std::int32_t) override {}
    int NetworkAddress() const override { return 0; }

  private:
    std::string folder_;
    int tnarabotki_;
    int vidP1P2_;
};

}  // namespace teplix
