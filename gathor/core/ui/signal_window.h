// The window "Уровень сигнала": the GSM modem's reception quality on the manual-poll port, read
// once a second; WAIT until the first reading, ERR or "??" in red when there is none.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <memory>

#include "gathor/core/settings.h"
#include "gathor/core/signal_level.h"

namespace gathor {

class TSignalWindow final : public QDialog {
    Q_OBJECT
  public:
    // `port` is the main window's port component; `users` tells who else holds ports when the
    // window opens.
    TSignalWindow(TkvxCustomComPort& port, const ComPortResolver& resolver, Messages& messages,
                  const Settings& settings, std::function<PortUsers()> users,
                  QWidget* parent = nullptr);
    ~TSignalWindow() override;

    QLabel* Level() const { return level_; }
    // The colour a reading is shown in.
    static QColor ColourOf(SignalColour colour, const QPalette& palette);

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void Show(const SignalReading& reading);
    void Tick();

    SignalLevel signal_;
    QLabel* level_;
    QTimer timer_;
    bool started_ = false;
};

}  // namespace gathor
