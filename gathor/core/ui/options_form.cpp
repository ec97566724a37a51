#include "gathor/core/ui/options_form.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gathor/core/device_form.h"
#include "gathor/core/ui/widget_dialogs.h"
#include "platform/ui/port_choosers.h"

namespace gathor {
namespace {

QSpinBox* Spin(QWidget* parent, const char* name, IntRange range) {
    return SpinField(parent, name, range.min, range.max, range.step);
}

// A check box with two hour and minute fields: "Запустить опрос в " hh " часов " mm "минут".
QWidget* TimeRow(QWidget* parent, QCheckBox* check, QSpinBox* hour, QSpinBox* minute) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(check);
    layout->addWidget(hour);
    layout->addWidget(new QLabel(QStringLiteral(" часов "), row));
    layout->addWidget(minute);
    layout->addWidget(new QLabel(QStringLiteral("минут"), row));
    layout->addStretch(1);
    return row;
}

}  // namespace

TOptionsForm::TOptionsForm(Settings& current, ProfileFile& file, Messages& messages,
                           FileChooser& files, platform::ComPortLister ports, QWidget* parent)
    : QDialog(parent),
      current_(current),
      file_(file),
      messages_(messages),
      files_(files),
      ports_(std::move(ports)) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Настройки"));
    pages_ = Named(new QTabWidget(this), "Pages");
    BuildGeneralPage();
    BuildTimingsPage();
    BuildLogPage();

    note_ = Named(new QLabel(QStringLiteral(" *** Для того, чтобы изменения вступили в силу,\n"
                                            " может потребоваться пререзапуск программы"),
                             this),
                  "LNote");
    auto* buttons = OkCancelButtons(*this, [this] { Store(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note_, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(bottom);

    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        note_->setVisible(page == static_cast<int>(OptionsPage::Timings));
    });
    for (QCheckBox* box : {useModem_, start_, stop_, logEnable_})
        connect(box, &QCheckBox::toggled, this, &TOptionsForm::UpdateEnabling);

    // The corrections change the current values even when the dialog is cancelled.
    CorrectManualPollSettings(current_);
    Load(current_);
    ShowPage(OptionsPage::General);
}

void TOptionsForm::BuildGeneralPage() {
    auto* page = Named(new QWidget(pages_), "TabGeneral");
    auto_ = Named(
        new QCheckBox(
            QStringLiteral("Запускать автоматический опрос приборов при старте программы"), page),
        "CBAuto");
    teplix_ = Named(new QLineEdit(page), "ETeplix");
    teplix_->setReadOnly(true);
    auto* browse = Named(new QPushButton(QStringLiteral("..."), page), "BTeplixPath");
    browse->setFixedWidth(32);
    connect(browse, &QPushButton::clicked, this, &TOptionsForm::ChooseTeplix);
    auto* teplixRow = new QHBoxLayout;
    teplixRow->addWidget(teplix_, 1);
    teplixRow->addWidget(browse);

    auto* manual = new QGroupBox(QStringLiteral(" Настройки ручного опроса "), page);
    port_ = Named(new platform::PortComboBox(ports_, manual), "CBPort");
    port_->addItems(DevicePortChoices());
    baud_ = Named(new QComboBox(manual), "CBBaud");
    baud_->addItems(DeviceBaudChoices());
    useModem_ = Named(new QCheckBox(QStringLiteral("Использовать модем"), manual), "CBUseModem");
    tone_ = Named(new QRadioButton(QStringLiteral("Тональный набор"), manual), "RBTone");
    pulse_ = Named(new QRadioButton(QStringLiteral("Импульсный набор"), manual), "RBPulse");
    phone_ = Named(new QLineEdit(manual), "EPhone");
    init_ = Named(new QLineEdit(manual), "EInit");
    auto* phoneLabel = new QLabel(QStringLiteral("Номер телефона"), manual);
    auto* initLabel = new QLabel(QStringLiteral("Строка инициализации"), manual);
    modemControls_ = {tone_, pulse_, phone_, init_, phoneLabel, initLabel};

    auto* grid = new QGridLayout(manual);
    grid->addWidget(new QLabel(QStringLiteral("Порт"), manual), 0, 0);
    grid->addWidget(port_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Скорость"), manual), 1, 0);
    grid->addWidget(baud_, 1, 1);
    grid->addWidget(useModem_, 0, 2, 1, 2);
    grid->addWidget(tone_, 1, 2);
    grid->addWidget(pulse_, 1, 3);
    grid->addWidget(phoneLabel, 2, 0);
    grid->addWidget(phone_, 2, 1, 1, 3);
    grid->addWidget(initLabel, 3, 0);
    grid->addWidget(init_, 3, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(auto_);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("Программа Teplix"), page));
    layout->addLayout(teplixRow);
    layout->addSpacing(6);
    layout->addWidget(manual);
    layout->addStretch(1);
    pages_->addTab(page, QStringLiteral("Общие"));
}

void TOptionsForm::BuildTimingsPage() {
    using namespace option_range;
    auto* page = Named(new QWidget(pages_), "TabTimings");

    auto* direct = new QGroupBox(QStringLiteral(" Прямое соединение "), page);
    serialTimeout_ = Spin(direct, "SESerialTimeout", kTimeout);
    serialRetry_ = Spin(direct, "SESerialRetry", kRetry);
    auto* directForm = new QFormLayout(direct);
    directForm->addRow(QStringLiteral("Тайм-аут (мс)"), serialTimeout_);
    directForm->addRow(QStringLiteral("Число повторов связи"), serialRetry_);

    auto* modem = new QGroupBox(QStringLiteral(" Модем "), page);
    modemTimeout_ = Spin(modem, "SEModemTimeout", kTimeout);
    modemRetry_ = Spin(modem, "SEModemRetry", kRetry);
    modemDials_ = Spin(modem, "SEModemDials", kDials);
    modemWait_ = Spin(modem, "SEModemWait", kModemWait);
    auto* modemForm = new QFormLayout(modem);
    modemForm->addRow(QStringLiteral("Тайм-аут (мс)"), modemTimeout_);
    modemForm->addRow(QStringLiteral("Число повторов"), modemRetry_);
    modemForm->addRow(QStringLiteral("Попыток дозвона"), modemDials_);
    modemForm->addRow(QStringLiteral("Время ожидания"), modemWait_);

    auto* automatic = new QGroupBox(QStringLiteral(" Автоматический опрос *** "), page);
    start_ = Named(new QCheckBox(QStringLiteral("Запустить опрос в "), automatic), "CBStart");
    startHour_ = Spin(automatic, "SEStartHour", kHour);
    startMinute_ = Spin(automatic, "SEStartMinute", kMinute);
    stop_ = Named(new QCheckBox(QStringLiteral("Остановить опрос в "), automatic), "CBStop");
    stopHour_ = Spin(automatic, "SEStopHour", kHour);
    stopMinute_ = Spin(automatic, "SEStopMinute", kMinute);
    // The two check boxes line up, so their hour fields stand in one column.
    const int checkWidth = std::max(start_->sizeHint().width(), stop_->sizeHint().width());
    start_->setMinimumWidth(checkWidth);
    stop_->setMinimumWidth(checkWidth);
    threadInterval_ = Spin(automatic, "SEThreadInterval", kThreadInterval);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(new QLabel(QStringLiteral(" Интервал опроса, с "), automatic));
    intervalRow->addWidget(threadInterval_);
    intervalRow->addStretch(1);
    auto* autoLayout = new QVBoxLayout(automatic);
    autoLayout->addWidget(TimeRow(automatic, start_, startHour_, startMinute_));
    autoLayout->addWidget(TimeRow(automatic, stop_, stopHour_, stopMinute_));
    autoLayout->addLayout(intervalRow);

    auto* grid = new QGridLayout(page);
    grid->addWidget(direct, 0, 0);
    grid->addWidget(modem, 0, 1, 2, 1);
    grid->addWidget(automatic, 2, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(3, 1);
    pages_->addTab(page, QStringLiteral("Тайминги"));
}

void TOptionsForm::BuildLogPage() {
    auto* page = Named(new QWidget(pages_), "TabLog");
    logEnable_ =
        Named(new QCheckBox(QStringLiteral("Вести протокол опроса приборов"), page), "CBLogEnable");
    autoSave_ = Named(new QCheckBox(QStringLiteral("Автосохранение каждые "), page), "CBAutoSave");
    autoSaveInterval_ = Spin(page, "SEAutoSaveInterval", option_range::kAutoSaveInterval);
    clearOnSave_ =
        Named(new QCheckBox(QStringLiteral("Очистка окна протокола при сохранении"), page),
              "CBClearOnSave");
    auto* autoSaveRow = new QHBoxLayout;
    autoSaveRow->addSpacing(20);
    autoSaveRow->addWidget(autoSave_);
    autoSaveRow->addWidget(autoSaveInterval_);
    autoSaveRow->addWidget(new QLabel(QStringLiteral("минут"), page));
    autoSaveRow->addStretch(1);
    auto* clearRow = new QHBoxLayout;
    clearRow->addSpacing(20);
    clearRow->addWidget(clearOnSave_);
    clearRow->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(logEnable_);
    layout->addLayout(autoSaveRow);
    layout->addLayout(clearRow);
    layout->addStretch(1);
    pages_->addTab(page, QStringLiteral("Протокол"));
}

void TOptionsForm::Load(const Settings& s) {
    auto_->setChecked(s.autoStart);
    teplix_->setText(s.teplix);
    port_->setCurrentIndex(s.port - 1);
    baud_->setCurrentIndex(s.baud);
    useModem_->setChecked(s.useModem);
    (s.pulse ? pulse_ : tone_)->setChecked(true);
    phone_->setText(s.phone);
    init_->setText(s.init);
    serialTimeout_->setValue(s.serialTimeout);
    serialRetry_->setValue(s.serialRetry);
    modemTimeout_->setValue(s.modemTimeout);
    modemRetry_->setValue(s.modemRetry);
    modemDials_->setValue(s.modemDials);
    modemWait_->setValue(s.modemWait);
    start_->setChecked(s.queryStart);
    startHour_->setValue(s.startHour);
    startMinute_->setValue(s.startMinute);
    stop_->setChecked(s.queryStop);
    stopHour_->setValue(s.stopHour);
    stopMinute_->setValue(s.stopMinute);
    threadInterval_->setValue(s.threadInterval);
    logEnable_->setChecked(s.logEnable);
    autoSave_->setChecked(s.autoSave);
    autoSaveInterval_->setValue(s.autoSaveInterval);
    clearOnSave_->setChecked(s.clearOnSave);
    UpdateEnabling();
}

Settings TOptionsForm::Edited() const {
    Settings s = current_;
    s.autoStart = auto_->isChecked();
    s.teplix = teplix_->text();
    s.port = port_->currentIndex() + 1;
    s.baud = baud_->currentIndex();
    s.useModem = useModem_->isChecked();
    s.pulse = pulse_->isChecked();
    s.phone = phone_->text();
    s.init = init_->text();
    s.serialTimeout = serialTimeout_->value();
    s.serialRetry = serialRetry_->value();
    s.modemTimeout = modemTimeout_->value();
    s.modemRetry = modemRetry_->value();
    s.modemDials = modemDials_->value();
    s.modemWait = modemWait_->value();
    s.queryStart = start_->isChecked();
    s.startHour = startHour_->value();
    s.startMinute = startMinute_->value();
    s.queryStop = stop_->isChecked();
    s.stopHour = stopHour_->value();
    s.stopMinute = stopMinute_->value();
    s.threadInterval = threadInterval_->value();
    s.logEnable = logEnable_->isChecked();
    s.autoSave = autoSave_->isChecked();
    s.autoSaveInterval = autoSaveInterval_->value();
    s.clearOnSave = clearOnSave_->isChecked();
    return s;
}

void TOptionsForm::ShowPage(OptionsPage page) {
    pages_->setCurrentIndex(static_cast<int>(page));
    note_->setVisible(page == OptionsPage::Timings);
}

void TOptionsForm::UpdateEnabling() {
    for (QWidget* w : modemControls_) w->setEnabled(useModem_->isChecked());
    startHour_->setEnabled(start_->isChecked());
    startMinute_->setEnabled(start_->isChecked());
    stopHour_->setEnabled(stop_->isChecked());
    stopMinute_->setEnabled(stop_->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{autoSave_, autoSaveInterval_, clearOnSave_})
        w->setEnabled(logEnable_->isChecked());
}

void TOptionsForm::ChooseTeplix() {
    FileQuestion question{QStringLiteral("Выберите Teplix.exe"),
                          QFileInfo(teplix_->text()).path(),
                          {},
                          QStringLiteral("Программы (teplix *.exe);;Все файлы (*)")};
    if (const auto chosen = files_.OpenFile(question)) teplix_->setText(*chosen);
}

void TOptionsForm::Store() {
    QString error;
    if (!StoreOptions(current_, file_, Edited(), &error)) {
        // The values stay in the dialog, so nothing typed is lost.
        messages_.Show(
            ("Не удалось записать настройки в файл " + file_.Path() + ": " + error).toStdString(),
            "Ошибка", MsgIcon::Error);
        return;
    }
    accept();
}

}  // namespace gathor
