#include "gathor/core/program_starter.h"

#include <QProcess>

namespace gathor {

bool DetachedProcessStarter::StartDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

}  // namespace gathor
