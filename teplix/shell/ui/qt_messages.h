// Messages as modal QMessageBox windows over the main window, titled with the application title.
#pragma once

#include "teplix/base/messages.h"

class QWidget;

namespace teplix {

class QtMessages final : public Messages {
  public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    MsgAnswer Show(const std::string& text, MsgIcon icon,
                   MsgButtons buttons = MsgButtons::Ok) override;

  private:
    QWidget* parent_;
};

}  // namespace teplix
