// The file dialogs a window offers (open a dump, save the log, choose a backup or the Teplix
// program), behind an interface: QFileDialog in the program, answers queued by tests.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace gathor {

struct FileQuestion {
    QString title;
    QString folder;        // where the dialog starts
    QString proposedName;  // save dialogs: the name offered
    QString filter;        // "Протоколы (*.log);;Все файлы (*)"
};

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // An existing file chosen by the user; nothing on cancel.
    virtual std::optional<QString> OpenFile(const FileQuestion& question) = 0;
    // A file to write; nothing on cancel. `defaultSuffix` is added to a name typed without one.
    virtual std::optional<QString> SaveFile(const FileQuestion& question,
                                            const QString& defaultSuffix) = 0;
};

// Records every question and answers with the queued answers (an empty one cancels), then
// cancels.
class RecordingFileChooser final : public FileChooser {
  public:
    std::optional<QString> OpenFile(const FileQuestion& question) override {
        return Answer(question);
    }
    std::optional<QString> SaveFile(const FileQuestion& question, const QString&) override {
        return Answer(question);
    }

    std::vector<FileQuestion> asked;
    std::deque<QString> answers;

  private:
    std::optional<QString> Answer(const FileQuestion& question) {
        asked.push_back(question);
        if (answers.empty()) return std::nullopt;
        const QString answer = answers.front();
        answers.pop_front();
        if (answer.isEmpty()) return std::nullopt;
        return answer;
    }
};

}  // namespace gathor
