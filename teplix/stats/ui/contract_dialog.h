// Dialog 155 "Параметры расчёта потреблённого тепла": the contract parameters of the daily
// statement's heat-consumption estimate.
#pragma once

#include <QDialog>

#include "teplix/base/platform_names.h"
#include "teplix/report/ui/dialog_runner.h"
#include "teplix/stats/heat_consumption.h"

class QCheckBox;
class QLineEdit;

namespace teplix {

class CContractDialog final : public QDialog {
    Q_OBJECT
  public:
    CContractDialog(const ContractParams& params, Messages& messages, QWidget* parent = nullptr);

    QCheckBox* HeatingSeason() const { return heatingSeason_; }    // 1033
    QCheckBox* IdleOver15Days() const { return idle_; }            // 1034
    QLineEdit* PipeLosses() const { return pipeLosses_; }          // 1035
    QLineEdit* SeasonLength() const { return seasonLength_; }      // 1045
    QLineEdit* SeasonDays() const { return seasonDays_; }          // 1047
    QLineEdit* AirTemperature() const { return airTemperature_; }  // 1037
    QLineEdit* HotWaterLoad() const { return hotWaterLoad_; }      // 1038
    QLineEdit* HeatingLoad() const { return heatingLoad_; }        // 1040
    QLineEdit* NormativeLeak() const { return normativeLeak_; }    // 1042

    // The values as last accepted.
    const ContractParams& Params() const { return params_; }
    // Checks every value; a bad one is told to the user and keeps the dialog open.
    void accept() override;

  private:
    void UpdateEnabling();

    ContractParams params_;
    Messages& messages_;
    QCheckBox* heatingSeason_;
    QCheckBox* idle_;
    QLineEdit* pipeLosses_;
    QLineEdit* seasonLength_;
    QLineEdit* seasonDays_;
    QLineEdit* airTemperature_;
    QLineEdit* hotWaterLoad_;
    QLineEdit* heatingLoad_;
    QLineEdit* normativeLeak_;
};

// Command 32838: OK stores the values into `params`, Cancel keeps them. True on OK.
bool EditContractParams(ContractParams& params, Messages& messages, QWidget* parent = nullptr,
                        const DialogRunner& run = {});

}  // namespace teplix
