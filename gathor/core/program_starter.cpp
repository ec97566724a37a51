#include "gathor/core/program_starter.h"

#include <QProcess>

namespace gathor {

bool DetachedProcessStarter::StartDetached(const QString& program, const QStringList& arguments,
                                           QString* error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached()) return true;
    if (error) *error = process.errorString();
    return false;
}

}  // namespace gathor
