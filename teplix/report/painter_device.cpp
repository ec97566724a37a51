#include "teplix/report/painter_device.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <utility>

namespace teplix {
namespace {

struct PainterFont final : RepDeviceFont {
    explicit PainterFont(QFont f) : font(std::move(f)) {}
    QFont font;
};

struct PainterPen final : RepDevicePen {
    explicit PainterPen(QPen p) : pen(std::move(p)) {}
    QPen pen;
};

// Coordinates beyond this are clipped before they reach Qt, whose rasteriser works in fixed point.
constexpr double kBound = 1 << 22;

// Liang-Barsky clipping of a segment to the square of +-kBound; false when nothing is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 + kBound, kBound - x0, y0 + kBound, kBound - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double ox = x0, oy = y0;
    x0 = ox + t0 * dx;
    y0 = oy + t0 * dy;
    x1 = ox + t1 * dx;
    y1 = oy + t1 * dy;
    return true;
}

// Ratio of a face's cell height (ascent + descent) to its pixel size, measured once per face.
double CellRatio(const QFont& font) {
    static QHash<QString, double> ratios;
    const QString key = font.family() + QString::number(font.weight()) + (font.italic() ? "i" : "");
    auto it = ratios.find(key);
    if (it != ratios.end()) return *it;
    QFont probe(font);
    probe.setPixelSize(1000);
    const QFontMetricsF metrics(probe);
    double ratio = (metrics.ascent() + metrics.descent()) / 1000.0;
    if (!(ratio > 0.5 && ratio < 3)) ratio = 1.0;
    ratios.insert(key, ratio);
    return ratio;
}

}  // namespace

QColor ToQColor(RepColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QString MapFaceName(const std::string& faceName) {
    QString face = QString::fromStdString(faceName).trimmed();
    const QString lower = face.toLower();
    QString base = lower;
    if (base.endsWith(" cyr")) base.chop(4);
    if (base == "arial" || base == "ms sans serif" || base == "helvetica") return "Liberation Sans";
    if (base == "arial narrow") return "Liberation Sans Narrow";
    if (base == "times new roman" || base == "times" || base == "ms serif")
        return "Liberation Serif";
    if (base == "courier new" || base == "courier") return "Liberation Mono";
    return face.isEmpty() ? QString("Liberation Sans") : face;
}

QFont MakeQFont(const RepLogFont& lf) {
    QFont font(MapFaceName(lf.faceName));
    font.setWeight(
        static_cast<QFont::Weight>(lf.weight <= 0 ? 400 : std::clamp(lf.weight, 1, 1000)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    if (lf.height < 0) {
        font.setPixelSize(-lf.height);
    } else if (lf.height > 0) {
        // A positive height is the whole character cell, internal leading included.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(lf.height / CellRatio(font)))));
    }
    return font;
}

int QtTextFlags(unsigned format) {
    int flags = 0;
    if (format & dt::kCenter)
        flags |= Qt::AlignHCenter;
    else if (format & dt::kRight)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & dt::kSingleLine) {
        flags |= Qt::TextSingleLine;
        if (format & dt::kVCenter)
            flags |= Qt::AlignVCenter;
        else if (format & dt::kBottom)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & dt::kWordBreak) flags |= Qt::TextWordWrap;
    }
    if (format & dt::kExpandTabs) flags |= Qt::TextExpandTabs;
    if (format & dt::kNoClip) flags |= Qt::TextDontClip;
    if (!(format & dt::kNoPrefix)) flags |= Qt::TextShowMnemonic;  // "&x" underlines x, "&&" is "&"
    return flags;
}

PainterDevice::PainterDevice(QPainter& painter, std::optional<QRect> visible)
    : painter_(painter), defaultFont_(painter.font()), defaultPen_(painter.pen()) {
    if (visible) {
        visible_ = *visible;
    } else {
        const QPaintDevice* device = painter.device();
        visible_ =
            painter.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    }
}

int PainterDevice::LogPixelsX() const {
    return painter_.device()->logicalDpiX();
}
int PainterDevice::LogPixelsY() const {
    return painter_.device()->logicalDpiY();
}
int PainterDevice::HorzRes() const {
    return painter_.device()->width();
}
int PainterDevice::VertRes() const {
    return painter_.device()->height();
}

std::unique_ptr<RepDeviceFont> PainterDevice::CreateFont(const RepLogFont& font) {
    if (std::abs(static_cast<long long>(font.height)) > kMaxPixels) return nullptr;
    return std::make_unique<PainterFont>(MakeQFont(font));
}

std::unique_ptr<RepDevicePen> PainterDevice::CreatePen(int width) {
    if (width > kMaxPixels) return nullptr;
    QPen pen(Qt::black, std::max(0, width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (width <= 0) pen.setCosmetic(true);  // the thinnest line the device draws
    return std::make_unique<PainterPen>(pen);
}

RepDeviceFont* PainterDevice::SelectFont(RepDeviceFont* font) {
    RepDeviceFont* previous = std::exchange(font_, font);
    painter_.setFont(font_ ? static_cast<PainterFont*>(font_)->font : defaultFont_);
    return previous;
}

RepDevicePen* PainterDevice::SelectPen(RepDevicePen* pen) {
    RepDevicePen* previous = std::exchange(pen_, pen);
    painter_.setPen(pen_ ? static_cast<PainterPen*>(pen_)->pen : defaultPen_);
    return previous;
}

void PainterDevice::SetWindowOrg(int ox, int oy) {
    originX_ = ox;
    originY_ = oy;
}

void PainterDevice::MoveTo(RepPoint p) {
    position_ = QPoint(Sub32(p.x, originX_), Sub32(p.y, originY_));
}

void PainterDevice::LineTo(RepPoint p) {
    const QPoint to(Sub32(p.x, originX_), Sub32(p.y, originY_));
    double x0 = position_.x(), y0 = position_.y(), x1 = to.x(), y1 = to.y();
    if (ClipSegment(x0, y0, x1, y1)) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.drawLine(QLineF(x0, y0, x1, y1));
    }
    position_ = to;
}

QRect PainterDevice::Device(const RepRect& r) const {
    auto clampCoord = [](std::int32_t v, int origin) {
        return static_cast<int>(std::clamp<double>(double(v) - origin, -kBound, kBound));
    };
    const int l = clampCoord(r.left, originX_), t = clampCoord(r.top, originY_);
    const int rr = clampCoord(r.right, originX_), b = clampCoord(r.bottom, originY_);
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));  // right and bottom exclusive
}

void PainterDevice::DrawText(const std::string& text, const RepRect& rect, unsigned flags) {
    const QRect r = Device(rect);
    if (text.empty() || r.width() <= 0 || r.height() <= 0) return;
    const QString qtext = QString::fromStdString(text);
    const int qflags = QtTextFlags(flags);
    // Opaque text lies on the current text background colour, as on the original device.
    if (!transparentText_) {
        const QRect cell = painter_.boundingRect(r, qflags, qtext) & r;
        if (!cell.isEmpty()) painter_.fillRect(cell, textBackground_);
    }
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.drawText(r, qflags, qtext);
}

void PainterDevice::FillSolidRect(const RepRect& rect, RepColor color) {
    const QRect r = Device(rect).normalized();
    textBackground_ = ToQColor(color);
    painter_.fillRect(r, textBackground_);
}

bool PainterDevice::RectVisible(const RepRect& rect) const {
    QRect r = Device(rect).normalized();
    if (r.isEmpty()) r.setSize(QSize(std::max(1, r.width()), std::max(1, r.height())));
    return r.intersects(visible_);
}

}  // namespace teplix
