#include "gathor/core/ui/busy_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace gathor {
namespace {

constexpr int kSize = 32;

void DrawClock(QPainter& p, int quarter) {
    p.setPen(QPen(QColor(40, 70, 140), 2));
    p.setBrush(QColor(230, 238, 250));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    const double angle = quarter * std::numbers::pi / 2;
    const QPointF centre(16, 16);
    p.setPen(QPen(QColor(40, 70, 140), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(9 * std::sin(angle), -9 * std::cos(angle)));
    p.setBrush(QColor(40, 70, 140));
    p.drawEllipse(centre, 2, 2);
}

void DrawPolling(QPainter& p) {
    // A meter with two arrows: bytes going both ways.
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(250, 245, 200));
    p.drawRoundedRect(QRectF(9, 4, 14, 24), 2, 2);
    p.setBrush(QColor(90, 160, 90));
    p.drawRect(QRectF(11, 7, 10, 6));
    p.setPen(QPen(QColor(30, 120, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2, 20), QPointF(7, 20));
    p.drawLine(QPointF(25, 24), QPointF(30, 24));
    p.drawLine(QPointF(5, 17), QPointF(7, 20));
    p.drawLine(QPointF(5, 23), QPointF(7, 20));
    p.drawLine(QPointF(27, 21), QPointF(25, 24));
    p.drawLine(QPointF(27, 27), QPointF(25, 24));
}

void DrawStoring(QPainter& p) {
    // A database drum.
    p.setPen(QPen(QColor(50, 50, 90), 1.5));
    p.setBrush(QColor(170, 190, 230));
    p.drawRect(QRectF(6, 8, 20, 17));
    p.drawEllipse(QRectF(6, 20, 20, 8));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(6.8, 9, 18.4, 15));
    p.setPen(QPen(QColor(50, 50, 90), 1.5));
    p.setBrush(QColor(210, 222, 245));
    p.drawEllipse(QRectF(6, 4, 20, 8));
}

void DrawFailed(QPainter& p) {
    p.setPen(QPen(QColor(150, 20, 20), 1.5));
    p.setBrush(QColor(220, 50, 50));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

QPixmap DrawFrame(int frame) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (frame < 4) {
        DrawClock(p, frame);
    } else if (frame == 4) {
        DrawPolling(p);
    } else if (frame == 5) {
        DrawStoring(p);
    } else {
        DrawFailed(p);
    }
    return pixmap;
}

}  // namespace

TBusyPicture::TBusyPicture(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("BusyPicture"));
    for (int i = 0; i < kFrames; ++i) frames_[static_cast<std::size_t>(i)] = DrawFrame(i);
    setFixedSize(kSize, kSize);
    ShowFrame(0);
}

void TBusyPicture::ShowFrame(int frame) {
    if (frame < 0 || frame >= kFrames) return;
    frame_ = frame;
    setPixmap(frames_[static_cast<std::size_t>(frame)]);
}

}  // namespace gathor
