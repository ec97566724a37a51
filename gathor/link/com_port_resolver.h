// COM port numbers to device paths: COMn is /dev/ttyS<n-1> unless the settings section [Ports]
// maps it elsewhere (COM3=/dev/ttyUSB0, or a simulator's pseudo-terminal).
#pragma once

#include <map>
#include <string>

namespace gathor {

class ComPortResolver {
  public:
    std::string DevicePath(int comNumber) const;
    // Maps COMn to a path; an empty path removes the mapping.
    void Map(int comNumber, const std::string& path);
    // Reads one [Ports] entry such as "COM3" = "/dev/ttyUSB0"; false (and nothing mapped) when
    // the key is not COM followed by a number 1..255.
    bool MapEntry(const std::string& key, const std::string& path);

  private:
    std::map<int, std::string> paths_;
};

}  // namespace gathor
