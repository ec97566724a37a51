#include "platform/cli_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace platform::cli {
namespace {

constexpr int kBarWidth = 30;

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string MinutesSeconds(double seconds) {
    const long s = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

ProgressMode ChooseProgressMode(bool jsonAsked) {
    if (jsonAsked) return ProgressMode::Json;
    return ::isatty(STDERR_FILENO) ? ProgressMode::Bar : ProgressMode::Off;
}

bool TakeProgressJson(std::vector<std::string>& args) {
    const auto it = std::find(args.begin(), args.end(), "--progress=json");
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

ProgressReporter::ProgressReporter(std::ostream& out, ProgressMode mode, const Clock& clock,
                                   std::string unit)
    : out_(out), mode_(mode), clock_(clock), unit_(std::move(unit)) {}

double ProgressReporter::ElapsedSeconds() const {
    return std::chrono::duration<double>(clock_.Now() - started_).count();
}

void ProgressReporter::Start(long long total) {
    if (running_) End();
    running_ = true;
    total_ = std::max(0LL, total);
    done_ = 0;
    shownPercent_ = -1;
    started_ = clock_.Now();
    if (mode_ == ProgressMode::Json)
        out_ << "{\"event\":\"start\",\"total\":" << total_ << ",\"unit\":" << JsonText(unit_)
             << ",\"label\":" << JsonText(label_) << "}\n"
             << std::flush;
    Draw(true);
}

void ProgressReporter::Label(const std::string& text) {
    label_ = text;
    if (running_) Draw(true);
}

void ProgressReporter::Position(long long done) {
    if (!running_) return;
    done_ = std::clamp(done, 0LL, total_ > 0 ? total_ : done);
    Draw(false);
}

void ProgressReporter::End() {
    if (!running_) return;
    running_ = false;
    if (mode_ == ProgressMode::Json)
        out_ << "{\"event\":\"end\",\"done\":" << done_ << ",\"total\":" << total_
             << ",\"elapsed_s\":" << std::round(ElapsedSeconds() * 10) / 10 << "}\n"
             << std::flush;
    if (mode_ == ProgressMode::Bar) out_ << "\n" << std::flush;
}

void ProgressReporter::PrintLine(const std::string& line) {
    if (mode_ == ProgressMode::Bar && running_) out_ << "\r\033[K";
    out_ << line << "\n";
    if (mode_ == ProgressMode::Bar && running_) Draw(true);
    out_ << std::flush;
}

void ProgressReporter::Draw(bool force) {
    if (mode_ == ProgressMode::Off) return;
    const int percent = total_ > 0 ? static_cast<int>(done_ * 100 / total_) : 0;
    if (!force && percent == shownPercent_) return;
    shownPercent_ = percent;
    const double elapsed = ElapsedSeconds();
    // Time left from the pace so far; unknown until something is done.
    const double left = done_ > 0 ? elapsed * static_cast<double>(total_ - done_) / done_ : -1;
    if (mode_ == ProgressMode::Json) {
        out_ << "{\"event\":\"progress\",\"done\":" << done_ << ",\"total\":" << total_
             << ",\"percent\":" << percent << ",\"elapsed_s\":" << std::round(elapsed * 10) / 10
             << ",\"left_s\":";
        if (left < 0)
            out_ << "null";
        else
            out_ << std::round(left * 10) / 10;
        out_ << "}\n" << std::flush;
        return;
    }
    const int filled = kBarWidth * percent / 100;
    out_ << "\r\033[K" << (label_.empty() ? "" : label_ + " ") << "["
         << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << percent
         << "%  " << done_ << "/" << total_ << " " << unit_
         << (left < 0 ? std::string() : "  осталось " + MinutesSeconds(left)) << std::flush;
}

}  // namespace platform::cli
