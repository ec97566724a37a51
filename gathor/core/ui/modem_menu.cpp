#include "gathor/core/ui/modem_menu.h"

#include "gathor/core/modem_profiles.h"

namespace gathor {

TModemMenu::TModemMenu(const std::array<TModemInit, 9>& profiles, QWidget* parent)
    : QMenu(QStringLiteral("Инициализация"), parent) {
    setObjectName(QStringLiteral("menuModemInit"));
    for (const ModemMenuItem& item : ModemMenuItems(profiles)) {
        QAction* action = addAction(QString::fromStdString(item.caption));
        action->setObjectName(QStringLiteral("modemInit%1").arg(item.number));
        action->setData(item.number);
        connect(action, &QAction::triggered, this,
                [this, number = item.number] { emit ProfileChosen(number); });
    }
}

}  // namespace gathor
