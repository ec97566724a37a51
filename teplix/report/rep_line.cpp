#include "teplix/report/rep_line.h"

#include "teplix/report/rep_dc.h"
#include "teplix/report/rep_resources.h"

namespace teplix {

void CRepLine::SetProperty(CRepKey& key, const CRepArgs& args) {
    const std::string& name = key.Current().name;
    if (name == "PEN")
        pen_ = args.Int(0);
    else if (name == "POINT1")
        start_ = {args.Int(0), args.Int(1)};
    else if (name == "POINT2")
        end_ = {args.Int(0), args.Int(1)};
}

void CRepLine::Draw(CRepDC& dc) {
    const CRepPen* pen = owner_ ? owner_->FindPen(pen_) : nullptr;
    RepDevicePen* devicePen = pen ? pen->DevicePen() : nullptr;
    RepDevicePen* previous = devicePen ? dc.SelectPen(devicePen) : nullptr;
    dc.MoveTo(start_);
    dc.LineTo(end_);
    if (devicePen) dc.SelectPen(previous);
}

}  // namespace teplix
