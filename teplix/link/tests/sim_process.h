// A simulator program (metersim, modemsim) on its pseudo-terminal for the length of a test.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace teplix::testing {

class SimProcess {
  public:
    SimProcess(const QString& program, const QStringList& args, const QString& dir) {
        process_.setWorkingDirectory(dir);
        process_.start(program, args);
        if (process_.waitForStarted(5000) && process_.waitForReadyRead(5000))
            path_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~SimProcess() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(1000);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    // The pseudo-terminal the simulator serves; empty when it did not start.
    const QString& SlavePath() const { return path_; }

  private:
    QProcess process_;
    QString path_;
};

}  // namespace teplix::testing
