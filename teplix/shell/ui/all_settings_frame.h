// CAllSettingsFrame: the device list's child window. It opens at the stored left, top, width
// and height (AllSet_*) and keeps its normal rectangle there on every move and resize.
#pragma once

#include <QMdiSubWindow>
#include <memory>

#include "teplix/shell/settings_store.h"
#include "teplix/shell/ui/all_settings_form.h"

namespace teplix {

class CAllSettingsFrame final : public QMdiSubWindow {
    Q_OBJECT
  public:
    CAllSettingsFrame(std::shared_ptr<CAllSettingsDoc> doc, DeviceListPlacement& placement,
                      CAllSettingsForm::ChooseHandler choose, platform::ComPortLister ports,
                      QWidget* parent = nullptr);

    CAllSettingsForm* Form() const { return form_; }
    const std::shared_ptr<CAllSettingsDoc>& Document() const { return doc_; }

  protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void StorePlacement();

    std::shared_ptr<CAllSettingsDoc> doc_;
    DeviceListPlacement& placement_;
    CAllSettingsForm* form_;
};

}  // namespace teplix
