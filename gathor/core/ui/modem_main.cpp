#include "gathor/core/ui/modem_main.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "gathor/core/database_config.h"
#include "gathor/core/log_pane_rule.h"
#include "gathor/core/modem_profiles.h"
#include "gathor/core/sql_names.h"
#include "gathor/core/ui/about_box.h"
#include "gathor/core/ui/dev_edit_frm.h"
#include "gathor/core/ui/help_window.h"
#include "gathor/core/ui/interval_form.h"
#include "gathor/core/ui/modem_menu.h"
#include "gathor/core/ui/signal_window.h"
#include "gathor/core/ui/terminal_window.h"
#include "gathor/core/ui/widget_dialogs.h"
#include "gathor/link/baud_rates.h"

namespace gathor {
namespace {

constexpr int kMinuteMs = 60000;
constexpr QSize kDefaultSize(1100, 700);
constexpr const char* kDbError = "Ошибка БД: ";

const QStringList kDeviceHeaders = {
    QStringLiteral("№ т/с"),   QStringLiteral("Абонент"),     QStringLiteral("Адрес установки"),
    QStringLiteral("Порт"),    QStringLiteral("Скорость"),    QStringLiteral("Тип соединения"),
    QStringLiteral("Телефон"), QStringLiteral("Дата опроса"), QStringLiteral("Час"),
    QStringLiteral("Мин"),     QStringLiteral("Повт"),        QStringLiteral("Станция")};
constexpr int kLastCheckedColumn = 7;
const QStringList kDateHeaders = {QStringLiteral("Дата/время")};

QString DeviceListSql() {
    return QStringLiteral(
               "SELECT \"DeviceID\", \"Abonent\", \"Address\", \"Port\", \"Baud\", \"LinkType\", "
               "\"Phone\", %1, \"QueryHour\", \"QueryMinute\", \"QueryRetry\", \"Station\" FROM "
               "\"Devices\" "
               "ORDER BY \"DeviceID\" ASC")
        .arg(DateAsText(QStringLiteral("\"LastChecked\"")));
}

QString DateListSql(const QString& table) {
    return QStringLiteral("SELECT ") + DateAsText(QStringLiteral("\"Date\"")) +
           QStringLiteral(" FROM ") + QuoteIdentifier(table) +
           QStringLiteral(" ORDER BY \"Date\" ASC");
}

QTableView* Grid(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return grid;
}

}  // namespace

// The session host of the window: the standard one, with the busy picture and the toggles.
class TModemMain::Host final : public StandardSessionHost {
  public:
    explicit Host(TModemMain& window)
        : StandardSessionHost(
              window.log_, window.messages_, *window.db_, window.settings_,
              window.home_.toStdString(), &window,
              [&window](const DateTime& now) { return window.ChooseInterval(now); }),
          window_(window) {}
    void ShowFrame(int frame) override { window_.ShowFrame(frame); }
    void PutToggleDown(AutoToggle toggle) override { window_.PutToggleDown(toggle); }

  private:
    TModemMain& window_;
};

TModemMain::TModemMain(const ModemMainServices& services, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      home_(QFileInfo(QFileInfo(services.iniPath).absoluteFilePath()).path()),
      ownMessages_(std::make_unique<WidgetMessages>(this)),
      ownFiles_(std::make_unique<WidgetFileChooser>(this)),
      messages_(services.messages ? *services.messages : *ownMessages_),
      questions_(services.questions ? *services.questions : *ownMessages_),
      files_(services.files ? *services.files : *ownFiles_),
      starter_(services.starter ? *services.starter : ownStarter_),
      ini_(QFileInfo(services.iniPath).absoluteFilePath()),
      log_(services.clock, home_),
      state_(settings_, this),
      buffer_(kImageBufferSize, 0) {
    setObjectName(QStringLiteral("ModemMain"));
    setWindowTitle(QString::fromUtf8(kProgramCaption));
    setMinimumSize(600, 400);
    resize(kDefaultSize);
    BuildActions();
    BuildMenus();
    BuildToolBar();

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    pages_->addTab(BuildDevicePage(), QStringLiteral("Список приборов"));
    pages_->addTab(BuildDataPage(), QStringLiteral("Данные"));
    logPane_ = new TLogPane(this);
    log_.AddDisplay(logPane_);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(pages_, 1);
    layout->addWidget(logPane_);
    setCentralWidget(central);

    controls_ = {
        {Control::ImportButton, importButton_},
        {Control::ImportMenu, importMenu_},
        {Control::ManualPollButton, manualPollButton_},
        {Control::IntervalReadButton, intervalReadButton_},
        {Control::ManualPollMenu, manualPollMenu_},
        {Control::IntervalReadMenu, intervalReadMenu_},
        {Control::StopButton, stopButton_},
        {Control::StopMenu, stopMenu_},
        {Control::TerminalButton, terminalButton_},
        {Control::TerminalMenu, terminalMenu_},
        {Control::AutoStartToggle, autoStart_},
        {Control::AutoStopToggle, autoStop_},
        {Control::ServiceMenu, serviceMenu_->menuAction()},
        {Control::ProgressBar, progressAction_},
        {Control::BusyPicture, logPane_->Busy()},
    };
    for (const auto& [control, button] : deviceButtons_) controls_[control] = button;
    ConnectCommands();
}

TModemMain::~TModemMain() {
    log_.RemoveDisplay(logPane_);
    // The polling thread hands over to this window: it ends before anything it reaches goes,
    // and the grids let go of their queries before the connection closes.
    auto_.reset();
    deviceModel_->clear();
    DetachGrids();
}

QAction* TModemMain::NewAction(const char* name, const QString& text, const QIcon& icon,
                               const QKeySequence& key) {
    auto* action = new QAction(icon, text, this);
    action->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
}

void TModemMain::BuildActions() {
    QStyle* s = style();
    importButton_ = NewAction("actImportButton", QStringLiteral("Импорт данных из файла"),
                              s->standardIcon(QStyle::SP_DialogOpenButton));
    importMenu_ = NewAction("actImport", QStringLiteral("Импорт данных из файла..."), {},
                            QKeySequence(Qt::CTRL | Qt::Key_O));
    manualPollButton_ = NewAction("actManualPollButton", QStringLiteral("Ручной опрос прибора"),
                                  s->standardIcon(QStyle::SP_BrowserReload));
    manualPollMenu_ = NewAction("actManualPoll", QStringLiteral("Опросить прибор"));
    intervalReadButton_ =
        NewAction("actIntervalReadButton", QStringLiteral("Прочитать статистику за период"),
                  s->standardIcon(QStyle::SP_FileDialogDetailedView));
    intervalReadMenu_ =
        NewAction("actIntervalRead", QStringLiteral("Считать статистику за интервал"));
    stopButton_ = NewAction("actStopButton", QStringLiteral("Остановить текущую операцию"),
                            s->standardIcon(QStyle::SP_BrowserStop));
    stopMenu_ = NewAction("actStop", QStringLiteral("Остановить текущую операцию"));
    terminalButton_ = NewAction("actTerminalButton", QStringLiteral("Терминал"),
                                s->standardIcon(QStyle::SP_ComputerIcon));
    terminalMenu_ = NewAction("actTerminal", QStringLiteral("Терминал..."));
    signalMenu_ = NewAction("actSignal", QStringLiteral("Уровень сигнала...."));
    optionsButton_ = NewAction("actOptionsButton", QStringLiteral("Настройки программы"),
                               s->standardIcon(QStyle::SP_FileDialogContentsView));
    optionsMenu_ = NewAction("actOptions", QStringLiteral("Настройки"), {},
                             QKeySequence(Qt::CTRL | Qt::Key_S));
    autoStart_ = NewAction("actAutoStart", QStringLiteral("Запуск автоматического опроса приборов"),
                           s->standardIcon(QStyle::SP_MediaPlay));
    autoStop_ = NewAction("actAutoStop", QStringLiteral("Останов автоматического опроса приборов"),
                          s->standardIcon(QStyle::SP_MediaStop));
    backup_ = NewAction("actBackup", QStringLiteral("Резервное копирование базы данных"));
    restore_ = NewAction("actRestore", QStringLiteral("Восстановление базы данных..."));
    compact_ = NewAction("actCompact", QStringLiteral("Сжать базу данных"));
    exit_ = NewAction("actExit", QStringLiteral("Выход"), {}, QKeySequence(Qt::CTRL | Qt::Key_X));
    help_F1_ = NewAction("actHelp", QStringLiteral("Помощь"), {}, QKeySequence(Qt::Key_F1));
    about_ = NewAction("actAbout", QStringLiteral("О программе..."));

    stopButton_->setEnabled(false);
    stopMenu_->setEnabled(false);
    // The grouped toggle pair: one of the two is always down, the stop toggle at start.
    auto* toggles = new QActionGroup(this);
    toggles->setExclusive(true);
    for (QAction* toggle : {autoStart_, autoStop_}) {
        toggle->setCheckable(true);
        toggles->addAction(toggle);
    }
    autoStop_->setChecked(true);
}

void TModemMain::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("menuFile"));
    file->addAction(importMenu_);
    serviceMenu_ = file->addMenu(QStringLiteral("Сервис"));
    serviceMenu_->setObjectName(QStringLiteral("menuService"));
    serviceMenu_->addAction(backup_);
    serviceMenu_->addAction(restore_);
    serviceMenu_->addSeparator();
    serviceMenu_->addAction(compact_);
    file->addSeparator();
    file->addAction(optionsMenu_);
    file->addSeparator();
    file->addAction(exit_);

    QMenu* data = menuBar()->addMenu(QStringLiteral("Данные"));
    data->setObjectName(QStringLiteral("menuData"));
    data->addAction(manualPollMenu_);
    data->addAction(intervalReadMenu_);
    data->addSeparator();
    data->addAction(stopMenu_);

    // "Инициализация" is put in front once the settings have named the profiles.
    modemMenu_ = menuBar()->addMenu(QStringLiteral("Модем"));
    modemMenu_->setObjectName(QStringLiteral("menuModem"));
    modemMenu_->addSeparator();
    modemMenu_->addAction(terminalMenu_);
    modemMenu_->addAction(signalMenu_);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("menuHelp"));
    help->addAction(help_F1_);
    help->addAction(about_);
}

void TModemMain::BuildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Панель инструментов"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addAction(importButton_);
    bar->addSeparator();
    bar->addAction(manualPollButton_);
    bar->addAction(intervalReadButton_);
    bar->addAction(stopButton_);
    bar->addAction(terminalButton_);
    bar->addSeparator();
    bar->addAction(optionsButton_);
    bar->addSeparator();
    bar->addAction(autoStart_);
    bar->addAction(autoStop_);
    bar->addSeparator();
    progress_ = new QProgressBar(bar);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    progress_->setFixedWidth(220);
    progressAction_ = bar->addWidget(progress_);
    progressAction_->setVisible(false);
}

QWidget* TModemMain::BuildDevicePage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabDevices"));
    deviceModel_ = new DateQueryModel({kLastCheckedColumn}, this);
    devices_ = Grid(page, "DeviceGrid", deviceModel_);
    devices_->setSelectionMode(QAbstractItemView::SingleSelection);
    devices_->installEventFilter(this);

    auto* actions = new QGroupBox(QStringLiteral(" Действия "), page);
    actions->setObjectName(QStringLiteral("ActionsFrame"));
    auto* column = new QVBoxLayout(actions);
    column->setSpacing(3);
    column->setContentsMargins(6, 4, 6, 4);
    const std::pair<Control, const char*> buttons[] = {
        {Control::DeviceAddButton, "Добавить"},
        {Control::DeviceDeleteButton, "Удалить"},
        {Control::DeviceEditButton, "Редактировать"},
        {Control::DevicePurgeButton, "Стереть данные"},
        {Control::DevicePollButton, "Опросить"},
        {Control::DeviceReadButton, "Читать стат."},
    };
    const char* names[] = {"BAdd", "BDelete", "BEdit", "BPurge", "BPoll", "BRead"};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(buttons[i].second), actions);
        button->setObjectName(QLatin1String(names[i]));
        column->addWidget(button);
        deviceButtons_[buttons[i].first] = button;
    }
    column->addStretch(1);

    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(devices_, 1);
    layout->addWidget(actions);
    return page;
}

QWidget* TModemMain::BuildDataPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabData"));
    dataFrame_ = new QGroupBox(QStringLiteral(" Прибор № 000000 "), page);
    dataFrame_->setObjectName(QStringLiteral("DeviceFrame"));

    auto* dates = new QGroupBox(QStringLiteral(" Данные "), dataFrame_);
    startDate_ = CalendarDateEdit(dates, "DEStart");
    endDate_ = CalendarDateEdit(dates, "DEEnd");
    exportButton_ = new QPushButton(QStringLiteral("Экспорт в программу Teplix"), dates);
    exportButton_->setObjectName(QStringLiteral("BTeplix"));
    auto* dateRow = new QHBoxLayout(dates);
    dateRow->addWidget(new QLabel(QStringLiteral("Начальная дата"), dates));
    dateRow->addWidget(startDate_);
    dateRow->addSpacing(12);
    dateRow->addWidget(new QLabel(QStringLiteral("Конечная дата"), dates));
    dateRow->addWidget(endDate_);
    dateRow->addSpacing(12);
    dateRow->addWidget(exportButton_);
    dateRow->addStretch(1);

    auto* base = new QGroupBox(QStringLiteral(" База данных "), dataFrame_);
    currentModel_ = new DateQueryModel({0}, this);
    archiveModel_ = new DateQueryModel({0}, this);
    auto* currentBox = new QGroupBox(QStringLiteral(" Текущие "), base);
    auto* archiveBox = new QGroupBox(QStringLiteral("Статистика"), base);
    currentGrid_ = Grid(currentBox, "CurrentGrid", currentModel_);
    currentGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    archiveGrid_ = Grid(archiveBox, "ArchiveGrid", archiveModel_);
    archiveGrid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (auto [box, grid] : {std::pair{currentBox, currentGrid_}, {archiveBox, archiveGrid_}}) {
        grid->horizontalHeader()->setStretchLastSection(true);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(grid);
    }
    auto* grids = new QHBoxLayout(base);
    grids->addWidget(currentBox);
    grids->addWidget(archiveBox);

    auto* frameLayout = new QVBoxLayout(dataFrame_);
    frameLayout->addWidget(dates);
    frameLayout->addWidget(base, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(dataFrame_);
    return page;
}

void TModemMain::ConnectCommands() {
    auto on = [this](QObject* sender, auto handler) {
        if (auto* action = qobject_cast<QAction*>(sender))
            connect(action, &QAction::triggered, this, handler);
        else
            connect(static_cast<QPushButton*>(sender), &QPushButton::clicked, this, handler);
    };
    on(importButton_, &TModemMain::ImportDump);
    on(importMenu_, &TModemMain::ImportDump);
    on(manualPollButton_, &TModemMain::ManualPoll);
    on(manualPollMenu_, &TModemMain::ManualPoll);
    on(intervalReadButton_, &TModemMain::IntervalRead);
    on(intervalReadMenu_, &TModemMain::IntervalRead);
    on(stopButton_, &TModemMain::StopOperation);
    on(stopMenu_, &TModemMain::StopOperation);
    on(terminalButton_, &TModemMain::OpenTerminal);
    on(terminalMenu_, &TModemMain::OpenTerminal);
    on(signalMenu_, &TModemMain::OpenSignalWindow);
    on(backup_, &TModemMain::BackupDatabase);
    on(restore_, &TModemMain::RestoreDatabase);
    on(compact_, &TModemMain::CompactDatabase);
    on(exit_, &QWidget::close);
    on(help_F1_, &TModemMain::ShowHelp);
    on(about_, &TModemMain::ShowAbout);
    on(exportButton_, &TModemMain::ExportToTeplix);
    on(deviceButtons_[Control::DeviceAddButton], &TModemMain::AddDevice);
    on(deviceButtons_[Control::DeviceDeleteButton], &TModemMain::DeleteDevice);
    on(deviceButtons_[Control::DeviceEditButton], &TModemMain::EditDevice);
    on(deviceButtons_[Control::DevicePurgeButton], &TModemMain::PurgeDevice);
    on(deviceButtons_[Control::DevicePollButton], &TModemMain::PollDevice);
    on(deviceButtons_[Control::DeviceReadButton], &TModemMain::ReadDevice);
    for (QAction* options : {optionsButton_, optionsMenu_})
        connect(options, &QAction::triggered, this, [this] { OpenOptions(OptionsPage::General); });
    // Only a toggle that goes down acts; putting a toggle down from the program is silent.
    connect(autoStart_, &QAction::toggled, this, [this](bool down) {
        if (down) StartAuto();
    });
    connect(autoStop_, &QAction::toggled, this, [this](bool down) {
        if (down) StopAuto();
    });
    connect(logPane_, &TLogPane::DoubleClicked, this, &TModemMain::ToggleLogHeight);
    connect(logPane_->ClearButton(), &QToolButton::clicked, this, [this] { log_.ClearLog(); });
    connect(logPane_->SaveButton(), &QToolButton::clicked, this, &TModemMain::SaveLogAs);
    connect(logPane_->OptionsButton(), &QToolButton::clicked, this,
            [this] { OpenOptions(OptionsPage::Log); });
    connect(devices_, &QTableView::doubleClicked, this, [this] { pages_->setCurrentIndex(1); });
    connect(devices_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { RefreshDataPage(); });
    connect(&minuteTimer_, &QTimer::timeout, this, &TModemMain::MinuteTimer);
    connect(startDate_, &QDateEdit::dateChanged, this, [this](QDate d) { wantedStart_ = d; });
    connect(endDate_, &QDateEdit::dateChanged, this, [this](QDate d) { wantedEnd_ = d; });
}

bool TModemMain::Start() {
    // 1. Caption, flags, the first page.
    setWindowTitle(QString::fromUtf8(kProgramCaption));
    pages_->setCurrentIndex(0);
    if (!ini_.LoadError().isEmpty())
        log_.LogLine(QStringLiteral("!!!ОШИБКА: не удалось прочитать ") + ini_.Path() +
                     QStringLiteral(": ") + ini_.LoadError());
    // 2. and 4. The working database: made from the pattern when missing, then connected.
    QString warning;
    db_ = std::make_unique<DeviceDatabase>(
        ReadDatabaseConfig(ini_, home_, services_.programFolder, &warning), services_.clock, log_);
    if (!warning.isEmpty()) log_.LogLine(QStringLiteral("!!!Внимание: ") + warning);
    const DbOutcome opened = db_->Open();
    Show(opened.notices);
    if (!opened.ok) return false;
    maintenance_ = std::make_unique<DatabaseMaintenance>(*db_, services_.clock, log_);
    // 3. The export dates.
    const DateTime today = services_.clock.LocalNow();
    wantedEnd_ = ToQDate(today);
    wantedStart_ = wantedEnd_.addDays(-31);
    endDate_->setDate(wantedEnd_);
    startDate_->setDate(wantedStart_);
    // 5. The settings, the start and stop days, the controller's time-out.
    settings_ = LoadSettings(ini_);
    state_.RememberQueryDays(today.day);
    i7188_.SetTimeout(static_cast<std::uint32_t>(settings_.serialTimeout));
    i7188_.SetRepeatCount(static_cast<unsigned>(settings_.serialRetry));
    resolver_ = ComPortResolver::FromProfile(ini_);
    BuildModemInitMenu();
    host_ = std::make_unique<Host>(*this);
    port_ = std::make_unique<TkvxComPort>(
        ComPortEnvironment{services_.opener, resolver_, services_.clock, direct_});
    session_ = std::make_unique<PollSession>(*port_, i7188_, settings_, state_, *host_,
                                             services_.clock, buffer_);
    auto_ = std::make_unique<AutoPolling>(
        ComPortEnvironment{services_.opener, resolver_, services_.clock, dispatcher_}, dispatcher_,
        settings_, state_, *host_, *db_, buffer_);
    export_ = std::make_unique<TeplixExport>(*db_, log_, messages_, starter_);
    export_->SetFolders(QCoreApplication::applicationDirPath(), home_);
    // 6. The views.
    RefreshViews();
    RestorePlacement();
    minuteTimer_.start(kMinuteMs);
    return true;
}

// --- Views -------------------------------------------------------------------------------

void TModemMain::ReloadDevices() {
    const QString keep = CurrentDeviceId();
    const QSignalBlocker quiet(devices_->selectionModel());
    // A new query resets the columns: the user's widths and order are kept over it.
    const QByteArray columns = devices_->horizontalHeader()->saveState();
    QString error;
    if (!deviceModel_->Open(DeviceListSql(), db_->Connection(), kDeviceHeaders, &error))
        log_.LogLine(kDbError + error);
    devices_->horizontalHeader()->restoreState(columns);
    if (deviceModel_->rowCount() > 0) devices_->selectRow(std::max(DeviceRowOf(keep), 0));
}

void TModemMain::RefreshViews() {
    if (!db_ || !db_->IsOpen()) return;
    ReloadDevices();
    RefreshDataPage();
}

void TModemMain::RefreshDataPage() {
    const DataPageState page = db_->DataPage(CurrentDevice());
    dataFrame_->setTitle(page.caption);
    currentTable_ = page.tableName;
    if (!page.open) {
        DetachGrids();
        return;
    }
    QString error;
    if (!currentModel_->Open(DateListSql(CurrentTableName(currentTable_)), db_->Connection(),
                             kDateHeaders, &error))
        log_.LogLine(kDbError + error);
    if (!archiveModel_->Open(DateListSql(ArchiveTableName(currentTable_)), db_->Connection(),
                             kDateHeaders, &error))
        log_.LogLine(kDbError + error);
    LimitExportDates(page.exportRange);
}

void TModemMain::LimitExportDates(const std::optional<std::pair<DateTime, DateTime>>& range) {
    // The fields stay inside the meter's archive; the dates asked for (at start-up or by the
    // user) are set again within the new limits, so a longer archive gets them back.
    const QDate first = range ? ToQDate(range->first) : QDate(1752, 9, 14);
    const QDate last = range ? ToQDate(range->second) : QDate(9999, 12, 31);
    for (auto [edit, wanted] : {std::pair{startDate_, wantedStart_}, {endDate_, wantedEnd_}}) {
        const QSignalBlocker quiet(edit);
        edit->setDateRange(first, last);
        edit->setDate(std::clamp(wanted, first, last));
    }
}

void TModemMain::DetachGrids() {
    currentModel_->clear();
    archiveModel_->clear();
}

QString TModemMain::CurrentDeviceId() const {
    const QModelIndex current = devices_->currentIndex();
    return current.isValid() ? deviceModel_->index(current.row(), 0).data().toString() : QString();
}

int TModemMain::DeviceRowOf(const QString& deviceId) const {
    for (int r = 0; r < deviceModel_->rowCount(); ++r)
        if (deviceModel_->index(r, 0).data().toString() == deviceId) return r;
    return -1;
}

std::optional<DeviceRow> TModemMain::CurrentDevice() {
    if (!db_ || !devices_->currentIndex().isValid()) return std::nullopt;
    return db_->FindDevice(CurrentDeviceId());
}

void TModemMain::SelectDevice(const QString& deviceId) {
    if (const int row = DeviceRowOf(deviceId); row >= 0) devices_->selectRow(row);
}

void TModemMain::ProgressStart(int maximum) {
    progress_->setRange(0, maximum);
    progress_->setValue(0);
    progressAction_->setVisible(true);
}

void TModemMain::ProgressPosition(int position) {
    progress_->setValue(position);
}

void TModemMain::ProgressEnd() {
    progressAction_->setVisible(false);
}

void TModemMain::ProcessMessages() {
    QApplication::processEvents();
}

void TModemMain::Apply(const ControlChanges& changes) {
    for (const ControlChange& change : changes) {
        if (change.frame >= 0) ShowFrame(change.frame);
        const auto it = controls_.find(change.control);
        if (it == controls_.end()) continue;  // a control this window does not have
        const bool enabled = change.property == ControlProperty::Enabled;
        if (auto* action = qobject_cast<QAction*>(it->second)) {
            enabled ? action->setEnabled(change.value) : action->setVisible(change.value);
        } else if (auto* widget = qobject_cast<QWidget*>(it->second)) {
            enabled ? widget->setEnabled(change.value) : widget->setVisible(change.value);
        }
    }
}

void TModemMain::ShowFrame(int frame) {
    logPane_->Busy()->ShowFrame(frame);
}

void TModemMain::PutToggleDown(AutoToggle toggle) {
    const QSignalBlocker quietStart(autoStart_);
    const QSignalBlocker quietStop(autoStop_);
    (toggle == AutoToggle::Start ? autoStart_ : autoStop_)->setChecked(true);
    (toggle == AutoToggle::Start ? autoStop_ : autoStart_)->setChecked(false);
}

void TModemMain::ApplyLogHeight() {
    const int client = height() - (menuBar()->isVisible() ? menuBar()->height() : 0);
    logPane_->setFixedHeight(LogPaneHeight(client, state_.Flags().logEnlarged));
}

void TModemMain::ToggleLogHeight() {
    state_.Flags().logEnlarged = !state_.Flags().logEnlarged;
    ApplyLogHeight();
}

void TModemMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ApplyLogHeight();
}

bool TModemMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == devices_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (deviceButtons_[Control::DeviceDeleteButton]->isEnabled()) DeleteDevice();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

std::unique_ptr<QSettings> TModemMain::PlacementStore() const {
    if (services_.placementFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Zel"), QStringLiteral("Gathor"));
    return std::make_unique<QSettings>(services_.placementFile, QSettings::IniFormat);
}

void TModemMain::RestorePlacement() {
    const auto store = PlacementStore();
    if (!restoreGeometry(store->value(QStringLiteral("ModemMain/Geometry")).toByteArray()))
        resize(kDefaultSize);
    const QByteArray columns = store->value(QStringLiteral("ModemMain/DeviceGrid")).toByteArray();
    if (!columns.isEmpty() && devices_->horizontalHeader()->restoreState(columns)) return;
    // First run: each column as wide as its header or the longest value it usually holds.
    // Free text (customer, address, telephone) starts at the width of its header.
    const QStringList samples = {
        "000000", "", "", "COM16", "115200", "SERIAL", "", "00.00.0000 00:00:00", "00", "00", "00"};
    const QFontMetrics metrics(devices_->font());
    QHeaderView* header = devices_->horizontalHeader();
    for (int c = 0; c < static_cast<int>(samples.size()); ++c)
        devices_->setColumnWidth(
            c, std::max(metrics.horizontalAdvance(samples[c]) + 12, header->sectionSizeHint(c)));
}

void TModemMain::SavePlacement() {
    const auto store = PlacementStore();
    store->setValue(QStringLiteral("ModemMain/Geometry"), saveGeometry());
    store->setValue(QStringLiteral("ModemMain/DeviceGrid"),
                    devices_->horizontalHeader()->saveState());
}

// --- Start-up, timer and closing ----------------------------------------------------------

void TModemMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    ApplyLogHeight();
    if (shownOnce_) return;
    shownOnce_ = true;
    if (settings_.autoStart && auto_) autoStart_->setChecked(true);
}

void TModemMain::MinuteTimer() {
    const LogSaveResult saved = log_.MinuteTick(settings_);
    if (!saved.saved && !saved.error.isEmpty() && !savingFailedShown_) {
        // One message at a time: the timer goes on ticking while the box is open.
        savingFailedShown_ = true;
        ShowLogNotSaved(saved.path, saved.error);
        savingFailedShown_ = false;
    }
    if (auto_) auto_->CheckStartStopTimes();
}

void TModemMain::closeEvent(QCloseEvent* event) {
    state_.Flags().abortRequested = true;
    if (state_.Flags().manualRunning) {
        // The session runs inside this very call chain: the window closes once it has stopped.
        closePending_ = true;
        event->ignore();
        return;
    }
    if (!closed_) {
        closed_ = true;
        minuteTimer_.stop();
        SavePlacement();
        if (auto_) auto_->StopForClose();
        log_.LogLine(QStringLiteral("Выход из программы..."));
        const LogSaveResult saved = log_.SaveExitLog();
        if (!saved.saved) ShowLogNotSaved(saved.path, saved.error);
    }
    event->accept();
}

// --- Commands ----------------------------------------------------------------------------

void TModemMain::Show(const QString& text, const char* caption, MsgIcon icon) {
    messages_.Show(text.toStdString(), caption, icon);
}

void TModemMain::ShowLogNotSaved(const QString& path, const QString& error) {
    Show(QStringLiteral("Не удалось сохранить протокол в файл ") + path + QStringLiteral(": ") +
             error,
         "Ошибка", MsgIcon::Error);
}

bool TModemMain::Posted(const DbOutcome& outcome) {
    Show(outcome.notices);
    if (outcome.ok) RefreshViews();
    return outcome.ok;
}

void TModemMain::RunSession(const std::function<void()>& session) {
    if (!session_) return;
    session();
    if (closePending_ && !state_.Flags().manualRunning) close();
}

void TModemMain::ManualPoll() {
    RunSession([this] { session_->ManualPoll(); });
}

void TModemMain::IntervalRead() {
    RunSession([this] { session_->IntervalRead(); });
}

void TModemMain::PollDevice() {
    if (const auto row = CurrentDevice()) RunSession([&] { session_->PollSelectedDevice(*row); });
}

void TModemMain::ReadDevice() {
    if (const auto row = CurrentDevice()) RunSession([&] { session_->ReadSelectedDevice(*row); });
}

std::optional<DateInterval> TModemMain::ChooseInterval(const DateTime& now) {
    TIntervalForm form(now, this);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.Interval();
}

void TModemMain::BuildModemInitMenu() {
    delete modemInitMenu_;
    auto* menu = new TModemMenu(settings_.modemProfiles, this);
    modemMenu_->insertMenu(modemMenu_->actions().value(0), menu);
    controls_[Control::ModemInitMenu] = menu->menuAction();
    connect(menu, &TModemMenu::ProfileChosen, this, &TModemMain::InitModem);
    modemInitMenu_ = menu;
}

void TModemMain::InitModem(int profile) {
    if (!port_) return;
    // Between the lines the window stays alive, as in a session's waits.
    struct EventsWatch final : WaitWatch {
        explicit EventsWatch(TModemMain& w) : window(w) {}
        bool StopRequested() override { return false; }
        void Idle() override { window.ProcessMessages(); }
        TModemMain& window;
    } watch(*this);
    RunSession(
        [&] { RunModemProfile(profile, settings_, state_, *port_, log_, messages_, watch); });
}

void TModemMain::OpenTerminal() {
    if (state_.SessionOrAutoRunning()) return;
    TTerminalFrm terminal(
        settings_, {services_.opener, resolver_, services_.clock, dispatcher_, messages_},
        [this] { return PresentPorts(); }, this);
    terminal.exec();
}

void TModemMain::OpenSignalWindow() {
    if (!port_) return;
    // Available while automatic polling runs: the window itself refuses the thread's ports.
    TSignalWindow window(
        *port_, resolver_, messages_, settings_,
        [this] {
            PortUsers users;
            users.manualSessionRunning = state_.Flags().manualRunning;
            if (auto_ && auto_->Running()) users.pollingPorts = PollingPortsOf(auto_->Table());
            return users;
        },
        this);
    window.exec();
}

void TModemMain::StopOperation() {
    state_.Flags().abortRequested = true;
}

void TModemMain::StartAuto() {
    if (auto_) auto_->Start();
}

void TModemMain::StopAuto() {
    if (auto_) auto_->Stop();
}

void TModemMain::ImportDump() {
    if (!export_ || state_.SessionOrAutoRunning()) return;
    const auto file =
        files_.OpenFile({QStringLiteral("Импорт данных из файла"),
                         home_,
                         {},
                         QStringLiteral("Файлы дампов счетчиков (*.bin);;Все файлы (*)")});
    if (!file) return;
    // The store lets the window handle events: the session starters stay locked meanwhile.
    state_.SetBusyState();
    export_->Import(*file, buffer_, settings_);
    state_.SetIdleState();
    RefreshViews();
}

void TModemMain::ExportToTeplix() {
    const auto row = CurrentDevice();
    if (!export_ || !row) return;
    export_->Export(*row, FromQDate(startDate_->date()), FromQDate(endDate_->date()), settings_);
}

void TModemMain::AddDevice() {
    if (!db_ || !db_->IsOpen()) return;
    DeviceRow row;
    row.port = QStringLiteral("COM1");
    row.baud = QString::number(BaudRates[0]);
    QString added;
    TDevEditFrm form(
        row, true, messages_,
        [&](const DeviceRow& r) {
            added = r.deviceId;
            return Posted(db_->AddDevice(r));
        },
        [this] { return PresentPorts(); }, this);
    if (form.exec() == QDialog::Accepted) SelectDevice(added);
}

void TModemMain::EditDevice() {
    const auto row = CurrentDevice();
    if (!row) return;
    TDevEditFrm form(
        *row, false, messages_, [this](const DeviceRow& r) { return Posted(db_->EditDevice(r)); },
        [this] { return PresentPorts(); }, this);
    form.exec();
}

void TModemMain::DeleteDevice() {
    const auto row = CurrentDevice();
    if (!row || !questions_.Ask(kDeleteDeviceQuestion)) return;
    DetachGrids();
    db_->DeleteDevice(*row);
    RefreshViews();
}

void TModemMain::PurgeDevice() {
    const auto row = CurrentDevice();
    if (!row || !questions_.Ask(kPurgeDataQuestion)) return;
    DetachGrids();
    db_->PurgeData(*row);
    RefreshViews();
}

void TModemMain::OpenOptions(OptionsPage page) {
    TOptionsForm form(
        settings_, ini_, messages_, files_, [this] { return PresentPorts(); }, this);
    form.ShowPage(page);
    form.exec();
}

void TModemMain::BackupDatabase() {
    if (maintenance_) Show(maintenance_->Backup().notices);
}

void TModemMain::RestoreDatabase() {
    if (!maintenance_) return;
    const QString folder = db_->Config().backupFolder;
    QDir().mkpath(folder);
    const auto chosen =
        files_.OpenFile({QStringLiteral("Выберите резервную копию для восстановления"),
                         folder,
                         {},
                         QStringLiteral("Базы данных Gathor (*.db)")});
    if (!chosen) return;
    if (!questions_.AskYesNo("Рабочая база данных будет заменена выбранной резервной копией. "
                             "Продолжить?",
                             "Предупреждение", MsgIcon::Question))
        return;
    deviceModel_->clear();
    DetachGrids();
    const RestoreOutcome restored = maintenance_->Restore(*chosen);
    Show(restored.notices);
    if (restored.result == RestoreResult::ProgramMustEnd) {
        close();
        return;
    }
    RefreshViews();
}

void TModemMain::CompactDatabase() {
    if (!maintenance_) return;
    deviceModel_->clear();
    DetachGrids();
    Show(maintenance_->Compact().notices);
    RefreshViews();
}

void TModemMain::SaveLogAs() {
    const QString folder = log_.LogsFolder();
    QDir().mkpath(folder);
    const auto path =
        files_.SaveFile({QStringLiteral("Сохранить протокол"), folder, log_.ProposedSaveName(),
                         QStringLiteral("Протоколы (*.log);;Все файлы (*)")},
                        QStringLiteral("log"));
    if (!path) return;
    QString error;
    if (!log_.SaveLog(*path, &error)) ShowLogNotSaved(*path, error);
}

void TModemMain::ShowHelp() {
    const QString page = QDir(services_.programFolder).filePath(QStringLiteral("help/index.html"));
    if (!QFileInfo(page).isFile()) {
        Show(QStringLiteral("Не найден файл справки ") + page, "Ошибка", MsgIcon::Error);
        return;
    }
    if (!help_) help_ = new THelpWindow(this);
    help_->Open(page);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void TModemMain::ShowAbout() {
    TAboutBox box(settings_, services_.iniPath, this);
    box.exec();
}

std::vector<platform::ComPortChoice> TModemMain::PresentPorts() const {
    std::set<int> own;
    if (auto_ && auto_->Running())
        for (int number : PollingPortsOf(auto_->Table())) own.insert(number);
    return platform::ComPortChoices(platform::ListSerialPorts(resolver_, services_.sysClassTty),
                                    own);
}

}  // namespace gathor
