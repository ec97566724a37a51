// Dialog 153 "Телефон модема": the phone number (at most 20 characters) and the dial mode.
#pragma once

#include <QDialog>

#include "teplix/link/modem_commands.h"

class QLineEdit;
class QRadioButton;

namespace teplix {

class CPhoneDialog final : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxLength = 20;

    explicit CPhoneDialog(const DialSettings& current, QWidget* parent = nullptr);
    DialSettings Dial() const;

    QLineEdit* Edit() const { return edit_; }
    QRadioButton* Tone() const { return tone_; }
    QRadioButton* Pulse() const { return pulse_; }

  private:
    QLineEdit* edit_;
    QRadioButton* tone_;
    QRadioButton* pulse_;
};

}  // namespace teplix
