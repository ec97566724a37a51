#include "platform/ui/port_choosers.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace platform {
namespace {

constexpr int kVisibleRows = 6;  // of the present-port list; more scroll

// Draws an item's text and, in a column of its own, its hint.
class PortHintDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString hint = index.data(kPortHintRole).toString();
        if (hint.isEmpty()) return;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(option.font);
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(HintColumn(option.fontMetrics), 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, hint);
        painter->restore();
    }

    // Room for the hint, and a little air around each row.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rheight() += 4;
        const QString hint = index.data(kPortHintRole).toString();
        if (!hint.isEmpty())
            size.setWidth(std::max(size.width(), HintColumn(option.fontMetrics) +
                                                     option.fontMetrics.horizontalAdvance(hint) +
                                                     2 * option.fontMetrics.averageCharWidth()));
        return size;
    }

  private:
    // Past the widest item text, "COM255", so the hints line up.
    static int HintColumn(const QFontMetrics& metrics) {
        return metrics.horizontalAdvance(QStringLiteral("COM255")) + 3 * metrics.averageCharWidth();
    }
};

// The width that shows every row of `view` whole.
int WholeRowsWidth(const QAbstractItemView& view, int rows, int visibleRows) {
    int width = view.sizeHintForColumn(0) + 2 * view.frameWidth();
    if (rows > visibleRows) width += view.verticalScrollBar()->sizeHint().width();
    return width;
}

}  // namespace

PortComboBox::PortComboBox(ComPortLister ports, QWidget* parent)
    : QComboBox(parent), ports_(std::move(ports)) {
    setItemDelegate(new PortHintDelegate(this));
}

void PortComboBox::showPopup() {
    if (ports_) ShowPortHints(*this, ports_());
    QComboBox::showPopup();
}

void ShowPortHints(QComboBox& box, const std::vector<ComPortChoice>& choices) {
    for (int i = 0; i < box.count(); ++i) {
        const auto number = ComPortResolver::ParsePortName(box.itemText(i).trimmed().toStdString());
        const QString hint =
            number ? QString::fromStdString(ComPortHint(choices, *number)) : QString();
        box.setItemData(i, hint, kPortHintRole);
        box.setItemData(i, hint.isEmpty() ? QVariant() : QVariant(hint), Qt::ToolTipRole);
    }
    box.view()->setMinimumWidth(WholeRowsWidth(*box.view(), box.count(), box.maxVisibleItems()));
}

PresentPortList::PresentPortList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new PortHintDelegate(this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);  // as high as its rows
    setSelectionMode(QAbstractItemView::SingleSelection);
    const auto numberOf = [](const QListWidgetItem* item) { return item->data(Qt::UserRole); };
    connect(this, &QListWidget::itemClicked, this, [this, numberOf](QListWidgetItem* item) {
        if (const QVariant n = numberOf(item); n.isValid()) emit Picked(n.toInt());
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this, numberOf](QListWidgetItem* item) {
        if (const QVariant n = numberOf(item); n.isValid()) emit Chosen(n.toInt());
    });
}

void PresentPortList::Fill(const std::vector<ComPortChoice>& choices) {
    clear();
    if (choices.empty()) {
        auto* none =
            new QListWidgetItem(QStringLiteral("Последовательных портов не найдено"), this);
        none->setFlags(Qt::NoItemFlags);
    }
    for (const ComPortChoice& choice : choices) {
        auto* item = new QListWidgetItem(
            choice.number ? QStringLiteral("COM%1").arg(*choice.number) : QStringLiteral("COM?"),
            this);
        item->setData(kPortHintRole, QString::fromStdString(choice.hint));
        item->setToolTip(QString::fromStdString(choice.hint));
        if (choice.number)
            item->setData(Qt::UserRole, *choice.number);
        else
            item->setFlags(Qt::ItemIsEnabled);  // to read, not to pick
    }
    // Never narrower than its rows: a horizontal scroll bar would hide the last one.
    setMinimumWidth(WholeRowsWidth(*this, count(), kVisibleRows));
    updateGeometry();
}

QSize PresentPortList::sizeHint() const {
    const int rows = std::max(1, count());
    return {WholeRowsWidth(*this, rows, kVisibleRows),
            std::min(rows, kVisibleRows) * std::max(1, sizeHintForRow(0)) + 2 * frameWidth()};
}

}  // namespace platform
