// The menu "Инициализация" of the menu "Модем": the items "Модем 1" .. "Модем 9" that are left
// once the disabled profiles are removed, each named after its profile.
#pragma once

#include <QMenu>
#include <array>

#include "gathor/link/modem_control.h"

namespace gathor {

class TModemMenu final : public QMenu {
    Q_OBJECT
  public:
    explicit TModemMenu(const std::array<TModemInit, 9>& profiles, QWidget* parent = nullptr);

  signals:
    // An item was chosen: the profile's number 1..9.
    void ProfileChosen(int number);
};

}  // namespace gathor
