// Dialog 144 "Выберите систему": the heating system and the kind of average temperature.
#pragma once

#include <QDialog>

#include "teplix/stats/statement_start.h"

class QRadioButton;

namespace teplix {

class CSystemDialog final : public QDialog {
    Q_OBJECT
  public:
    // dialogScheme: the scheme code, or 20 for scheme 3 with variant byte 2 (SystemDialogScheme).
    explicit CSystemDialog(int dialogScheme, QWidget* parent = nullptr);

    SystemChoice Choice() const;
    QRadioButton* SystemButton(StatementSystem system) const;
    QRadioButton* TypeButton(TemperatureType type) const;

  private:
    QRadioButton* system1_;
    QRadioButton* system2_;
    QRadioButton* systemG_;
    QRadioButton* weighted_;
    QRadioButton* plain_;
};

}  // namespace teplix
