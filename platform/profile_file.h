// A settings file with the semantics of Windows private profiles: section and key names match
// case-insensitively, entries stay in file order, values are kept raw, and every write goes to
// the disk at once. A missing file reads as empty; the first write creates it. The file is
// Windows-1251 text with CR LF line ends, converted only here.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

class ProfileFile {
  public:
    struct Entry {
        QString key;
        QString value;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Value {
        QString section;
        QString key;
        QString value;
    };

    explicit ProfileFile(QString path);

    const QString& Path() const { return path_; }
    // Why the file could not be read at construction (empty when it was read or is missing):
    // not a regular file, too large for a settings file, or a read error.
    const QString& LoadError() const { return loadError_; }

    std::optional<QString> Read(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    // The key=value entries of a section in file order (comments and other lines left out).
    std::vector<Entry> Entries(const QString& section) const;
    // Decimal integers; anything else gives the fallback.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    // Written as 1 and 0; any non-zero integer reads as true.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;

    // Each write rewrites the whole file through a temporary file; false with `error` set when
    // the value cannot be encoded, when a name or value would not stay one line of its section
    // (a line break, "]" in a section name, "=" in a key), or when the file cannot be written
    // (the file on disk stays as it was). A file that could not be read is never written.
    bool WriteString(const QString& section, const QString& key, const QString& value,
                     QString* error = nullptr);
    bool WriteInteger(const QString& section, const QString& key, int value,
                      QString* error = nullptr);
    bool WriteBool(const QString& section, const QString& key, bool value,
                   QString* error = nullptr);
    // Several values in one write of the file: all of them or, on any problem, none.
    bool WriteStrings(const std::vector<Value>& values, QString* error = nullptr);
    // Renames or drops the entries of the named sections in one write: `rekey` gives an entry's
    // key its new name, or nullopt to drop the entry. Everything else stays as it is.
    using Rekey = std::function<std::optional<QString>(const QString& key)>;
    bool RekeySections(const QStringList& sections, const Rekey& rekey, QString* error = nullptr);

  private:
    struct Found {
        int sectionLine = -1;  // line of "[section]", -1 when the section is absent
        int keyLine = -1;      // line of "key=value", -1 when the key is absent
        int lastEntryLine = -1;
    };
    static Found Find(const QStringList& lines, const QString& section, const QString& key);
    // Replaces the file with `lines`; they become the contents only once they are on disk.
    bool Store(QStringList lines, QString* error);

    QString path_;
    QString loadError_;
    QStringList lines_;
};

}  // namespace platform
