// A device that records every drawing operation in device pixels, so that layouts can be
// checked exactly and independently of fonts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "teplix/report/rep_device.h"

namespace teplix {

struct RecordedOp {
    enum class Kind { Line, Text, Fill };
    Kind kind = Kind::Line;
    RepPoint from;                   // Line
    RepPoint to;                     // Line
    RepRect rect;                    // Text, Fill
    std::string text;                // Text
    unsigned flags = 0;              // Text
    RepColor color = 0;              // Fill
    std::optional<RepLogFont> font;  // Text: the selected font, none for the device default
    bool transparent = false;        // Text: drawn in the transparent background mode
    std::optional<int> penWidth;     // Line: the selected pen, none for the device default
};

class RecordingDevice final : public RepDevice {
  public:
    // Resolution and printable area; `clip` (device pixels) defaults to everything.
    RecordingDevice(int dpiX, int dpiY, int horzRes = 0, int vertRes = 0);

    int LogPixelsX() const override { return dpiX_; }
    int LogPixelsY() const override { return dpiY_; }
    int HorzRes() const override { return horzRes_; }
    int VertRes() const override { return vertRes_; }
    std::unique_ptr<RepDeviceFont> CreateFont(const RepLogFont& font) override;
    std::unique_ptr<RepDevicePen> CreatePen(int width) override;
    RepDeviceFont* SelectFont(RepDeviceFont* font) override;
    RepDevicePen* SelectPen(RepDevicePen* pen) override;
    void SetWindowOrg(int ox, int oy) override;
    void SetTransparentText(bool transparent) override { transparentText_ = transparent; }
    void MoveTo(RepPoint p) override;
    void LineTo(RepPoint p) override;
    void DrawText(const std::string& text, const RepRect& rect, unsigned flags) override;
    void FillSolidRect(const RepRect& rect, RepColor color) override;
    bool RectVisible(const RepRect& rect) const override;

    void SetClip(const RepRect& clip) { clip_ = clip; }
    // Fonts whose device height exceeds this are refused, as a device may refuse a font.
    void SetMaxFontHeight(int pixels) { maxFontHeight_ = pixels; }

    std::vector<RecordedOp> ops;
    std::vector<RepLogFont> createdFonts;
    std::vector<int> createdPens;

  private:
    RepPoint Device(RepPoint p) const { return {Sub32(p.x, originX_), Sub32(p.y, originY_)}; }

    int dpiX_, dpiY_, horzRes_, vertRes_;
    int originX_ = 0, originY_ = 0;
    bool transparentText_ = false;
    RepPoint position_;
    RepDeviceFont* font_ = nullptr;
    RepDevicePen* pen_ = nullptr;
    std::optional<RepRect> clip_;
    int maxFontHeight_ = 1 << 30;
};

}  // namespace teplix
