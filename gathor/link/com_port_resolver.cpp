#include "gathor/link/com_port_resolver.h"

#include <cctype>

namespace gathor {

std::string ComPortResolver::DevicePath(int comNumber) const {
    const auto it = paths_.find(comNumber);
    if (it != paths_.end()) return it->second;
    return "/dev/ttyS" + std::to_string(comNumber - 1);
}

void ComPortResolver::Map(int comNumber, const std::string& path) {
    if (path.empty())
        paths_.erase(comNumber);
    else
        paths_[comNumber] = path;
}

bool ComPortResolver::MapEntry(const std::string& key, const std::string& path) {
    if (key.size() < 4 || key.size() > 6) return false;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(key[i])) != "COM"[i]) return false;
    int number = 0;
    for (std::size_t i = 3; i < key.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) return false;
        number = number * 10 + (key[i] - '0');
    }
    if (number < 1 || number > 255) return false;
    Map(number, path);
    return true;
}

}  // namespace gathor
