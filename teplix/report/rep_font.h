// CRepFont: a numbered font definition and the device font made from it at each drawing.
#pragma once

#include <cstdint>
#include <memory>

#include "teplix/report/rep_device.h"
#include "teplix/report/rep_item.h"

namespace teplix {

class CRepDC;

class CRepFont final : public CRepItem {
  public:
    void SetProperty(CRepKey& key, const CRepArgs& args) override;
    int ObjectKind() const override { return kRepKindFont; }

    std::int32_t Number() const { return number_; }
    const RepLogFont& LogFont() const { return logFont_; }
    // Rebuilds the device font for the drawing context's device and zoom; absent if refused.
    void Realize(CRepDC& dc);
    RepDeviceFont* DeviceFont() const { return deviceFont_.get(); }

  private:
    std::int32_t number_ = 0;
    RepLogFont logFont_;
    std::unique_ptr<RepDeviceFont> deviceFont_;
};

}  // namespace teplix
