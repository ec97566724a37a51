#include "teplix/shell/device_list.h"

#include <QDir>
#include <QFileInfo>
#include <map>

#include "platform/profile_file.h"

namespace teplix {
namespace {

using platform::ProfileFile;

// A row key as the list writes it: a decimal number from 1, no sign, no leading zero.
std::optional<int> RowKey(const QString& key) {
    bool ok = false;
    const int n = key.toInt(&ok, 10);
    if (!ok || n < 1 || QString::number(n) != key) return std::nullopt;
    return n;
}

QString Key(int row) {
    return QString::number(row + 1);
}

QStringList Sections() {
    QStringList sections;
    for (const DeviceColumn& c : DeviceColumns()) sections.append(c.section);
    return sections;
}

std::vector<DeviceRow> ReadRows(const ProfileFile& file) {
    std::array<std::map<int, QString>, device_col::kCount> columns;
    for (int c = 0; c < device_col::kCount; ++c) {
        for (const ProfileFile::Entry& e : file.Entries(DeviceColumns()[c].section))
            if (const std::optional<int> n = RowKey(e.key)) columns[c].emplace(*n, e.value);
    }
    // [N_TS] decides the row count: rows 1, 2, 3, ... while it has the key.
    std::vector<DeviceRow> rows;
    for (int n = 1; columns[device_col::kMeterNumber].count(n); ++n) {
        DeviceRow row;
        for (int c = 0; c < device_col::kCount; ++c) {
            const auto it = columns[c].find(n);
            row[c] = it != columns[c].end() ? it->second : QString(DeviceList::kMissing);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

const std::vector<DeviceColumn>& DeviceColumns() {
    static const std::vector<DeviceColumn> columns = {
        {"№ теплосчетчика", 110, "N_TS", CellEditor::Text, "", {}},
        {"№ абонента", 80, "N_AB", CellEditor::Text, "", {}},
        {"Адрес установки", 104, "DEVICE_ADDR", CellEditor::Text, "", {}},
        {"Ответственный", 95, "FIO", CellEditor::Text, "", {}},
        {"Порт связи", 76, "PORT", CellEditor::Masked, "COM###", {}},
        {"Скорость", 70, "SPEED", CellEditor::DropDown, "", {"9600", "19200", "38400", "57600"}},
        {"Адрес", 50, "N_ADDR", CellEditor::Masked, "###", {}},
        {"Тип адресации", 102, "ADDR_WAY", CellEditor::DropDown, "", {"Palm", "PC"}},
        {"Телефон", 115, "PHONE", CellEditor::Text, "", {}},
        {"Набор", 85, "DIALING", CellEditor::DropDown, "", {"Тоновый", "Импульсный"}},
    };
    return columns;
}

DeviceList::DeviceList(QString path) : path_(std::move(path)) {
    Reload();
}

void DeviceList::Reload() {
    Take(ProfileFile(path_));
}

void DeviceList::Take(const ProfileFile& file) {
    loadError_ = file.LoadError();
    rows_ = ReadRows(file);
}

bool DeviceList::SetCell(int row, int column, const QString& text, QString* error) {
    ProfileFile file(path_);
    const bool ok = file.WriteString(DeviceColumns().at(static_cast<std::size_t>(column)).section,
                                     Key(row), text, error);
    Take(file);
    return ok;
}

bool DeviceList::AddRow(QString* error) {
    ProfileFile file(path_);
    const QString key = Key(static_cast<int>(ReadRows(file).size()));
    std::vector<ProfileFile::Value> values;
    for (const DeviceColumn& c : DeviceColumns()) values.push_back({c.section, key, QString()});
    const bool ok = file.WriteStrings(values, error);
    Take(file);
    return ok;
}

bool DeviceList::DeleteRow(int row, QString* error) {
    ProfileFile file(path_);
    // Only the row keys above the deleted one move, each by one, so every row keeps its cells
    // together even in a file with gaps or entries in another order.
    const int deleted = row + 1;
    const bool ok = file.RekeySections(
        Sections(),
        [deleted](const QString& key) {
            const std::optional<int> n = RowKey(key);
            if (!n || *n < deleted) return std::optional<QString>(key);
            if (*n == deleted) return std::optional<QString>();
            return std::optional<QString>(QString::number(*n - 1));
        },
        error);
    Take(file);
    return ok;
}

std::optional<QString> MaskedCommitText(const QString& mask, const QString& typed) {
    QString text = typed.trimmed();
    text.remove(u' ');
    const qsizetype literal = mask.indexOf(u'#');
    const QString input = text.startsWith(mask.left(literal)) ? text.mid(literal) : text;
    if (!std::any_of(input.begin(), input.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return text;
}

long long LeadingNumber(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    std::size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    long long n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 1'000'000'000LL; ++i)
        n = n * 10 + (s[i] - '0');
    return negative ? -n : n;
}

ChosenDevice ChosenDeviceFromRow(const DeviceRow& row) {
    using namespace device_col;
    ChosenDevice d;
    d.palm = row[kAddressing] != QStringLiteral("PC");
    d.port = static_cast<int>(LeadingNumber(row[kPort].mid(3)));
    d.speed = static_cast<std::uint32_t>(std::max(0LL, LeadingNumber(row[kSpeed])));
    d.address = static_cast<int>(LeadingNumber(row[kAddress]));
    d.phone = row[kPhone].toStdString();
    d.pulse = row[kDialing] == QStringLiteral("Импульсный");
    return d;
}

DevicesIniLocation LocateDevicesIni(const QString& programFolder, const QString& userDataFolder,
                                    const std::function<bool(const QString&)>& writable) {
    const QString beside = QDir(programFolder).filePath(DeviceList::kFileName);
    if (writable(beside)) return {beside, false};
    return {QDir(userDataFolder).filePath(DeviceList::kFileName), true};
}

bool CanWriteFile(const QString& path) {
    const QFileInfo file(path);
    if (file.exists()) return file.isFile() && file.isWritable();
    return QFileInfo(file.absolutePath()).isWritable();
}

}  // namespace teplix
