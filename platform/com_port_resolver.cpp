#include "platform/com_port_resolver.h"

#include <cctype>

#include "platform/profile_file.h"

namespace platform {
namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::optional<int> ComPortResolver::ParsePortName(const std::string& name) {
    if (name.size() < 4 || name.size() > 6) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return std::nullopt;
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    if (number > kLastPort) return std::nullopt;
    return number;
}

ComPortResolver ComPortResolver::FromEntries(const std::map<std::string, std::string>& entries) {
    ComPortResolver resolver;
    for (const auto& [key, path] : entries) resolver.MapEntry(key, path);
    return resolver;
}

ComPortResolver ComPortResolver::FromProfile(const ProfileFile& file) {
    ComPortResolver resolver;
    for (int n = 0; n <= kLastPort; ++n) {
        const QString key = QStringLiteral("COM%1").arg(n);
        if (const auto path = file.Read(QStringLiteral("Ports"), key))
            resolver.MapEntry(key.toStdString(), path->toStdString());
    }
    return resolver;
}

std::vector<int> ComPortResolver::MappedPorts() const {
    std::vector<int> ports;
    for (const auto& [number, path] : mapping_) ports.push_back(number);
    return ports;
}

std::optional<int> ComPortResolver::PortNumberOf(const std::string& path) const {
    for (const auto& [number, mapped] : mapping_)
        if (mapped == path) return number;
    for (int n = 1; n <= kLastPort; ++n)
        if (!mapping_.count(n) && Resolve(n) == path) return n;
    return std::nullopt;
}

void ComPortResolver::Map(int portNumber, const std::string& path) {
    if (path.empty())
        mapping_.erase(portNumber);
    else
        mapping_[portNumber] = path;
}

bool ComPortResolver::MapEntry(const std::string& key, const std::string& path) {
    const std::optional<int> n = ParsePortName(key);
    if (!n) return false;
    const std::string trimmed = Trimmed(path);
    if (!trimmed.empty()) Map(*n, trimmed);
    return true;
}

std::optional<std::string> ComPortResolver::Resolve(int portNumber) const {
    if (const auto it = mapping_.find(portNumber); it != mapping_.end()) return it->second;
    if (portNumber < 1) return std::nullopt;
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

}  // namespace platform
