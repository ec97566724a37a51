#include "gathor/core/settings_check.h"

#include <QFile>
#include <QFileInfo>

namespace gathor {
namespace {

bool IsEntryLine(const QByteArray& raw) {
    const QByteArray line = raw.trimmed();
    return line.isEmpty() || line.startsWith(';') || line.startsWith('[') || line.indexOf('=') > 0;
}

}  // namespace

QString SettingsTextProblem(const QByteArray& text) {
    if (text.contains('\0')) return QStringLiteral("двоичный файл, а не текст");
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!IsEntryLine(lines[i]))
            return QStringLiteral("строка %1 - не раздел, не параметр и не комментарий").arg(i + 1);
    }
    return {};
}

QString SettingsFileProblem(const QString& path, bool mustExist) {
    const QFileInfo info(path);
    const QString named = QStringLiteral("файл настроек ") + path;
    if (!info.exists()) return mustExist ? named + QStringLiteral(" не найден") : QString();
    if (!info.isFile())
        return path + QStringLiteral(" - не файл настроек (папка, устройство или канал)");
    if (info.size() > kMaxSettingsFileSize)
        return path + QStringLiteral(" - не файл настроек (больше 1 МБ)");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("не удалось прочитать ") + named + QStringLiteral(": ") +
               file.errorString();
    const QByteArray text = file.read(kMaxSettingsFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("не удалось прочитать ") + named + QStringLiteral(": ") +
               file.errorString();
    if (text.size() > kMaxSettingsFileSize)
        return path + QStringLiteral(" - не файл настроек (больше 1 МБ)");
    if (const QString problem = SettingsTextProblem(text); !problem.isEmpty())
        return path + QStringLiteral(" - не файл настроек: ") + problem;
    return {};
}

}  // namespace gathor
