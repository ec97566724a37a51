#include "platform/serial_ports.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The USB device above a tty in sysfs: the first parent folder with idVendor.
std::string UsbDescription(const fs::path& ttyClassEntry) {
    std::error_code ec;
    fs::path dir = fs::canonical(ttyClassEntry / "device", ec);
    if (ec) return {};
    for (int up = 0; up < 6 && !dir.empty() && dir != dir.root_path();
         ++up, dir = dir.parent_path()) {
        if (!fs::exists(dir / "idVendor", ec)) continue;
        std::string text = FirstLine(dir / "product");
        const std::string maker = FirstLine(dir / "manufacturer");
        if (!maker.empty() && text.find(maker) == std::string::npos)
            text += (text.empty() ? "" : " (") + maker + (text.empty() ? "" : ")");
        const std::string id = FirstLine(dir / "idVendor") + ":" + FirstLine(dir / "idProduct");
        return text.empty() ? "USB " + id : text + ", USB " + id;
    }
    return {};
}

std::string GroupOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "dialout";
    const group* g = ::getgrgid(st.st_gid);
    return g && g->gr_name ? g->gr_name : "dialout";
}

// An on-board UART slot that has no hardware behind it reports the type "unknown".
bool RealUart(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EACCES || errno == EBUSY;  // there, but not for us now
    serial_struct info{};
    const bool real = ::ioctl(fd, TIOCGSERIAL, &info) != 0 || info.type != PORT_UNKNOWN;
    ::close(fd);
    return real;
}

}  // namespace

SerialPortInfo ProbeSerialPort(const std::string& path, const ComPortResolver& resolver) {
    SerialPortInfo port;
    port.path = path;
    port.comPort = resolver.PortNumberOf(path);
    // Rights first, without touching the line.
    if (::access(path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM)) {
        const std::string group = GroupOf(path);
        port.access = PortAccess::NoRights;
        port.accessText = "нет прав на открытие: вступите в группу " + group +
                          " (sudo usermod -aG " + group + " $USER) и войдите в систему заново";
        return port;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EBUSY) {
            port.access = PortAccess::InUse;
            port.accessText = "занят другой программой";
        } else {
            port.access = PortAccess::Unavailable;
            port.accessText = std::string("не открывается: ") + std::strerror(error);
        }
        return port;
    }
    // Our programs and most others hold their port with an exclusive lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        port.access = PortAccess::InUse;
        port.accessText = "занят другой программой";
    } else {
        ::flock(fd, LOCK_UN);
        port.accessText = "свободен";
    }
    ::close(fd);
    return port;
}

std::vector<SerialPortInfo> ListSerialPorts(const ComPortResolver& resolver,
                                            const std::string& sysClassTty) {
    std::set<std::string> paths;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sysClassTty, ec)) {
        const std::string name = entry.path().filename().string();
        // Only ttys with a device behind them are ports; the virtual consoles have none.
        if (!fs::exists(entry.path() / "device", ec)) continue;
        const std::string path = "/dev/" + name;
        if (!fs::exists(path, ec)) continue;
        if (name.rfind("ttyS", 0) == 0 && !RealUart(path)) continue;
        paths.insert(path);
    }
    for (const auto& [number, path] : resolver.Mappings())
        if (fs::exists(path, ec)) paths.insert(path);
    std::vector<SerialPortInfo> ports;
    for (const std::string& path : paths) {
        SerialPortInfo port = ProbeSerialPort(path, resolver);
        const std::string name = fs::path(path).filename().string();
        port.description = UsbDescription(fs::path(sysClassTty) / name);
        ports.push_back(std::move(port));
    }
    return ports;
}

std::string DescribeSerialPort(const SerialPortInfo& port) {
    std::string line = port.comPort ? "COM" + std::to_string(*port.comPort) : "COM?";
    line.resize(std::max<std::size_t>(line.size(), 7), ' ');
    return line + DescribeSerialPortDevice(port);
}

std::string DescribeSerialPortDevice(const SerialPortInfo& port) {
    std::string text = port.path;
    if (!port.description.empty()) text += "  " + port.description;
    text += "  " + port.accessText;
    if (!port.comPort) text += "; номер COM назначается в разделе [Ports]: COMn=" + port.path;
    return text;
}

std::vector<ComPortChoice> ComPortChoices(const std::vector<SerialPortInfo>& ports,
                                          const std::set<int>& heldHere) {
    std::vector<ComPortChoice> choices;
    for (SerialPortInfo port : ports) {
        if (port.comPort && heldHere.count(*port.comPort) && port.access == PortAccess::InUse)
            port.accessText = "открыт этой программой";
        choices.push_back({port.comPort, DescribeSerialPortDevice(port)});
    }
    // By number, then the unnumbered in the path order they came in.
    std::stable_sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) {
        return std::pair(!a.number, a.number.value_or(0)) <
               std::pair(!b.number, b.number.value_or(0));
    });
    return choices;
}

std::string ComPortHint(const std::vector<ComPortChoice>& choices, int number) {
    for (const ComPortChoice& choice : choices)
        if (choice.number == number) return choice.hint;
    return {};
}

}  // namespace platform
