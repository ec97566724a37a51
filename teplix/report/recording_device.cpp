#include "teplix/report/recording_device.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace teplix {
namespace {

struct RecordedFont final : RepDeviceFont {
    explicit RecordedFont(const RepLogFont& f) : font(f) {}
    RepLogFont font;
};

struct RecordedPen final : RepDevicePen {
    explicit RecordedPen(int w) : width(w) {}
    int width;
};

}  // namespace

RecordingDevice::RecordingDevice(int dpiX, int dpiY, int horzRes, int vertRes)
    : dpiX_(dpiX), dpiY_(dpiY), horzRes_(horzRes), vertRes_(vertRes) {}

std::unique_ptr<RepDeviceFont> RecordingDevice::CreateFont(const RepLogFont& font) {
    if (std::abs(static_cast<long long>(font.height)) > maxFontHeight_) return nullptr;
    createdFonts.push_back(font);
    return std::make_unique<RecordedFont>(font);
}

std::unique_ptr<RepDevicePen> RecordingDevice::CreatePen(int width) {
    createdPens.push_back(width);
    return std::make_unique<RecordedPen>(width);
}

RepDeviceFont* RecordingDevice::SelectFont(RepDeviceFont* font) {
    return std::exchange(font_, font);
}

RepDevicePen* RecordingDevice::SelectPen(RepDevicePen* pen) {
    return std::exchange(pen_, pen);
}

void RecordingDevice::SetWindowOrg(int ox, int oy) {
    originX_ = ox;
    originY_ = oy;
}

void RecordingDevice::MoveTo(RepPoint p) {
    position_ = Device(p);
}

void RecordingDevice::LineTo(RepPoint p) {
    RecordedOp op;
    op.kind = RecordedOp::Kind::Line;
    op.from = position_;
    op.to = Device(p);
    if (pen_) op.penWidth = static_cast<RecordedPen*>(pen_)->width;
    ops.push_back(std::move(op));
    position_ = Device(p);
}

void RecordingDevice::DrawText(const std::string& text, const RepRect& rect, unsigned flags) {
    RecordedOp op;
    op.kind = RecordedOp::Kind::Text;
    const RepPoint tl = Device({rect.left, rect.top});
    const RepPoint br = Device({rect.right, rect.bottom});
    op.rect = {tl.x, tl.y, br.x, br.y};
    op.text = text;
    op.flags = flags;
    if (font_) op.font = static_cast<RecordedFont*>(font_)->font;
    op.transparent = transparentText_;
    ops.push_back(std::move(op));
}

void RecordingDevice::FillSolidRect(const RepRect& rect, RepColor color) {
    RecordedOp op;
    op.kind = RecordedOp::Kind::Fill;
    const RepPoint tl = Device({rect.left, rect.top});
    const RepPoint br = Device({rect.right, rect.bottom});
    op.rect = {tl.x, tl.y, br.x, br.y};
    op.color = color;
    ops.push_back(std::move(op));
}

bool RecordingDevice::RectVisible(const RepRect& rect) const {
    if (!clip_) return true;
    const RepPoint tl = Device({rect.left, rect.top});
    const RepPoint br = Device({rect.right, rect.bottom});
    const long long l = std::min(tl.x, br.x), r = std::max(tl.x, br.x);
    const long long t = std::min(tl.y, br.y), b = std::max(tl.y, br.y);
    return l < clip_->right && r > clip_->left && t < clip_->bottom && b > clip_->top;
}

}  // namespace teplix
