#include "teplix/link/com_port_resolver.h"

#include <cctype>

namespace teplix {

std::optional<int> ComPortResolver::ParsePortName(const std::string& name) {
    if (name.size() < 4 || name.size() > 8) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return std::nullopt;
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

ComPortResolver ComPortResolver::FromEntries(const std::map<std::string, std::string>& entries) {
    ComPortResolver resolver;
    for (const auto& [key, path] : entries) {
        const std::optional<int> n = ParsePortName(key);
        if (n && !path.empty()) resolver.Map(*n, path);
    }
    return resolver;
}

std::optional<std::string> ComPortResolver::Resolve(int portNumber) const {
    if (const auto it = mapping_.find(portNumber); it != mapping_.end()) return it->second;
    if (portNumber < 1) return std::nullopt;
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

}  // namespace teplix
