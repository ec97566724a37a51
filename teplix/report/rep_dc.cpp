#include "teplix/report/rep_dc.h"

namespace teplix {

void CRepDC::AttachScreen(RepDevice& device) {
    device_ = &device;
    ppiX_ = device.LogPixelsX();
    ppiY_ = device.LogPixelsY();
}

void CRepDC::AttachPrinter(RepDevice& device) {
    device_ = &device;
    ppiX_ = Mul32(device.HorzRes(), 254) / 2090;
    ppiY_ = Mul32(device.VertRes(), 254) / 2950;
}

std::int32_t CRepDC::ToDeviceX(std::int32_t v) const {
    return Mul32(Mul32(Mul32(unit_, v), ppiX_) / 2540, zoom_) / 100;
}

std::int32_t CRepDC::ToDeviceY(std::int32_t v) const {
    return Mul32(Mul32(Mul32(unit_, v), ppiY_) / 2540, zoom_) / 100;
}

RepRect CRepDC::ToDevice(const RepRect& r) const {
    return {ToDeviceX(r.left), ToDeviceY(r.top), ToDeviceX(r.right), ToDeviceY(r.bottom)};
}

RepPoint CRepDC::ToDevice(RepPoint p) const {
    return {ToDeviceX(p.x), ToDeviceY(p.y)};
}

void CRepDC::MoveTo(RepPoint p) {
    if (device_) device_->MoveTo(ToDevice(p));
}

void CRepDC::LineTo(RepPoint p) {
    if (device_) device_->LineTo(ToDevice(p));
}

void CRepDC::DrawText(const std::string& text, const RepRect& rect, unsigned flags) {
    if (device_) device_->DrawText(text, ToDevice(rect), flags);
}

void CRepDC::SetTransparentText(bool transparent) {
    if (device_) device_->SetTransparentText(transparent);
}

void CRepDC::FillSolidRect(const RepRect& rect, RepColor color) {
    if (device_) device_->FillSolidRect(ToDevice(rect), color);
}

void CRepDC::Draw3dRect(const RepRect& rect, RepColor topLeft, RepColor bottomRight) {
    if (!device_) return;
    const RepRect d = ToDevice(rect);
    // One-pixel edges: top and left in the first colour, right and bottom in the second.
    device_->FillSolidRect({d.left, d.top, d.right - 1, d.top + 1}, topLeft);
    device_->FillSolidRect({d.left, d.top, d.left + 1, d.bottom - 1}, topLeft);
    device_->FillSolidRect({d.right - 1, d.top, d.right, d.bottom}, bottomRight);
    device_->FillSolidRect({d.left, d.bottom - 1, d.right, d.bottom}, bottomRight);
}

bool CRepDC::IsVisible(const RepRect& rect) const {
    if (!device_) return false;
    RepRect d = ToDevice(rect);
    const int wx = ppiX_ / 40;
    const int wy = ppiY_ / 40;
    d.left = Sub32(d.left, wx);
    d.right = Add32(d.right, wx);
    d.top = Sub32(d.top, wy);
    d.bottom = Add32(d.bottom, wy);
    return device_->RectVisible(d);
}

RepDeviceFont* CRepDC::SelectFont(RepDeviceFont* font) {
    return device_ ? device_->SelectFont(font) : nullptr;
}

RepDevicePen* CRepDC::SelectPen(RepDevicePen* pen) {
    return device_ ? device_->SelectPen(pen) : nullptr;
}

}  // namespace teplix
