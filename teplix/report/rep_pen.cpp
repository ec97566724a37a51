#include "teplix/report/rep_pen.h"

#include "teplix/report/rep_dc.h"

namespace teplix {

void CRepPen::SetProperty(CRepKey& key, const CRepArgs& args) {
    const std::string& name = key.Current().name;
    if (name == "NUMBER")
        number_ = args.Int(0);
    else if (name == "WIDTH")
        width_ = args.Int(0);
}

void CRepPen::Realize(CRepDC& dc) {
    devicePen_.reset();
    if (dc.Device()) devicePen_ = dc.Device()->CreatePen(dc.ToDeviceY(width_));
}

}  // namespace teplix
