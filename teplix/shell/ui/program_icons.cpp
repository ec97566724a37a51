#include "teplix/shell/ui/program_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include "teplix/shell/command_table.h"

namespace teplix {
namespace {

// A rounded tile with a letter: readable at 16 pixels and distinct by colour.
QIcon LetterIcon(const QString& letter, const QColor& colour) {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(colour.darker(140));
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font("Liberation Sans");
        font.setBold(true);
        font.setPixelSize(size * 3 / 4);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letter);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon StandardIcon(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which);
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size / 16.0;
        // A thermometer on a radiator: the meter's business at a glance.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 110, 130));
        for (int i = 0; i < 4; ++i) p.drawRect(QRectF((1 + i * 2.5) * s, 5 * s, 1.8 * s, 10 * s));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(11 * s, 0.5 * s, 3.5 * s, 12 * s), 1.7 * s, 1.7 * s);
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(QRectF(12 * s, 5 * s, 1.5 * s, 8 * s));
        p.drawEllipse(QRectF(10.6 * s, 11.5 * s, 4.3 * s, 4.3 * s));
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon CommandIcon(int id) {
    using namespace cmd_id;
    switch (id) {
        case kFileOpen:
            return StandardIcon(QStyle::SP_DialogOpenButton);
        case kFileSave:
            return StandardIcon(QStyle::SP_DialogSaveButton);
        case kReadStatistics:
            return LetterIcon("С", QColor(30, 110, 180));
        case kReadCurrent:
            return LetterIcon("Т", QColor(40, 140, 70));
        case kReadTechInfo:
            return LetterIcon("И", QColor(150, 90, 20));
        case kDeviceList:
            return LetterIcon("Н", QColor(110, 70, 150));
        case kFilePrintPreview:
            return StandardIcon(QStyle::SP_FileDialogContentsView);
        case kFilePrint:
            return LetterIcon("П", QColor(80, 80, 80));
        case kAppAbout:
            return StandardIcon(QStyle::SP_MessageBoxInformation);
        default:
            return {};
    }
}

}  // namespace teplix
