// Messages as modal QMessageBox windows over the main window, titled with the application title
// unless a caption is given.
#pragma once

#include "teplix/base/platform_names.h"

class QWidget;

namespace teplix {

class QtMessages final : public Messages {
  public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    MsgAnswer ShowMessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                             MsgButtons buttons) override;

  private:
    QWidget* parent_;
};

}  // namespace teplix
