// Starting another program (Teplix) with an argument list, never through a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace gathor {

class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;
    // Starts `program` detached, in the current folder; false with the system's reason in
    // `error` when it could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments,
                               QString* error = nullptr) = 0;
};

class DetachedProcessStarter final : public ProgramStarter {
  public:
    bool StartDetached(const QString& program, const QStringList& arguments,
                       QString* error = nullptr) override;
};

// Records every start (tests); `succeed` false plays a program that cannot be started.
class RecordingStarter final : public ProgramStarter {
  public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    bool StartDetached(const QString& program, const QStringList& arguments,
                       QString* error = nullptr) override {
        calls.push_back({program, arguments});
        if (!succeed && error) *error = QStringLiteral("No such file or directory");
        return succeed;
    }
    std::vector<Call> calls;
    bool succeed = true;
};

}  // namespace gathor
