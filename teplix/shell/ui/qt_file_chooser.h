// The open-file dialog of the imports and the main window: an existing file, the filter in Qt's
// form, the default extension and the proposed name.
#pragma once

#include "teplix/shell/dump_import.h"

class QWidget;

namespace teplix {

class QtFileChooser final : public FileChooser {
  public:
    explicit QtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    std::optional<QString> ChooseFileToOpen(const OpenFileRequest& request) override;
    // Asks before replacing a file.
    std::optional<QString> ChooseFileToSave(const OpenFileRequest& request) override;

  private:
    std::optional<QString> Run(const OpenFileRequest& request, bool save);

    QWidget* parent_;
};

}  // namespace teplix
