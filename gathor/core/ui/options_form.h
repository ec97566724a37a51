// The options dialog "Настройки" with its pages "Общие", "Тайминги" and "Протокол". On showing,
// every control takes the current value (after the port and speed corrections, which change
// the current values); "O&K" writes every control into the current settings and the settings
// file, key by key; "Отмена" closes without changes.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "gathor/base/platform_names.h"
#include "gathor/core/file_chooser.h"
#include "gathor/core/options_rules.h"
#include "gathor/core/settings.h"
#include "platform/serial_ports.h"

namespace gathor {

enum class OptionsPage { General = 0, Timings = 1, Log = 2 };

class TOptionsForm final : public QDialog {
    Q_OBJECT
  public:
    // `ports` lists the present ports for the port list's drop-down.
    TOptionsForm(Settings& current, ProfileFile& file, Messages& messages, FileChooser& files,
                 platform::ComPortLister ports, QWidget* parent = nullptr);

    void ShowPage(OptionsPage page);
    // The settings the controls hold now.
    Settings Edited() const;

  private:
    void BuildGeneralPage();
    void BuildTimingsPage();
    void BuildLogPage();
    void Load(const Settings& s);
    void UpdateEnabling();
    void ChooseTeplix();
    void Store();

    Settings& current_;
    ProfileFile& file_;
    Messages& messages_;
    FileChooser& files_;
    platform::ComPortLister ports_;

    QTabWidget* pages_;
    QLabel* note_;
    // "Общие"
    QCheckBox* auto_;
    QLineEdit* teplix_;
    QComboBox* port_;
    QComboBox* baud_;
    QCheckBox* useModem_;
    QRadioButton* tone_;
    QRadioButton* pulse_;
    QLineEdit* phone_;
    QLineEdit* init_;
    QList<QWidget*> modemControls_;
    // "Тайминги"
    QSpinBox* serialTimeout_;
    QSpinBox* serialRetry_;
    QSpinBox* modemTimeout_;
    QSpinBox* modemRetry_;
    QSpinBox* modemDials_;
    QSpinBox* modemWait_;
    QCheckBox* start_;
    QSpinBox* startHour_;
    QSpinBox* startMinute_;
    QCheckBox* stop_;
    QSpinBox* stopHour_;
    QSpinBox* stopMinute_;
    QSpinBox* threadInterval_;
    // "Протокол"
    QCheckBox* logEnable_;
    QCheckBox* autoSave_;
    QSpinBox* autoSaveInterval_;
    QCheckBox* clearOnSave_;
};

}  // namespace gathor
