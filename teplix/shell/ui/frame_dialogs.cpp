#include "teplix/shell/ui/frame_dialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/port_choosers.h"
#include "teplix/report/ui/dialog_runner.h"
#include "teplix/shell/program_files.h"
#include "teplix/shell/ui/program_icons.h"
#include "teplix/stats/stat_record.h"

namespace teplix {

CNumberDialog::CNumberDialog(int dialogId, const QString& title, const QString& label, int editId,
                             long long low, long long high, long long initial, Messages& messages,
                             QWidget* parent)
    : QDialog(parent),
      edit_(new QLineEdit(QString::number(initial), this)),
      low_(low),
      high_(high),
      value_(initial),
      messages_(messages) {
    setObjectName("dialog" + QString::number(dialogId));
    setWindowTitle(title);
    edit_->setObjectName("edit" + QString::number(editId));
    auto* form = new QFormLayout;
    form->addRow(label, edit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(*this));
    edit_->setFocus();
    edit_->selectAll();
}

void CNumberDialog::accept() {
    if (CheckWholeNumber(*edit_, low_, high_, messages_, value_)) QDialog::accept();
}

void CNumberDialog::AddBelowEntry(QWidget* widget) {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(layout->count() - 1, widget);
}

CNumberDialog* NewAddressDialog(int current, Messages& messages, QWidget* parent) {
    return new CNumberDialog(152, "Адрес прибора в программе", "Адрес прибора:", 1018, 0, 65535,
                             current, messages, parent);
}

CNumberDialog* NewPortDialog(Messages& messages, const platform::ComPortLister& ports,
                             QWidget* parent) {
    auto* dialog = new CNumberDialog(159, "Номер COM-порта", "Номер COM-порта:", 1058, 0, 255, 0,
                                     messages, parent);
    auto* list = new platform::PresentPortList(dialog);
    list->setObjectName("portList");
    list->Fill(ports ? ports() : std::vector<platform::ComPortChoice>{});
    QLineEdit* edit = dialog->Edit();
    QObject::connect(list, &platform::PresentPortList::Picked, edit, [edit](int number) {
        edit->setText(QString::number(number));
        edit->setFocus();
        edit->selectAll();
    });
    QObject::connect(list, &platform::PresentPortList::Chosen, dialog, [dialog](int number) {
        dialog->Edit()->setText(QString::number(number));
        dialog->accept();
    });
    dialog->AddBelowEntry(new QLabel("Порты компьютера:", dialog));
    dialog->AddBelowEntry(list);
    return dialog;
}

CBlockDialog::CBlockDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("dialog149");
    setWindowTitle("Выберите блоки данных");
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    for (int k = 0; k < 4; ++k) {
        blocks_[k] = new QCheckBox("Блок " + QString::number(k + 1), group);
        blocks_[k]->setObjectName("block" + QString::number(k + 1));
        grid->addWidget(blocks_[k], k / 2, k % 2);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(OkCancelButtons(*this));
}

unsigned CBlockDialog::Mask() const {
    unsigned mask = 0;
    for (int k = 0; k < 4; ++k)
        if (blocks_[k]->isChecked()) mask |= 1u << k;
    return mask;
}

namespace {

QDateEdit* RangeEdit(const DateTime& d, const char* name, QWidget* parent) {
    auto* edit = new QDateEdit(QDate(d.year, d.month, d.day), parent);
    edit->setObjectName(name);
    edit->setDisplayFormat("dd.MM.yy");
    edit->setCalendarPopup(true);
    return edit;
}

// Two-digit years read as the records read theirs (below 39: 20yy).
DateTime FromEdit(const QDateEdit& edit) {
    const QDate d = edit.date();
    return {FullYear(d.year() % 100), d.month(), d.day(), 0, 0, 0};
}

}  // namespace

CRangeDialog::CRangeDialog(const DateTime& from, const DateTime& to, Messages& messages,
                           QWidget* parent)
    : QDialog(parent),
      all_(new QRadioButton("Всё", this)),
      range_(new QRadioButton("Диапазон", this)),
      from_(RangeEdit(from, "dateFrom", this)),
      to_(RangeEdit(to, "dateTo", this)),
      messages_(messages) {
    setObjectName("dialog151");
    setWindowTitle("Выберите диапазон");
    all_->setObjectName("radioAll");
    range_->setObjectName("radioRange");
    all_->setChecked(true);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel("С", this));
    dates->addWidget(from_);
    dates->addWidget(new QLabel("по", this));
    dates->addWidget(to_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(all_);
    layout->addWidget(range_);
    layout->addLayout(dates);
    layout->addWidget(OkCancelButtons(*this));
    // Touching a date means the range is meant.
    for (QDateEdit* edit : {from_, to_})
        connect(edit, &QDateEdit::dateChanged, range_, [this] { range_->setChecked(true); });
}

DateRangeChoice CRangeDialog::Choice() const {
    if (all_->isChecked()) return {};
    return {false, FromEdit(*from_), FromEdit(*to_)};
}

void CRangeDialog::accept() {
    const std::string problem = ValidateDateRange(Choice());
    if (problem.empty()) {
        QDialog::accept();
        return;
    }
    messages_.Show(problem, MsgIcon::Warning);
    from_->setFocus();
    from_->selectAll();
}

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("dialog100");
    setWindowTitle("О программе");
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* text = new QVBoxLayout;
    for (const char* line :
         {"Teplix Version 4.41", "Обмен данными с теплосчётчиком ЛУЧ-27Б",
          "Поддержка схем: 1,1*,2,2*,3,3*,4,5,5*,6,7,8,9,10,11", "",
          "Разработка и сопровождение: группа программного обеспечения теплоучёта",
          "Вопросы и сообщения об ошибках: через службу поддержки вашей организации"})
        text->addWidget(new QLabel(line, this));
    // Where the program keeps its files, as "teplix --paths" tells them.
    auto* files =
        new QLabel(QString::fromStdString(DescribeTeplixFiles(TeplixPaths())).trimmed(), this);
    files->setObjectName("aboutFiles");
    files->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    files->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->addSpacing(8);
    text->addWidget(files);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace teplix
