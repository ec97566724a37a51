// Starting another program (Teplix) with an argument list, never through a shell.
#pragma once

#include <QString>
#include <QStringList>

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

}  // namespace gathor
