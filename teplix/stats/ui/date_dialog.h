// Dialogs 138 and 139 "Создание ведомости": the date of an hourly statement, or the two dates
// of a daily one.
#pragma once

#include <QDialog>

#include "teplix/base/platform_names.h"

class QDateEdit;

namespace teplix {

class CDateDialog final : public QDialog {
    Q_OBJECT
  public:
    // One date (dialog 138, "Введите дату:") or two (dialog 139, "Дата 1:", "Дата 2:").
    CDateDialog(bool twoDates, const DateTime& first, const DateTime& last,
                QWidget* parent = nullptr);

    DateTime First() const;
    DateTime Last() const;

  private:
    QDateEdit* first_;
    QDateEdit* last_ = nullptr;
};

}  // namespace teplix
