// Dialog 154 "Ввод параметров отображения ведомости": the three statement display options.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;

namespace teplix {

class SettingsStore;

class StatementOptionsDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit StatementOptionsDialog(QWidget* parent = nullptr);

    QCheckBox* Tnarabotki() const { return tnarabotki_; }  // 1028
    QCheckBox* VidP1P2() const { return vidP1P2_; }        // 1029
    QCheckBox* VidTime() const { return vidTime_; }        // 1031

  private:
    QCheckBox* tnarabotki_;
    QCheckBox* vidP1P2_;
    QCheckBox* vidTime_;
};

// Runs a modal dialog and returns its result; tests answer in place of the user.
using DialogRunner = std::function<int(QDialog&)>;

// Command 32831: OK stores the three options in the store, Cancel keeps them. True on OK.
bool EditStatementOptions(SettingsStore& store, QWidget* parent = nullptr,
                          const DialogRunner& run = {});

}  // namespace teplix
