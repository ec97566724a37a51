// The bottom frame "Сообщения": the message log as fixed-pitch read-only text, three small
// buttons (clear, save, the options' log page) and the busy picture of automatic polling.
// A double click on the frame asks the window to switch the frame's height.
#pragma once

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <QToolButton>

#include "gathor/core/message_log.h"
#include "gathor/core/ui/busy_picture.h"

namespace gathor {

class TLogPane final : public QGroupBox, public LogDisplay {
    Q_OBJECT
  public:
    explicit TLogPane(QWidget* parent = nullptr);

    void LineAdded(const QString& line) override;
    void Cleared() override;
    void ProcessMessages() override;

    // The text field, with every line added so far in it.
    QPlainTextEdit* Memo() {
        ShowPending();
        return memo_;
    }
    TBusyPicture* Busy() const { return busy_; }
    QToolButton* ClearButton() const { return clear_; }
    QToolButton* SaveButton() const { return save_; }
    QToolButton* OptionsButton() const { return options_; }

  signals:
    void DoubleClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void ShowPending();

    QPlainTextEdit* memo_;
    // Lines wait a few milliseconds and go into the field together: a burst of lines costs one
    // layout and one repaint instead of one per line.
    QStringList pending_;
    QTimer flush_;
    QToolButton* clear_;
    QToolButton* save_;
    QToolButton* options_;
    TBusyPicture* busy_;
};

}  // namespace gathor
