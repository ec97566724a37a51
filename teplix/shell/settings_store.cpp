#include "teplix/shell/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

#include "teplix/link/meter_port.h"
#include "teplix/shell/program_files.h"

namespace teplix {
namespace {

// The key under `group` whose name matches `name` whatever the letter case, or an empty string.
QString FindKey(QSettings& settings, const QString& group, const QString& name) {
    settings.beginGroup(group);
    QString found;
    for (const QString& key : settings.childKeys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            found = group + "/" + key;
            break;
        }
    }
    settings.endGroup();
    return found;
}

int ReadInt(QSettings& settings, const char* group, const char* name, int fallback,
            int low = INT32_MIN, int high = INT32_MAX) {
    const QString key = FindKey(settings, group, name);
    if (key.isEmpty()) return fallback;
    bool ok = false;
    const qlonglong value = settings.value(key).toLongLong(&ok);
    return ok && value >= low && value <= high ? static_cast<int>(value) : fallback;
}

std::string ReadString(QSettings& settings, const char* group, const char* name,
                       const std::string& fallback) {
    const QString key = FindKey(settings, group, name);
    return key.isEmpty() ? fallback : settings.value(key).toString().toStdString();
}

// Writes under exactly this name and removes spellings of it in other letter cases, so that
// a case-sensitive store holds one value, as the registry does.
void Write(QSettings& settings, const QString& group, const QString& name, const QVariant& value) {
    settings.beginGroup(group);
    for (const QString& key : settings.childKeys())
        if (key != name && key.compare(name, Qt::CaseInsensitive) == 0) settings.remove(key);
    settings.setValue(name, value);
    settings.endGroup();
}

}  // namespace

void SettingsStore::ReadProfileSettings(QSettings& settings, CMeterPort& port) {
    abon485 = ReadInt(settings, "Settings", "ABON_485", 0);
    abonNum = ReadInt(settings, "Settings", "ABON_NUM", 0);
    port.SetPalmMode(ReadInt(settings, "Settings", "ADDR_TYPE", 0) == 1);
    com = ReadInt(settings, "Port", "COM", 2, 0, 255);
    baudRate = ReadInt(settings, "Port", "BaudRate", 9600);
    devNum = ReadInt(settings, "Port", "DEVNUM", 0, 0, 65535);
    tnarabotki = ReadInt(settings, "Settings", "TNARABOTKI", 0);
    telNomer = ReadString(settings, "Settings", "TELNOMER", "");
    vidP1P2 = ReadInt(settings, "Settings", "VID_P1P2", 0);
    vidTime = ReadInt(settings, "Settings", "VID_TIME", 0);
    if (abon485 == 1) abonNum = devNum;
    networkAddress = devNum;
    pulseDialing = true;
}

bool SettingsStore::WriteProfileSettings(QSettings& settings, const CMeterPort& port) const {
    Write(settings, "Port", "COM", com);
    Write(settings, "Port", "BAUDRATE", baudRate);
    Write(settings, "Port", "DEVNUM", networkAddress);
    Write(settings, "Settings", "TNARABOTKI", tnarabotki);
    Write(settings, "Settings", "TELNOMER", QString::fromStdString(telNomer));
    Write(settings, "Settings", "ABON_485", abon485);
    Write(settings, "Settings", "ABON_NUM", abonNum);
    Write(settings, "Settings", "ADDR_TYPE", port.PalmMode() ? 1 : 0);
    Write(settings, "Settings", "VID_P1P2", vidP1P2);
    Write(settings, "Settings", "VID_TIME", vidTime);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void SettingsStore::ReadFrameworkSettings(QSettings& settings) {
    recentFiles.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const std::string file =
            ReadString(settings, "Recent File List", ("File" + std::to_string(i)).c_str(), "");
        if (!file.empty()) recentFiles.push_back(file);
    }
    previewPages = ReadInt(settings, "Settings", "PreviewPages", 0, 0, 2);
    window.left = ReadInt(settings, "Window", "Left", 0);
    window.top = ReadInt(settings, "Window", "Top", 0);
    window.right = ReadInt(settings, "Window", "Right", 0);
    window.bottom = ReadInt(settings, "Window", "Bottom", 0);
    window.zoom = ReadInt(settings, "Window", "Zoom", 0) == 1;
    controlBars = settings.value("Window/ControlBars/State").toByteArray();
    statusBarShown = settings.value("Window/ControlBars/StatusBar", true).toBool();
    deviceList.left = ReadInt(settings, "Window", "AllSet_Left", 0);
    deviceList.top = ReadInt(settings, "Window", "AllSet_Top", 0);
    deviceList.width = ReadInt(settings, "Window", "AllSet_Width", 328, 1);
    deviceList.height = ReadInt(settings, "Window", "AllSet_Height", 340, 1);
}

bool SettingsStore::WriteFrameworkSettings(QSettings& settings) const {
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString name = "File" + QString::number(i);
        if (i <= static_cast<int>(recentFiles.size()))
            Write(settings, "Recent File List", name,
                  QString::fromStdString(recentFiles[static_cast<std::size_t>(i - 1)]));
        else
            settings.remove("Recent File List/" + name);
    }
    Write(settings, "Settings", "PreviewPages", previewPages);
    Write(settings, "Window", "Left", window.left);
    Write(settings, "Window", "Top", window.top);
    Write(settings, "Window", "Right", window.right);
    Write(settings, "Window", "Bottom", window.bottom);
    Write(settings, "Window", "Zoom", window.zoom ? 1 : 0);
    settings.setValue("Window/ControlBars/State", controlBars);
    settings.setValue("Window/ControlBars/StatusBar", statusBarShown);
    Write(settings, "Window", "AllSet_Left", deviceList.left);
    Write(settings, "Window", "AllSet_Top", deviceList.top);
    Write(settings, "Window", "AllSet_Width", deviceList.width);
    Write(settings, "Window", "AllSet_Height", deviceList.height);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void SettingsStore::AddRecentFile(const std::string& path) {
    std::erase(recentFiles, path);
    recentFiles.insert(recentFiles.begin(), path);
    if (recentFiles.size() > kRecentFileCount) recentFiles.resize(kRecentFileCount);
}

ComPortResolver ReadPortMapping(QSettings& settings) {
    settings.beginGroup("Ports");
    std::map<std::string, std::string> entries;
    for (const QString& key : settings.childKeys())
        entries[key.toStdString()] = settings.value(key).toString().toStdString();
    settings.endGroup();
    return ComPortResolver::FromEntries(entries);
}

std::unique_ptr<QSettings> OpenTeplixSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       kSettingsOrganization, kApplicationTitle);
}

SettingsStore& TeplixSettings() {
    static SettingsStore store = [] {
        SettingsStore s;
        if (QCoreApplication::instance()) {
            const platform::ProgramPaths paths = TeplixPaths();
            s.programFolder = QDir::toNativeSeparators(paths.shareFolder + "/").toStdString();
            s.dataFolder = QDir::toNativeSeparators(paths.dataFolder + "/").toStdString();
        }
        return s;
    }();
    return store;
}

}  // namespace teplix
