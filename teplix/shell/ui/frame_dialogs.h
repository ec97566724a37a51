// The main frame's dialogs: 152 "Адрес прибора в программе" and 159 "Номер COM-порта" (one
// whole number in a range), 149 "Выберите блоки данных", 151 "Выберите диапазон" and the
// About box 100.
#pragma once

#include <QDialog>
#include <optional>

#include "platform/serial_ports.h"
#include "teplix/base/platform_names.h"
#include "teplix/link/record_selection.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

namespace teplix {

// One whole number from low to high; OK with a value outside refuses with the range message
// and keeps the dialog open, the edit focused and selected.
class CNumberDialog final : public QDialog {
    Q_OBJECT
  public:
    CNumberDialog(int dialogId, const QString& title, const QString& label, int editId,
                  long long low, long long high, long long initial, Messages& messages,
                  QWidget* parent = nullptr);

    QLineEdit* Edit() const { return edit_; }
    long long Value() const { return value_; }
    void accept() override;
    // Places `widget` between the entry and the buttons.
    void AddBelowEntry(QWidget* widget);

  private:
    QLineEdit* edit_;
    long long low_, high_;
    long long value_;
    Messages& messages_;
};

CNumberDialog* NewAddressDialog(int current, Messages& messages, QWidget* parent);  // 152
// 159, with the present ports below the entry: a click on one puts its number in the entry, a
// double click takes it.
CNumberDialog* NewPortDialog(Messages& messages, const platform::ComPortLister& ports,
                             QWidget* parent);

class CBlockDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit CBlockDialog(QWidget* parent = nullptr);
    // Bit k: "Блок k+1" checked.
    unsigned Mask() const;
    QCheckBox* Block(int k) const { return blocks_[k]; }

  private:
    QCheckBox* blocks_[4];
};

class CRangeDialog final : public QDialog {
    Q_OBJECT
  public:
    CRangeDialog(const DateTime& from, const DateTime& to, Messages& messages,
                 QWidget* parent = nullptr);
    DateRangeChoice Choice() const;
    QRadioButton* All() const { return all_; }
    QRadioButton* Range() const { return range_; }
    QDateEdit* From() const { return from_; }
    QDateEdit* To() const { return to_; }
    // A first date after the second is refused; the first date gets the focus, all selected.
    void accept() override;

  private:
    QRadioButton* all_;
    QRadioButton* range_;
    QDateEdit* from_;
    QDateEdit* to_;
    Messages& messages_;
};

class CAboutDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};

}  // namespace teplix
