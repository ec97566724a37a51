// Starting another program (Teplix) with an argument list, never through a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace gathor {

class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;
    // Starts `program` detached, in the current folder; false when it could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

class DetachedProcessStarter final : public ProgramStarter {
  public:
    bool StartDetached(const QString& program, const QStringList& arguments) override;
};

// Records every start (tests); `succeed` false plays a program that cannot be started.
class RecordingStarter final : public ProgramStarter {
  public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    bool StartDetached(const QString& program, const QStringList& arguments) override {
        calls.push_back({program, arguments});
        return succeed;
    }
    std::vector<Call> calls;
    bool succeed = true;
};

}  // namespace gathor
