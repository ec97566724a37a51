// The report's device over a QPainter: screen, printer, PDF or image alike.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <optional>

#include "teplix/report/rep_device.h"

namespace teplix {

QColor ToQColor(RepColor color);
// Template face names as the original platform knew them, mapped to their metric twins.
QString MapFaceName(const std::string& faceName);
// The Qt font for a description whose height is in device pixels.
QFont MakeQFont(const RepLogFont& font);
// Qt text flags for DrawText format flags.
int QtTextFlags(unsigned format);

class PainterDevice final : public RepDevice {
  public:
    // Fonts or pens taller or wider than this many pixels are refused, as devices refuse them.
    static constexpr int kMaxPixels = 10000;

    // `visible` is the area that needs painting, in the painter's logical coordinates; by default
    // the whole paint device.
    explicit PainterDevice(QPainter& painter, std::optional<QRect> visible = std::nullopt);

    int LogPixelsX() const override;
    int LogPixelsY() const override;
    int HorzRes() const override;
    int VertRes() const override;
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

  private:
    QRect Device(const RepRect& r) const;

    QPainter& painter_;
    QRect visible_;
    QFont defaultFont_;
    QPen defaultPen_;
    RepDeviceFont* font_ = nullptr;
    RepDevicePen* pen_ = nullptr;
    int originX_ = 0, originY_ = 0;
    QPoint position_;
    QColor textBackground_ = Qt::white;
    bool transparentText_ = false;
};

}  // namespace teplix
