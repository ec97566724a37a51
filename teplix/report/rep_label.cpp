#include "teplix/report/rep_label.h"

#include "teplix/base/platform_names.h"
#include "teplix/report/rep_dc.h"
#include "teplix/report/rep_resources.h"

namespace teplix {

void CRepLabel::SetProperty(CRepKey& key, const CRepArgs& args) {
    const std::string& name = key.Current().name;
    if (name == "NAME") {
        SetName(args.Text(0));
    } else if (name == "RECT") {
        left_ = args.Int(0);
        top_ = args.Int(1);
        width_ = args.Int(2);
        height_ = args.Int(3);
    } else if (name == "TEXT") {
        text_ = args.Text(0);
    } else if (name == "BORDERS") {
        borders_ = 0;
        if (args.HasWord("TOP")) borders_ |= border::kTop;
        if (args.HasWord("LEFT")) borders_ |= border::kLeft;
        if (args.HasWord("RIGHT")) borders_ |= border::kRight;
        if (args.HasWord("BOTTOM")) borders_ |= border::kBottom;
        if (args.HasWord("ALL")) borders_ |= border::kAll;
    } else if (name == "ALIGN") {
        format_ = dt::kLeft | dt::kTop;
        if (args.HasWord("RIGHT")) format_ |= dt::kRight;
        if (args.HasWord("CENTER")) format_ |= dt::kCenter;
        if (args.HasWord("VCENTER")) format_ |= dt::kVCenter | dt::kSingleLine;
    } else if (name == "MARGINS") {
        marginLeft_ = args.Int(0);
        marginTop_ = args.Int(1);
        marginRight_ = args.Int(2);
        marginBottom_ = args.Int(3);
    } else if (name == "FONT") {
        font_ = args.Int(0);
    } else if (name == "PEN") {
        pen_ = args.Int(0);
    } else if (name == "BKMODE") {
        if (args.HasWord("TRANSPARENT")) transparent_ = true;
    }
}

void CRepLabel::Draw(CRepDC& dc) {
    const RepRect r = Rect();
    if (!dc.IsVisible(r)) return;
    const CRepFont* font = owner_ ? owner_->FindFont(font_) : nullptr;
    const CRepPen* pen = owner_ ? owner_->FindPen(pen_) : nullptr;
    RepDeviceFont* deviceFont = font ? font->DeviceFont() : nullptr;
    RepDevicePen* devicePen = pen ? pen->DevicePen() : nullptr;
    RepDeviceFont* previousFont = deviceFont ? dc.SelectFont(deviceFont) : nullptr;
    RepDevicePen* previousPen = devicePen ? dc.SelectPen(devicePen) : nullptr;

    if (!transparent_) dc.FillSolidRect(r, kRepWhite);
    const RepRect inner{Add32(r.left, marginLeft_), Add32(r.top, marginTop_),
                        Sub32(r.right, marginRight_), Sub32(r.bottom, marginBottom_)};
    dc.DrawText(text_, inner, format_);

    dc.MoveTo({r.left, r.top});
    auto side = [&dc](bool drawn, RepPoint to) {
        if (drawn)
            dc.LineTo(to);
        else
            dc.MoveTo(to);
    };
    side(borders_ & border::kTop, {r.right, r.top});
    side(borders_ & border::kRight, {r.right, r.bottom});
    side(borders_ & border::kBottom, {r.left, r.bottom});
    if (borders_ & border::kLeft) dc.LineTo({r.left, r.top});

    if (deviceFont) dc.SelectFont(previousFont);
    if (devicePen) dc.SelectPen(previousPen);
}

bool CRepLabel::SetText(const std::string& text) {
    text_ = text;
    return true;
}

bool CRepLabel::GetText(std::string& text) const {
    text = text_;
    return true;
}

void CRepLabel::SaveValue(std::string& out) const {
    // A record is name, "=", text and a zero byte: a text ends at its first zero byte, and a
    // name holding "=" could not be read back under its own name, so it is not stored.
    const std::string text = text_.substr(0, text_.find('\0'));
    if (name_.empty() || text.empty() || name_.find('=') != std::string::npos ||
        name_.find('\0') != std::string::npos)
        return;
    out += Utf8ToCp1251(name_);
    out += '=';
    out += Utf8ToCp1251(text);
    out += '\0';
}

RepRect CRepLabel::Rect() const {
    return {left_, top_, Add32(left_, width_), Add32(top_, height_)};
}

void CRepLabel::SetRect(const RepRect& rect) {
    left_ = rect.left;
    top_ = rect.top;
    width_ = Sub32(rect.right, rect.left);
    height_ = Sub32(rect.bottom, rect.top);
}

}  // namespace teplix
