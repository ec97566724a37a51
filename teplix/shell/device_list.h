// The device list: the connection data of the meters a user serves, kept in "devices.ini" with
// one section per column and row n under key n in every section. Every change goes to the file
// at once; the table is always what the file holds.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class ProfileFile;
}

namespace teplix {

enum class CellEditor { Text, Masked, DropDown };

struct DeviceColumn {
    const char* header;
    int width;  // pixels, fixed
    const char* section;
    CellEditor editor;
    const char* mask;     // a masked editor's: "COM###" or "###" ('#' one digit)
    QStringList choices;  // a drop-down list's items
};

namespace device_col {
inline constexpr int kMeterNumber = 0;
inline constexpr int kSubscriber = 1;
inline constexpr int kInstallAddress = 2;
inline constexpr int kPerson = 3;
inline constexpr int kPort = 4;
inline constexpr int kSpeed = 5;
inline constexpr int kAddress = 6;
inline constexpr int kAddressing = 7;
inline constexpr int kPhone = 8;
inline constexpr int kDialing = 9;
inline constexpr int kCount = 10;
}  // namespace device_col

const std::vector<DeviceColumn>& DeviceColumns();

using DeviceRow = std::array<QString, device_col::kCount>;

class DeviceList {
  public:
    static constexpr const char* kFileName = "devices.ini";
    // What a cell shows when its section has no value for the row.
    static constexpr const char* kMissing = "error";

    // Reads the file; a missing one is an empty list.
    explicit DeviceList(QString path);

    const QString& Path() const { return path_; }
    // Why the file could not be read (empty when it was, or is missing).
    const QString& LoadError() const { return loadError_; }
    void Reload();

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const DeviceRow& Row(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    const QString& Cell(int row, int column) const {
        return Row(row)[static_cast<std::size_t>(column)];
    }

    // Each change reads the file afresh (another window or program may have changed it), writes
    // it at once and reloads the table. False with `error` set when the file is not changed.
    bool SetCell(int row, int column, const QString& text, QString* error = nullptr);
    // A row of ten empty cells after the last one.
    bool AddRow(QString* error = nullptr);
    // Row `row` goes; the rows after it move up one key in every section.
    bool DeleteRow(int row, QString* error = nullptr);

  private:
    // The table as the file object holds it (what it read and then wrote).
    void Take(const platform::ProfileFile& file);

    QString path_;
    QString loadError_;
    std::vector<DeviceRow> rows_;
};

// A masked cell's text on commit: blanks removed; nullopt when no digit was typed into the
// mask's input positions (then Enter commits nothing).
std::optional<QString> MaskedCommitText(const QString& mask, const QString& typed);

// What "Выбрать" hands to the main frame from a row.
struct ChosenDevice {
    int port = 0;
    std::uint32_t speed = 0;
    int address = 0;
    bool palm = true;  // every addressing text but "PC"
    std::string phone;
    bool pulse = false;
};
ChosenDevice ChosenDeviceFromRow(const DeviceRow& row);
// The usual decimal conversion: leading blanks, a sign, then the leading digits; 0 without any.
long long LeadingNumber(const QString& text);

// Where devices.ini lives: in the program folder as it always did, or, where that cannot be
// written (an installed program), in the user's data folder.
struct DevicesIniLocation {
    QString path;
    bool inUserData = false;
};
DevicesIniLocation LocateDevicesIni(const QString& programFolder, const QString& userDataFolder,
                                    const std::function<bool(const QString& path)>& writable);
// The production test of `writable`: an existing file that may be written, or a folder in which
// a new one may be created.
bool CanWriteFile(const QString& path);

}  // namespace teplix
