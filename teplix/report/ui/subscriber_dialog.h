// Dialog 140 "Номер абонента": the subscriber number printed in statements, or "equal to the
// network address".
#pragma once

#include <QDialog>
#include <cstdint>

#include "teplix/base/platform_names.h"

class QCheckBox;
class QLineEdit;

namespace teplix {

class SubscriberDialog final : public QDialog {
    Q_OBJECT
  public:
    SubscriberDialog(std::int32_t number, bool equalsAddress, int networkAddress,
                     Messages& messages, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return edit_; }             // 1003
    QCheckBox* EqualsAddress() const { return equals_; }  // 1030
    std::int32_t Number() const { return number_; }
    void accept() override;

  private:
    void OnEqualsAddressClicked();

    QLineEdit* edit_;
    QCheckBox* equals_;
    Messages& messages_;
    int networkAddress_;
    std::int32_t number_;
};

}  // namespace teplix
