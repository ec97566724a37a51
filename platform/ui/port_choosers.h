// The port choosers' view of the ports present: beside each "COMn" that reaches a device, its
// path, USB description and whether it can be opened now. The ports are listed when a chooser
// opens, never before: listing reads sysfs and tries a non-blocking open of each port.
#pragma once

#include <QComboBox>
#include <QListWidget>

#include "platform/serial_ports.h"

namespace platform {

// Item data of a chooser's item: the hint shown beside its text.
inline constexpr int kPortHintRole = Qt::UserRole + 0x50;

// A list of "COMn" items (text as the program stores it) that lists the ports each time it
// drops down and shows the hint of every present port beside its item. The items, their order
// and the current text stay as they are.
class PortComboBox final : public QComboBox {
    Q_OBJECT
  public:
    explicit PortComboBox(ComPortLister ports, QWidget* parent = nullptr);
    void showPopup() override;

  private:
    ComPortLister ports_;
};

// Writes each item's hint (empty for a port not present) into kPortHintRole and its tool tip,
// and widens the drop-down to show them whole.
void ShowPortHints(QComboBox& box, const std::vector<ComPortChoice>& choices);

// The present ports, one row each: "COMn" and its hint. A click on a numbered row tells its
// number, a double click too and then Chosen; rows of ports without a number only inform.
class PresentPortList final : public QListWidget {
    Q_OBJECT
  public:
    explicit PresentPortList(QWidget* parent = nullptr);
    void Fill(const std::vector<ComPortChoice>& choices);
    // As large as its rows (up to six; more scroll), and no larger.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  signals:
    void Picked(int portNumber);
    void Chosen(int portNumber);
};

}  // namespace platform
