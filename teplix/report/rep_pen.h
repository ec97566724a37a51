// CRepPen: a numbered solid black pen and the device pen made from it at each drawing.
#pragma once

#include <cstdint>
#include <memory>

#include "teplix/report/rep_device.h"
#include "teplix/report/rep_item.h"

namespace teplix {

class CRepDC;

class CRepPen final : public CRepItem {
  public:
    void SetProperty(CRepKey& key, const CRepArgs& args) override;
    int ObjectKind() const override { return kRepKindPen; }

    std::int32_t Number() const { return number_; }
    std::int32_t Width() const { return width_; }
    void Realize(CRepDC& dc);
    RepDevicePen* DevicePen() const { return devicePen_.get(); }

  private:
    std::int32_t number_ = 0;
    std::unique_ptr<RepDevicePen> devicePen_;
    std::int32_t width_ = 0;
};

}  // namespace teplix
