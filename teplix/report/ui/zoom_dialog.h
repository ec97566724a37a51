// Dialog 137 "Установка масштаба": the statement's zoom, 50 to 200 percent.
#pragma once

#include <QDialog>

#include "teplix/base/platform_names.h"

class QLineEdit;

namespace teplix {

class ZoomDialog final : public QDialog {
    Q_OBJECT
  public:
    ZoomDialog(int zoom, Messages& messages, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return edit_; }  // 1003
    int Zoom() const { return zoom_; }
    void accept() override;

  private:
    QLineEdit* edit_;
    Messages& messages_;
    int zoom_;
};

}  // namespace teplix
