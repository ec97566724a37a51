// Whether a file can be Gathor's settings file, checked before anything is read from it or
// created beside it: a settings file is a small text of sections, "key=value" lines and
// comments. A wrong --ini (a folder, a dump, a database) must not leave a database and a
// "logs" folder next to it.
#pragma once

#include <QByteArray>
#include <QString>

namespace gathor {

// No settings file of the program comes near this; a larger file is not read.
inline constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;

// Why `text` (a whole file of at most kMaxSettingsFileSize bytes) is no settings file, or an
// empty text when it is one.
QString SettingsTextProblem(const QByteArray& text);

// Why the file is no settings file, naming it, or an empty text when it is one. A missing
// file is one (its defaults apply) unless `mustExist`.
QString SettingsFileProblem(const QString& path, bool mustExist);

}  // namespace gathor
