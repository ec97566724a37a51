#include "gathor/core/port_map.h"

namespace gathor {

ComPortResolver ResolverFromProfile(const ProfileFile& file) {
    ComPortResolver resolver;
    for (int n = 1; n <= 255; ++n) {
        const QString key = QStringLiteral("COM%1").arg(n);
        if (const auto path = file.Read(QStringLiteral("Ports"), key))
            resolver.MapEntry(key.toStdString(), path->trimmed().toStdString());
    }
    return resolver;
}

}  // namespace gathor
