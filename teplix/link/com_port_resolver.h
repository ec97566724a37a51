// COM port numbers to device paths: COMn is /dev/ttyS<n-1> unless the [Ports] mapping names
// another path for n (a USB adapter, or a simulator's pseudo-terminal).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace teplix {

class ComPortResolver {
  public:
    ComPortResolver() = default;
    explicit ComPortResolver(std::map<int, std::string> mapping) : mapping_(std::move(mapping)) {}

    // Reads "COMn=PATH" entries (case-insensitive key); other entries are ignored.
    static ComPortResolver FromEntries(const std::map<std::string, std::string>& entries);

    void Map(int portNumber, std::string path) { mapping_[portNumber] = std::move(path); }
    // nullopt for port numbers below 1 that are not mapped: they have no default device.
    std::optional<std::string> Resolve(int portNumber) const;

    // "COM7" -> 7; nullopt for anything else.
    static std::optional<int> ParsePortName(const std::string& name);

  private:
    std::map<int, std::string> mapping_;
};

}  // namespace teplix
