// Serial ports for the port choosers' tests: pseudo-terminals reached as COM numbers, a fake
// /sys/class/tty in which a port can sit on a USB adapter, and a port held as another program
// holds it. No serial hardware is needed.
#pragma once

#include <pty.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/com_port_resolver.h"

namespace platform::testing {

class FakeSerialPorts {
  public:
    FakeSerialPorts() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fake-sys-XXXXXX").string();
        if (::mkdtemp(pattern.data())) root_ = pattern;
        std::filesystem::create_directories(SysClassTty());
    }
    ~FakeSerialPorts() {
        for (const auto& [number, fds] : ptys_) {
            ::close(fds.first);
            ::close(fds.second);
        }
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    FakeSerialPorts(const FakeSerialPorts&) = delete;
    FakeSerialPorts& operator=(const FakeSerialPorts&) = delete;

    // A pseudo-terminal reached as COM<number>; with a product, on a USB adapter of that name
    // and maker (vendor 0403, product 6001). Its device path, empty when none could be made.
    std::string Add(int number, const std::string& product = {}, const std::string& maker = {}) {
        int master = -1, slave = -1;
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return {};
        ptys_[number] = {master, slave};
        resolver_.Map(number, name);
        if (!product.empty()) PutOnUsbAdapter(name, product, maker);
        return name;
    }
    // Locks COM<number> as our programs lock the port they use.
    bool Hold(int number) { return ::flock(ptys_.at(number).second, LOCK_EX | LOCK_NB) == 0; }

    const ComPortResolver& Resolver() const { return resolver_; }
    std::string SysClassTty() const { return (root_ / "class" / "tty").string(); }

  private:
    // sysfs: class/tty/<name>/device -> the interface below the USB device that has the ids.
    void PutOnUsbAdapter(const std::string& path, const std::string& product,
                         const std::string& maker) {
        const std::string tty = std::filesystem::path(path).filename().string();
        const auto usb = root_ / "devices" / ("usb-" + tty);
        const auto interface = usb / "1-1:1.0";
        std::filesystem::create_directories(interface);
        for (const auto& [file, text] : std::map<std::string, std::string>{{"idVendor", "0403"},
                                                                           {"idProduct", "6001"},
                                                                           {"product", product},
                                                                           {"manufacturer", maker}})
            std::ofstream(usb / file) << text << "\n";
        const auto entry = std::filesystem::path(SysClassTty()) / tty;
        std::filesystem::create_directories(entry);
        std::filesystem::create_directory_symlink(interface, entry / "device");
    }

    std::filesystem::path root_;
    ComPortResolver resolver_;
    std::map<int, std::pair<int, int>> ptys_;  // master, slave
};

}  // namespace platform::testing
