// The user's message boxes, behind an interface: widgets in the program, recorders in tests,
// standard error on the command line.
#pragma once

#include <string>
#include <vector>

namespace gathor {

enum class MsgIcon { None, Information, Warning, Error, Question };

class Messages {
  public:
    virtual ~Messages() = default;
    // Shows one modal message with an OK button (UTF-8 texts).
    virtual void Show(const std::string& text, const std::string& caption, MsgIcon icon) = 0;
};

class RecordingMessages final : public Messages {
  public:
    struct Shown {
        std::string text;
        std::string caption;
        MsgIcon icon;
    };

    void Show(const std::string& text, const std::string& caption, MsgIcon icon) override {
        shown.push_back({text, caption, icon});
    }

    std::vector<Shown> shown;
};

}  // namespace gathor
