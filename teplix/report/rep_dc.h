// CRepDC: report units (tenths of a millimetre) to device pixels at a zoom, and the drawing
// operations of the report on converted coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "teplix/report/rep_device.h"

namespace teplix {

class CRepDC {
  public:
    // Pixels per inch from the device's logical resolution.
    void AttachScreen(RepDevice& device);
    // Pixels per inch such that 209.0 mm across and 295.0 mm down fill the printable area.
    void AttachPrinter(RepDevice& device);
    RepDevice* Device() const { return device_; }
    // The resolution of the screen the context will draw on, before a device is attached (for
    // scroll sizes measured outside painting).
    void SetPixelsPerInch(int x, int y) {
        ppiX_ = x;
        ppiY_ = y;
    }

    int PixelsPerInchX() const { return ppiX_; }
    int PixelsPerInchY() const { return ppiY_; }
    std::uint16_t Zoom() const { return zoom_; }
    void SetZoom(std::uint16_t zoom) { zoom_ = zoom; }

    std::int32_t ToDeviceX(std::int32_t v) const;
    std::int32_t ToDeviceY(std::int32_t v) const;
    RepRect ToDevice(const RepRect& r) const;
    RepPoint ToDevice(RepPoint p) const;

    void MoveTo(RepPoint p);
    void LineTo(RepPoint p);
    void DrawText(const std::string& text, const RepRect& rect, unsigned flags);
    void SetTransparentText(bool transparent);
    void FillSolidRect(const RepRect& rect, RepColor color);
    void Draw3dRect(const RepRect& rect, RepColor topLeft, RepColor bottomRight);
    // Converted, widened by a fortieth of an inch on every side, and tested against the clip.
    bool IsVisible(const RepRect& rect) const;
    RepDeviceFont* SelectFont(RepDeviceFont* font);
    RepDevicePen* SelectPen(RepDevicePen* pen);

  private:
    RepDevice* device_ = nullptr;
    int ppiX_ = 96;
    int ppiY_ = 96;
    std::uint16_t zoom_ = 100;
    std::uint16_t unit_ = 10;  // hundredths of a millimetre per report unit
};

}  // namespace teplix
