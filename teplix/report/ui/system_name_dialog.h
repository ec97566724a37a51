// Dialog 141 "Ввод названия системы": free text or one of the usual system names.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;

namespace teplix {

class SystemNameDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit SystemNameDialog(QWidget* parent = nullptr);

    QComboBox* Combo() const { return combo_; }  // 1009
    std::string Name() const;

  private:
    QComboBox* combo_;
};

}  // namespace teplix
