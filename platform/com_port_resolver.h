// COM port numbers to device paths: COMn is /dev/ttyS<n-1> unless the settings section [Ports]
// maps n to another path (COM3=/dev/ttyUSB0, or a simulator's pseudo-terminal).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ProfileFile;

class ComPortResolver {
  public:
    // Port numbers are those a program can choose: 0 to 255.
    static constexpr int kLastPort = 255;

    ComPortResolver() = default;

    // Reads "COMn=PATH" entries (case-insensitive key, the path trimmed); other entries and
    // empty paths are ignored.
    static ComPortResolver FromEntries(const std::map<std::string, std::string>& entries);
    // The [Ports] section of a private profile file.
    static ComPortResolver FromProfile(const ProfileFile& file);

    // Maps COMn to a path; an empty path removes the mapping.
    void Map(int portNumber, const std::string& path);
    // Maps one [Ports] entry such as "COM3" = "/dev/ttyUSB0"; false (and nothing mapped) when
    // the key is not a port name.
    bool MapEntry(const std::string& key, const std::string& path);

    // nullopt for port 0 when it is not mapped: it has no default device.
    std::optional<std::string> Resolve(int portNumber) const;
    // The path of Resolve, or an empty path that no device has.
    std::string DevicePath(int portNumber) const { return Resolve(portNumber).value_or(""); }

    // The numbers mapped to a path of their own, ascending.
    std::vector<int> MappedPorts() const;
    // The COM number whose device is `path` (the [Ports] entries first, then the default
    // /dev/ttyS<n-1>); nothing when no number reaches it.
    std::optional<int> PortNumberOf(const std::string& path) const;
    const std::map<int, std::string>& Mappings() const { return mapping_; }

    // "COM7" -> 7 (any case); nullopt for anything else and for numbers above kLastPort.
    static std::optional<int> ParsePortName(const std::string& name);

  private:
    std::map<int, std::string> mapping_;
};

}  // namespace platform
