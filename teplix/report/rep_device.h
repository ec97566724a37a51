// The device a report draws on, in device pixels, as the drawing context sees it: a painter
// over a screen, printer, PDF or image, or a recorder in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace teplix {

// Signed 32-bit arithmetic that wraps as the original machine did instead of overflowing.
constexpr std::int32_t Mul32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Windows RGB value: red in the low byte, then green, then blue.
using RepColor = std::uint32_t;
constexpr RepColor RepRgb(int r, int g, int b) {
    return static_cast<RepColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr RepColor kRepWhite = 0xFFFFFF;

// Rectangle by its corners; right and bottom are exclusive, as on the original platform.
struct RepRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const RepRect&, const RepRect&) = default;
};
struct RepPoint {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const RepPoint&, const RepPoint&) = default;
};

// Font description in the layout of the Windows LOGFONT record.
struct RepLogFont {
    std::int32_t height = 10;  // > 0: character cell height; < 0: character height
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 1;  // default character set
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName = "Arial";  // UTF-8, at most 31 characters
    friend bool operator==(const RepLogFont&, const RepLogFont&) = default;
};

// DrawText format flags (values of the Windows call).
namespace dt {
constexpr unsigned kLeft = 0x0, kCenter = 0x1, kRight = 0x2, kTop = 0x0, kVCenter = 0x4,
                   kBottom = 0x8, kWordBreak = 0x10, kSingleLine = 0x20, kExpandTabs = 0x40,
                   kNoClip = 0x100, kNoPrefix = 0x800;
}

class RepDeviceFont {
  public:
    virtual ~RepDeviceFont() = default;
};
class RepDevicePen {
  public:
    virtual ~RepDevicePen() = default;
};

class RepDevice {
  public:
    virtual ~RepDevice() = default;

    virtual int LogPixelsX() const = 0;
    virtual int LogPixelsY() const = 0;
    // Printable width and height in pixels (HORZRES, VERTRES).
    virtual int HorzRes() const = 0;
    virtual int VertRes() const = 0;

    // A font whose height is already in device pixels; null when the device refuses it.
    virtual std::unique_ptr<RepDeviceFont> CreateFont(const RepLogFont& font) = 0;
    // A solid black pen; width 0 is the thinnest line. Null when refused.
    virtual std::unique_ptr<RepDevicePen> CreatePen(int width) = 0;
    // Select and return the previous selection; null stands for the device's own default.
    virtual RepDeviceFont* SelectFont(RepDeviceFont* font) = 0;
    virtual RepDevicePen* SelectPen(RepDevicePen* pen) = 0;

    // Logical point (x, y) lands on device pixel (x - ox, y - oy).
    virtual void SetWindowOrg(int ox, int oy) = 0;
    virtual void MoveTo(RepPoint p) = 0;
    virtual void LineTo(RepPoint p) = 0;
    // Background mode of text: opaque (the default) paints the text background colour behind
    // the text; transparent leaves what lies under it.
    virtual void SetTransparentText(bool transparent) = 0;
    // Text drawn with the current font, background mode and background colour.
    virtual void DrawText(const std::string& text, const RepRect& rect, unsigned flags) = 0;
    // Fills with the colour and makes it the text background colour.
    virtual void FillSolidRect(const RepRect& rect, RepColor color) = 0;
    // Whether any part of the rectangle lies in the clipping region.
    virtual bool RectVisible(const RepRect& rect) const = 0;
};

}  // namespace teplix
