#include "platform/profile_file.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/cp1251.h"
#include "platform/save_file.h"

namespace platform {
namespace {

QString SectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'[')) return {};
    const qsizetype end = t.indexOf(u']');
    return end < 0 ? QString() : t.mid(1, end - 1).trimmed();
}

bool IsSectionLine(const QString& line) {
    return line.trimmed().startsWith(u'[');
}

// The key of a "key=value" line, or an empty string for comments and other lines.
QString KeyName(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';')) return {};
    const qsizetype eq = t.indexOf(u'=');
    return eq <= 0 ? QString() : t.left(eq).trimmed();
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// Why an entry cannot be written as one line of its section, or an empty string when it can.
QString EntryProblem(const QString& section, const QString& key, const QString& value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return QStringLiteral("перевод строки в имени или значении параметра");
    if (section.contains(u']')) return QStringLiteral("символ ']' в имени раздела");
    if (key.trimmed().isEmpty() || key.contains(u'=') || key.trimmed().startsWith(u'[') ||
        key.trimmed().startsWith(u';'))
        return QStringLiteral("недопустимое имя параметра: ") + key;
    return {};
}

// Why the path cannot hold the file: a folder, a pipe or a device is never read or replaced.
QString NotAFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isFile()) return {};
    return QStringLiteral("не обычный файл: ") + path;
}

// Settings files are a few kilobytes; anything near this is not one and is not read whole.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

void AppendSection(QStringList& lines, const QString& section, const QStringList& body) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
    lines.append(u'[' + section + u']');
    lines.append(body);
}

}  // namespace

ProfileFile::ProfileFile(QString path) : path_(std::move(path)) {
    QFile file(path_);
    if (!file.exists()) return;
    loadError_ = NotAFile(path_);
    if (!loadError_.isEmpty()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        loadError_ = file.errorString();
        return;
    }
    if (file.size() > kMaxFileBytes) {
        loadError_ = QStringLiteral("файл слишком велик для файла настроек: ") + path_;
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        loadError_ = file.errorString();
        return;
    }
    const QString text =
        QString::fromStdString(Cp1251ToUtf8(std::string_view(bytes.constData(), bytes.size())));
    lines_ = text.split(u'\n');
    for (QString& line : lines_) {
        if (line.endsWith(u'\r')) line.chop(1);
    }
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

ProfileFile::Found ProfileFile::Find(const QStringList& lines, const QString& section,
                                     const QString& key) {
    Found found;
    for (int i = 0; i < lines.size(); ++i) {
        if (!IsSectionLine(lines[i])) continue;
        if (!SameName(SectionName(lines[i]), section)) continue;
        found.sectionLine = i;
        found.lastEntryLine = i;
        for (int j = i + 1; j < lines.size() && !IsSectionLine(lines[j]); ++j) {
            if (!lines[j].trimmed().isEmpty()) found.lastEntryLine = j;
            if (found.keyLine < 0 && !key.isEmpty() && SameName(KeyName(lines[j]), key))
                found.keyLine = j;
        }
        return found;
    }
    return found;
}

std::optional<QString> ProfileFile::Read(const QString& section, const QString& key) const {
    const Found found = Find(lines_, section, key);
    if (found.keyLine < 0) return std::nullopt;
    const QString& line = lines_[found.keyLine];
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

std::vector<ProfileFile::Entry> ProfileFile::Entries(const QString& section) const {
    std::vector<Entry> entries;
    const Found found = Find(lines_, section, {});
    if (found.sectionLine < 0) return entries;
    for (int j = found.sectionLine + 1; j < lines_.size() && !IsSectionLine(lines_[j]); ++j) {
        const QString key = KeyName(lines_[j]);
        if (!key.isEmpty())
            entries.push_back({key, lines_[j].mid(lines_[j].indexOf(u'=') + 1).trimmed()});
    }
    return entries;
}

QString ProfileFile::ReadString(const QString& section, const QString& key,
                                const QString& fallback) const {
    return Read(section, key).value_or(fallback);
}

int ProfileFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
    const auto text = Read(section, key);
    if (!text) return fallback;
    bool ok = false;
    const int value = text->toInt(&ok, 10);
    return ok ? value : fallback;
}

bool ProfileFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

bool ProfileFile::WriteString(const QString& section, const QString& key, const QString& value,
                              QString* error) {
    return WriteStrings({{section, key, value}}, error);
}

bool ProfileFile::WriteStrings(const std::vector<Value>& values, QString* error) {
    QStringList lines = lines_;
    for (const Value& v : values) {
        if (const QString problem = EntryProblem(v.section, v.key, v.value); !problem.isEmpty()) {
            if (error) *error = problem;
            return false;
        }
        const Found found = Find(lines, v.section, v.key);
        if (found.keyLine >= 0) {
            const QString& old = lines[found.keyLine];
            lines[found.keyLine] = old.left(old.indexOf(u'=')) + u'=' + v.value;
        } else if (found.sectionLine >= 0) {
            lines.insert(found.lastEntryLine + 1, v.key + u'=' + v.value);
        } else {
            AppendSection(lines, v.section, {v.key + u'=' + v.value});
        }
    }
    return Store(std::move(lines), error);
}

bool ProfileFile::RekeySections(const QStringList& sections, const Rekey& rekey, QString* error) {
    QStringList lines;
    bool inSection = false;
    for (const QString& line : lines_) {
        if (IsSectionLine(line)) {
            inSection = std::any_of(sections.begin(), sections.end(), [&](const QString& s) {
                return SameName(SectionName(line), s);
            });
        }
        const QString key = inSection ? KeyName(line) : QString();
        if (key.isEmpty()) {
            lines.append(line);
            continue;
        }
        const std::optional<QString> newKey = rekey(key);
        if (!newKey) continue;
        const QString value = line.mid(line.indexOf(u'=') + 1);
        if (const QString problem = EntryProblem({}, *newKey, value);
            !problem.isEmpty() && *newKey != key) {
            if (error) *error = problem;
            return false;
        }
        lines.append(*newKey == key ? line : *newKey + u'=' + value);
    }
    return Store(std::move(lines), error);
}

bool ProfileFile::Store(QStringList lines, QString* error) {
    // Lines of a file that could not be read are not its contents: writing them would drop
    // every other setting in it.
    if (!loadError_.isEmpty()) {
        if (error) *error = loadError_;
        return false;
    }
    const std::optional<std::string> bytes = Utf8ToCp1251Exactly(
        (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString());
    if (!bytes) {
        if (error) *error = QStringLiteral("значение содержит символы вне кодировки Windows-1251");
        return false;
    }
    if (!SaveWholeFile(path_, QByteArrayView(*bytes), error)) return false;
    lines_ = std::move(lines);
    return true;
}

bool ProfileFile::WriteInteger(const QString& section, const QString& key, int value,
                               QString* error) {
    return WriteString(section, key, QString::number(value), error);
}

bool ProfileFile::WriteBool(const QString& section, const QString& key, bool value,
                            QString* error) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), error);
}

}  // namespace platform
