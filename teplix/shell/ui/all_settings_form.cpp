#include "teplix/shell/ui/all_settings_form.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace teplix {
namespace {

// The form's font: Tahoma, 11 pixels high, light.
QFont TableFont() {
    QFont font("Tahoma");
    font.setPixelSize(11);
    font.setWeight(QFont::Light);
    return font;
}

// "COM###" as a Qt input mask: the letters as they stand, '#' an optional digit.
QString QtMask(const QString& mask) {
    QString qt;
    for (const QChar c : mask) {
        if (c == u'#')
            qt += u'0';
        else
            qt += QStringLiteral("\\") + c;
    }
    return qt + QStringLiteral("; ");
}

// A drop-down list that tells when its list closes without a pick.
class DropDown final : public QComboBox {
  public:
    using QComboBox::QComboBox;
    std::function<void()> onClosedWithoutPick;
    bool picked = false;
    void hidePopup() override {
        QComboBox::hidePopup();
        if (!picked && onClosedWithoutPick) QTimer::singleShot(0, this, onClosedWithoutPick);
    }
};

}  // namespace

CAllSettingsForm::CAllSettingsForm(std::shared_ptr<CAllSettingsDoc> doc, ChooseHandler choose,
                                   platform::ComPortLister ports, QWidget* parent)
    : QWidget(parent),
      doc_(std::move(doc)),
      chooseHandler_(std::move(choose)),
      ports_(std::move(ports)),
      table_(new QTableWidget(this)),
      add_(new QPushButton("Добавить", this)),
      delete_(new QPushButton("Удалить", this)),
      choose_(new QPushButton("Выбрать", this)) {
    setObjectName("dialog102");
    table_->setObjectName("control1053");
    add_->setObjectName("button1054");
    delete_->setObjectName("button1055");
    choose_->setObjectName("button1056");

    table_->setFont(TableFont());
    table_->setShowGrid(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    const auto& columns = DeviceColumns();
    table_->setColumnCount(static_cast<int>(columns.size()));
    QHeaderView* header = table_->horizontalHeader();
    header->setFont(TableFont());
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    // Fixed widths: no divider drag, no resize cursor, nothing on a double-click.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        table_->setHorizontalHeaderItem(c, new QTableWidgetItem(columns[c].header));
        table_->setColumnWidth(c, columns[c].width);
    }
    connect(table_, &QTableWidget::cellDoubleClicked, this, &CAllSettingsForm::OpenEditor);
    connect(add_, &QPushButton::clicked, this, &CAllSettingsForm::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CAllSettingsForm::OnDelete);
    connect(choose_, &QPushButton::clicked, this, &CAllSettingsForm::OnChoose);
    Fill();
}

void CAllSettingsForm::Fill() {
    const DeviceList& list = doc_->List();
    const int selected = SelectedRow();
    table_->setRowCount(list.RowCount());
    for (int r = 0; r < list.RowCount(); ++r) {
        for (int c = 0; c < device_col::kCount; ++c) {
            auto* item = new QTableWidgetItem(list.Cell(r, c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table_->setItem(r, c, item);
        }
    }
    if (selected >= 0 && selected < list.RowCount()) table_->selectRow(selected);
}

int CAllSettingsForm::SelectedRow() const {
    const QList<QModelIndex> rows = table_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CAllSettingsForm::OnAdd() {
    CloseEditor(false);
    const std::optional<int> row = doc_->AddRow();
    Fill();
    if (!row) return;
    table_->selectRow(*row);
    table_->scrollToItem(table_->item(*row, 0));
    OpenEditor(*row, device_col::kMeterNumber);
}

void CAllSettingsForm::OnDelete() {
    CloseEditor(false);
    doc_->DeleteRow(SelectedRow());
    table_->clearSelection();
    Fill();
}

void CAllSettingsForm::OnChoose() {
    CloseEditor(false);
    if (const std::optional<ChosenDevice> device = doc_->Choose(SelectedRow()))
        chooseHandler_(*device);
}

void CAllSettingsForm::OpenEditor(int row, int column) {
    CloseEditor(false);
    if (row < 0 || row >= table_->rowCount() || column < 0 || column >= device_col::kCount) return;
    const DeviceColumn& spec = DeviceColumns()[static_cast<std::size_t>(column)];
    const QString text = doc_->List().Cell(row, column);
    QRect cell = table_->visualRect(table_->model()->index(row, column));
    QWidget* editor = nullptr;
    if (spec.editor == CellEditor::DropDown) {
        auto* list = new DropDown(table_->viewport());
        list->addItems(spec.choices);
        list->setCurrentIndex(std::max(0, static_cast<int>(spec.choices.indexOf(text))));
        connect(list, &QComboBox::activated, this, [this, list](int index) {
            list->setCurrentIndex(index);
            list->picked = true;
            CloseEditor(true);
        });
        list->onClosedWithoutPick = [this, list] {
            if (editor_ == list) CloseEditor(false);
        };
        editor = list;
    } else {
        auto* edit = new QLineEdit(table_->viewport());
        edit->setFrame(false);
        if (spec.editor == CellEditor::Masked) edit->setInputMask(QtMask(spec.mask));
        edit->setText(text);
        // Typing goes on after what the cell holds (after "COM" in an empty port).
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
        edit->installEventFilter(this);
        editor = edit;
    }
    editor->setObjectName("cellEditor");
    editor->setFont(TableFont());
    editor->setGeometry(cell);
    editor_ = editor;
    editRow_ = row;
    editColumn_ = column;
    editor->show();
    editor->setFocus();
    if (auto* list = dynamic_cast<DropDown*>(editor)) list->showPopup();
    if (column == device_col::kPort && ports_) ShowPresentPorts(*editor);
}

void CAllSettingsForm::ShowPresentPorts(QWidget& editor) {
    const std::vector<platform::ComPortChoice> ports = ports_();
    if (ports.empty()) return;
    auto* list = new platform::PresentPortList(&editor);
    list->setObjectName("portList");
    list->setWindowFlags(Qt::ToolTip);
    list->setAttribute(Qt::WA_ShowWithoutActivating);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFont(TableFont());
    list->Fill(ports);
    connect(list, &platform::PresentPortList::Picked, this, [this](int number) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor_.data())) {
            edit->setText(QStringLiteral("COM%1").arg(number));
            CloseEditor(true);
        }
    });
    list->resize(list->sizeHint());
    list->move(editor.mapToGlobal(QPoint(0, editor.height())));
    list->show();
    portList_ = list;
}

QString CAllSettingsForm::EditorText() const {
    if (auto* list = qobject_cast<QComboBox*>(editor_.data())) return list->currentText();
    return static_cast<QLineEdit*>(editor_.data())->text();
}

void CAllSettingsForm::CloseEditor(bool commit) {
    if (!editor_) return;
    std::optional<QString> text = EditorText();
    QWidget* editor = editor_;
    editor_ = nullptr;  // a focus change while it goes must not close it twice
    const DeviceColumn& spec = DeviceColumns()[static_cast<std::size_t>(editColumn_)];
    if (commit && spec.editor == CellEditor::Masked) text = MaskedCommitText(spec.mask, *text);
    if (portList_) portList_->hide();  // a window of its own: hiding the editor leaves it
    editor->hide();
    editor->deleteLater();
    if (commit && text) {
        doc_->CommitCell(editRow_, editColumn_, *text);
        Fill();
    }
    table_->setFocus();
}

bool CAllSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const DeviceColumn& spec = DeviceColumns()[static_cast<std::size_t>(editColumn_)];
            // A mask with nothing typed into it commits nothing; the editor stays.
            if (spec.editor != CellEditor::Masked || MaskedCommitText(spec.mask, EditorText()))
                CloseEditor(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            CloseEditor(false);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        CloseEditor(false);
    }
    return QWidget::eventFilter(watched, event);
}

void CAllSettingsForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize button = add_->sizeHint().expandedTo(QSize(75, 23));
    const int w = width(), h = height();
    if (h < 40 || w <= 3 * button.width() + 20) return;
    table_->setGeometry(0, 0, w - 7, h - button.height() - 20);
    const int group = 3 * button.width() + 2 * 10;
    int x = (w - group) / 2;
    const int y = h - 10 - button.height();
    for (QPushButton* b : {add_, delete_, choose_}) {
        b->setGeometry(x, y, button.width(), button.height());
        x += button.width() + 10;
    }
}

}  // namespace teplix
