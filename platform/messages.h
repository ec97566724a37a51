// The user's message boxes, behind an interface: widgets in the programs, recorders in tests,
// standard error on the command line.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace platform {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

// The answer of a box that nobody is there to answer: its first button.
constexpr MsgAnswer FirstButton(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        case MsgButtons::RetryCancel:
            return MsgAnswer::Retry;
        default:
            return MsgAnswer::Ok;
    }
}

class Messages {
  public:
    virtual ~Messages() = default;

    // Shows one modal message (UTF-8 texts) and returns the button the user chose. An empty
    // caption shows the program's own title.
    virtual MsgAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                     MsgIcon icon, MsgButtons buttons) = 0;

    // Teplix's form: the program's title as the caption.
    MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok) {
        return ShowMessageBox(text, {}, icon, buttons);
    }
    // Gathor's form: a caption of its own and an OK button.
    void Show(const std::string& text, const std::string& caption, MsgIcon icon) {
        ShowMessageBox(text, caption, icon, MsgButtons::Ok);
    }
};

// Records every message; answers with queued answers, then with the first button.
class RecordingMessages final : public Messages {
  public:
    struct Shown {
        std::string text;
        std::string caption;
        MsgIcon icon;
        MsgButtons buttons = MsgButtons::Ok;
    };

    MsgAnswer ShowMessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                             MsgButtons buttons) override {
        shown.push_back({text, caption, icon, buttons});
        if (answers.empty()) return FirstButton(buttons);
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;
};

}  // namespace platform
