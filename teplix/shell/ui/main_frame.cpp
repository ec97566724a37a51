#include "teplix/shell/ui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <set>

#include "teplix/current/ui/bin_view.h"
#include "teplix/current/ui/tech_view.h"
#include "teplix/report/ui/rep_frame.h"
#include "teplix/report/ui/rep_view.h"
#include "teplix/shell/doc_template.h"
#include "teplix/shell/ui/all_settings_frame.h"
#include "teplix/shell/ui/frame_dialogs.h"
#include "teplix/shell/ui/help_window.h"
#include "teplix/shell/ui/phone_dialog.h"
#include "teplix/shell/ui/program_icons.h"
#include "teplix/shell/ui/progress_window.h"
#include "teplix/shell/ui/qt_file_chooser.h"
#include "teplix/shell/ui/qt_messages.h"
#include "teplix/shell/ui/statement_options_dialog.h"
#include "teplix/stats/ui/stat_frame.h"

namespace teplix {

using namespace cmd_id;

namespace {

constexpr const char* kFrameTitle = "Обмен данными с теплосчетчиком ЛУЧ-27Б";  // string 128
constexpr const char* kOpenFilter =
    "Файлы данных (*.sta, *.cur, *.tin, *.vst)|*.sta; *.cur; *.tin; *.vst|Статистика "
    "(*.sta)|*.sta|Текущие (*.cur)|*.cur|Ведомости (*.vst)|*.vst|Техническая информация "
    "(*.tin)|*.tin|Все файлы (*.*)|*.*||";
// Pane widths are those of these strings (142, 141, 143).
constexpr const char* kPaneWidthTexts[] = {"", "COM     ", "38400 бит/с", "Прибор: 00000"};

// Menu text of a command, or its tool tip for a command that has none.
QString ActionText(const CommandSpec& spec) {
    return QString::fromUtf8(*spec.text ? spec.text : PromptToolTip(spec).c_str());
}

QList<QMdiSubWindow*> ShownWindows(QMdiArea& area) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area.subWindowList())
        if (w->isVisible() && !w->isMinimized()) windows.append(w);
    return windows;
}

bool FixedWidth(const QMdiSubWindow& w) {
    return w.minimumWidth() == w.maximumWidth();
}

// "Горизонтально" stacks the windows one under another, "Вертикально" side by side.
void TileWindows(QMdiArea& area, bool horizontal) {
    const QList<QMdiSubWindow*> windows = ShownWindows(area);
    const QRect r = area.viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(horizontal
                                    ? QRect(0, r.height() * i / n, r.width(), r.height() / n)
                                    : QRect(r.width() * i / n, 0, r.width() / n, r.height()));
    }
}

// Each window a title bar lower and to the right of the one before, as large as the area
// leaves room for (a window of fixed width keeps it), so every title stays in sight.
void CascadeWindows(QMdiArea& area) {
    const QList<QMdiSubWindow*> windows = ShownWindows(area);
    const QSize room = area.viewport()->size();
    const int step = area.fontMetrics().height() + 10;
    const int n = static_cast<int>(windows.size());
    const QSize size(std::max(room.width() - step * (n - 1), room.width() / 2),
                     std::max(room.height() - step * (n - 1), room.height() / 2));
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        w->showNormal();
        const QPoint at((step * i) % std::max(1, room.width() - size.width() + 1),
                        (step * i) % std::max(1, room.height() - size.height() + 1));
        w->setGeometry(QRect(at, QSize(FixedWidth(*w) ? w->width() : size.width(), size.height())));
        w->raise();
    }
}

// A new window of a current-values or technical-information document gets three quarters of
// the area's height (and width, unless its width is fixed), wholly inside the area.
void PlaceNewWindow(QMdiArea& area, QMdiSubWindow& w) {
    const QSize room = area.viewport()->size();
    QSize size(FixedWidth(w) ? w.width() : room.width() * 3 / 4, room.height() * 3 / 4);
    size = size.boundedTo(room);
    QPoint at = w.pos();
    at.setX(std::clamp(at.x(), 0, std::max(0, room.width() - size.width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, room.height() - size.height())));
    w.setGeometry(QRect(at, size));
}

template <class Frame>
void ShowChild(QMdiArea& area, Frame* frame) {
    frame->show();
    if (qobject_cast<RecordFrame*>(frame)) PlaceNewWindow(area, *frame);
    area.setActiveSubWindow(frame);
}

}  // namespace

CMainFrame::CMainFrame(SettingsStore& settings, Environment environment, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      env_(std::move(environment)),
      area_(new QMdiArea(this)),
      progress_(nullptr),
      cyclicTimer_(new QTimer(this)),
      importTimer_(new QTimer(this)) {
    setObjectName("mainFrame");
    setWindowTitle(kFrameTitle);
    setWindowIcon(ProgramIcon());
    if (!env_.messages) ownMessages_ = std::make_unique<QtMessages>(this);
    if (!env_.files) ownFiles_ = std::make_unique<QtFileChooser>(this);
    messages_ = env_.messages ? env_.messages : ownMessages_.get();
    files_ = env_.files ? env_.files : ownFiles_.get();

    area_->setObjectName("mdiArea");
    setCentralWidget(area_);
    connect(area_, &QMdiArea::subWindowActivated, this, &CMainFrame::OnActiveChildChanged);

    CreateActions();
    CreateToolBar();
    CreateStatusBar();
    progress_ = new CProgressWindow(this);
    progress_->SetCancelHandler([this] {
        core_->Queue().Post({WM_EXCHANGE_CANCEL, 0, 0, std::string()});
    });

    core_ = std::make_unique<MainFrameCore>(*env_.opener, settings_, *messages_, *this, *this,
                                            *files_, *this, *env_.clock);
    connect(this, &CMainFrame::WorkerPosted, this, &CMainFrame::DrainWorkerMessages,
            Qt::QueuedConnection);
    core_->Queue().SetWakeUp([this] { emit WorkerPosted(); });

    cyclicTimer_->setInterval(ExchangeChains::kCyclicPeriodMs);
    connect(cyclicTimer_, &QTimer::timeout, this, [this] {
        core_->OnCyclicTimer();
        UpdateCommands();
    });
    importTimer_->setSingleShot(true);
    importTimer_->setInterval(100);
    connect(importTimer_, &QTimer::timeout, this, [this] {
        importTimer_->stop();
        core_->ImportCommandLineDump(commandLineDump_);
        UpdateCommands();
    });

    const std::unique_ptr<QSettings> store = env_.openSettings();
    settings_.ReadFrameworkSettings(*store);
    restoreState(settings_.controlBars);
    statusBar()->setVisible(settings_.statusBarShown);
    core_->Create(*store);
    BuildMenu(128);
    UpdateCommands();
}

CMainFrame::~CMainFrame() {
    // No worker may wake a window that is going; the core then stops a running one.
    core_->Queue().SetWakeUp(nullptr);
    disconnect(area_, nullptr, this, nullptr);
    for (auto& [window, child] : children_) disconnect(window, nullptr, this, nullptr);
}

void CMainFrame::CreateActions() {
    for (const CommandSpec& spec : CommandTable()) {
        auto* action = new QAction(ActionText(spec), this);
        action->setObjectName("command" + QString::number(spec.id));
        action->setData(spec.id);
        action->setStatusTip(QString::fromStdString(PromptStatusText(spec)));
        action->setToolTip(QString::fromStdString(PromptToolTip(spec)));
        action->setIcon(CommandIcon(spec.id));
        action->setIconVisibleInMenu(false);
        if (*spec.key) action->setShortcut(QKeySequence(QString::fromUtf8(spec.key)));
        // On the window itself, so keys work whichever child has the focus.
        addAction(action);
        connect(action, &QAction::triggered, this, [this, id = spec.id] { OnCommand(id); });
        actions_[spec.id] = action;
    }
}

void CMainFrame::CreateToolBar() {
    toolBar_ = new QToolBar("Панель управления", this);
    toolBar_->setObjectName("toolBar128");
    toolBar_->setIconSize(QSize(16, 16));
    for (int id : ToolBarLayout()) {
        if (id == 0)
            toolBar_->addSeparator();
        else
            toolBar_->addAction(actions_.at(id));
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("statusBar");
    for (int pane = 0; pane < 4; ++pane) {
        panes_[pane] = new QLabel(this);
        panes_[pane]->setObjectName("pane" + QString::number(pane));
        if (pane == 0) {
            panes_[pane]->setText("Готово");
            bar->addWidget(panes_[pane], 1);
            continue;
        }
        panes_[pane]->setAlignment(Qt::AlignCenter);
        panes_[pane]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panes_[pane]->setMinimumWidth(
            panes_[pane]->fontMetrics().horizontalAdvance(kPaneWidthTexts[pane]) + 12);
        bar->addPermanentWidget(panes_[pane]);
    }
}

void CMainFrame::BuildMenu(int menuId) {
    menuId_ = menuId;
    QMenuBar* bar = menuBar();
    bar->clear();
    const std::function<void(QMenu*, const std::vector<MenuEntry>&)> fill =
        [&](QMenu* menu, const std::vector<MenuEntry>& entries) {
            for (const MenuEntry& e : entries) {
                switch (e.kind) {
                    case MenuEntry::Command:
                        menu->addAction(actions_.at(e.id));
                        if (e.id == kCom1)
                            connect(menu, &QMenu::aboutToShow, this,
                                    &CMainFrame::ShowPortHintsInMenu);
                        break;
                    case MenuEntry::Separator:
                        menu->addSeparator();
                        break;
                    case MenuEntry::RecentFiles:
                        FillRecentFiles(menu);
                        break;
                    case MenuEntry::Popup:
                        fill(menu->addMenu(QString::fromStdString(e.text)), e.entries);
                        break;
                }
            }
        };
    for (const MenuEntry& popup : MenuLayout(menuId)) {
        QMenu* menu = bar->addMenu(QString::fromStdString(popup.text));
        fill(menu, popup.entries);
        // The rules are applied before a menu shows, too.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    }
}

void CMainFrame::FillRecentFiles(QMenu* menu) {
    // The recent-file actions are placed once and renamed as the list changes.
    for (int i = 0; i < kRecentFileCount; ++i) menu->addAction(actions_.at(kRecentFile1 + i));
}

QAction* CMainFrame::Action(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QString CMainFrame::PaneText(int pane) const {
    return panes_[pane]->text();
}

void CMainFrame::SetPaneText(int pane, const std::string& text) {
    if (pane >= 0 && pane < 4) panes_[pane]->setText(QString::fromStdString(text));
    UpdateCommands();
}

QMdiSubWindow* CMainFrame::ActiveSubWindow() const {
    // The current window stays current while the program is in the background.
    return area_->currentSubWindow();
}

CMainFrame::Child* CMainFrame::ActiveChild() {
    const auto it = children_.find(ActiveSubWindow());
    return it == children_.end() ? nullptr : &it->second;
}

ChildKind CMainFrame::ActiveKind() const {
    return KindOf(ActiveSubWindow());
}

ChildKind CMainFrame::KindOf(QMdiSubWindow* window) const {
    const auto it = children_.find(window);
    return it == children_.end() ? ChildKind::None : it->second.kind;
}

void CMainFrame::UpdateCommands() {
    if (!core_) return;
    FrameState state = core_->State();
    Child* child = ActiveChild();
    state.active = child ? child->kind : ChildKind::None;
    state.anyChild = !area_->subWindowList().isEmpty();
    state.recentFiles = static_cast<int>(settings_.recentFiles.size());
    state.toolBarShown = !toolBar_->isHidden();
    state.statusBarShown = !statusBar()->isHidden();
    if (child) {
        state.childEnabled = child->enabled;
        state.childChecked = child->checked;
    }
    for (const auto& [id, action] : actions_) {
        const CommandUpdate u = UpdateCommand(id, state);
        action->setEnabled(u.enabled);
        action->setCheckable(u.checkable);
        action->setChecked(u.checked);
        if (id == kOtherPort) action->setText(QString::fromStdString(u.text.value_or("  . . .")));
    }
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* a = actions_.at(kRecentFile1 + i);
        const bool used = i < state.recentFiles;
        if (used)
            a->setText(QString("&%1 %2").arg(i + 1).arg(
                QString::fromStdString(settings_.recentFiles[static_cast<std::size_t>(i)])));
        else if (i == 0)
            a->setText("Недавние файлы");
        a->setVisible(used || i == 0);
    }
    QString title = kFrameTitle;
    if (QMdiSubWindow* w = ActiveSubWindow()) title += " - " + w->windowTitle();
    setWindowTitle(title);
}

void CMainFrame::OnCommand(int id) {
    QAction* action = Action(id);
    // Keys of greyed commands do nothing; an exchange never starts while one runs.
    UpdateCommands();
    if (action && !action->isEnabled()) return;
    if (MainFrameCore::IsCoreCommand(id)) {
        core_->OnCommand(id);
    } else if (Child* child = ActiveChild(); child && child->handles && child->handles(id)) {
        child->run(id);
    } else {
        OnWindowCommand(id);
    }
    UpdateCommands();
}

bool CMainFrame::OnWindowCommand(int id) {
    switch (id) {
        case kFileOpen:
            if (const auto path = files_->ChooseFileToOpen({QString(), QString(), kOpenFilter}))
                OpenDocumentFile(*path);
            return true;
        case kFileClose:
            if (QMdiSubWindow* w = ActiveSubWindow()) w->close();
            return true;
        case kFileSave:
        case kFileSaveAs:
            if (QMdiSubWindow* w = ActiveSubWindow()) SaveChild(w, id == kFileSaveAs);
            return true;
        case kAppExit:
            close();
            return true;
        case kViewToolBar:
            toolBar_->setVisible(toolBar_->isHidden());
            return true;
        case kViewStatusBar:
            statusBar()->setVisible(statusBar()->isHidden());
            return true;
        case kWindowCascade:
            CascadeWindows(*area_);
            return true;
        case kWindowTileHorz:
        case kWindowTileVert:
            TileWindows(*area_, id == kWindowTileHorz);
            return true;
        case kNextPane:
            area_->activateNextSubWindow();
            return true;
        case kPrevPane:
            area_->activatePreviousSubWindow();
            return true;
        case kAppAbout: {
            CAboutDialog about(this);
            about.exec();
            return true;
        }
        case kHelp:
            ShowHelp();
            return true;
        case kStatementOptions:
            EditStatementOptions(settings_, this);
            return true;
        case kDeviceList:
            OpenDeviceList();
            return true;
        default:
            break;
    }
    if (id >= kRecentFile1 && id < kRecentFile1 + kRecentFileCount) {
        const auto index = static_cast<std::size_t>(id - kRecentFile1);
        if (index >= settings_.recentFiles.size()) return true;
        const QString path = QString::fromStdString(settings_.recentFiles[index]);
        // A file that no longer opens leaves the list, as the framework does.
        if (!OpenDocumentFile(path)) std::erase(settings_.recentFiles, path.toStdString());
        return true;
    }
    return false;
}

void CMainFrame::OnActiveChildChanged() {
    const int menu = MenuIdFor(ActiveKind());
    if (menu != menuId_) BuildMenu(menu);
    UpdateCommands();
}

void CMainFrame::DrainWorkerMessages() {
    core_->DrainMessages();
    UpdateCommands();
}

// Child windows -------------------------------------------------------------------------------

QString CMainFrame::NewTitle(ChildKind kind) {
    const DocTemplateInfo* info = FindTemplateByKind(kind);
    return info->newFileName + QString::number(++untitled_[kind]);
}

void CMainFrame::AddChild(QMdiSubWindow* window, Child child, const QString& title) {
    window->setWindowTitle(title);
    window->setWindowIcon(ProgramIcon());
    children_[window] = std::move(child);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, window] {
        children_.erase(window);
        OnActiveChildChanged();
    });
    if (!window->mdiArea()) area_->addSubWindow(window);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A modified document asks before its window closes.
    if (event->type() == QEvent::Close && !closing_) {
        auto* window = static_cast<QMdiSubWindow*>(watched);
        const auto it = children_.find(window);
        if (it != children_.end() && it->second.modified && it->second.modified() &&
            !AskToSave(window)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::AskToSave(QMdiSubWindow* window) {
    const std::string text = "Сохранить изменения в " + window->windowTitle().toStdString() + "?";
    switch (messages_->Show(text, MsgIcon::Warning, MsgButtons::YesNoCancel)) {
        case MsgAnswer::Yes:
            return SaveChild(window, false);
        case MsgAnswer::No:
            return true;
        default:
            return false;
    }
}

bool CMainFrame::AskToSaveModified() {
    for (auto& [window, child] : children_)
        if (child.modified && child.modified() && !AskToSave(window)) return false;
    return true;
}

bool CMainFrame::SaveChild(QMdiSubWindow* window, bool askName) {
    Child& child = children_.at(window);
    if (!child.save) return false;
    QString path = child.path;
    if (askName || path.isEmpty()) {
        const DocTemplateInfo* info = FindTemplateByKind(child.kind);
        const QString filter = info->filterName + "|*" + info->filterExt + "||";
        const auto chosen =
            files_->ChooseFileToSave({info->filterExt, window->windowTitle(), filter});
        if (!chosen) return false;
        path = *chosen;
    }
    if (!child.save(path)) return false;
    child.path = path;
    window->setWindowTitle(QFileInfo(path).fileName());
    NoteRecentFile(path);
    UpdateCommands();
    return true;
}

void CMainFrame::NoteRecentFile(const QString& path) {
    settings_.AddRecentFile(QFileInfo(path).absoluteFilePath().toStdString());
}

bool CMainFrame::OpenDocumentFile(const QString& path) {
    const DocTemplateInfo& info = TemplateForFile(path);
    QMdiSubWindow* window = OpenChildFile(info.kind, path);
    if (!window) return false;
    children_.at(window).path = path;
    window->setWindowTitle(QFileInfo(path).fileName());
    ShowChild(*area_, window);
    NoteRecentFile(path);
    UpdateCommands();
    return true;
}

CRepFrame* CMainFrame::NewStatementFrame() {
    CRepFrame* frame = CreateStatementFrame(settings_, *messages_, area_);
    CRepDoc* doc = frame->Document();
    CRepView* view = frame->View();
    Child child;
    child.kind = ChildKind::Statement;
    child.save = [doc](const QString& path) { return doc->OnSaveDocument(path.toStdString()); };
    child.handles = [](int id) {
        return id == kStatementZoom || id == kSubscriberNumber || id == kSystemName ||
               id == kFilePrint || id == kFilePrintPreview;
    };
    child.run = [view](int id) { return view->OnCommand(id); };
    AddChild(frame, std::move(child), NewTitle(ChildKind::Statement));
    return frame;
}

QMdiSubWindow* CMainFrame::OpenChildFile(ChildKind kind, const QString& path) {
    switch (kind) {
        case ChildKind::Statement: {
            CRepFrame* frame = NewStatementFrame();
            if (!frame->Document()->OnOpenDocument(path.toStdString())) {
                delete frame;
                return nullptr;
            }
            return frame;
        }
        case ChildKind::Statistics: {
            auto doc = std::make_shared<CStatDoc>(*messages_);
            if (!doc->OpenDocument(path.toStdString())) return nullptr;
            return NewStatisticsFrame(doc);
        }
        case ChildKind::Current: {
            auto* frame = NewCurrentFrame();
            return frame->OpenDocument(path) ? frame : nullptr;
        }
        case ChildKind::TechInfo: {
            auto* frame = NewTechFrame();
            return frame->OpenDocument(path) ? frame : nullptr;
        }
        case ChildKind::DeviceList:
            // Any .all file opens the device list: the file itself holds nothing.
            return NewDeviceListFrame();
        default:
            return nullptr;
    }
}

CStatFrame* CMainFrame::NewStatisticsFrame(std::shared_ptr<CStatDoc> doc) {
    auto* frame =
        new CStatFrame(doc, settings_, *messages_, [this] { return NewStatementFrame(); });
    area_->addSubWindow(frame);
    Child child;
    child.kind = ChildKind::Statistics;
    child.save = [doc](const QString& path) { return doc->SaveDocument(path.toStdString()); };
    child.modified = [doc] { return doc->IsModified(); };
    child.handles = [frame](int id) { return frame->HandlesCommand(id); };
    child.run = [frame](int id) { return frame->OnCommand(id); };
    child.enabled = [frame](int id) { return frame->IsCommandEnabled(id); };
    child.checked = [frame](int id) { return frame->IsCommandChecked(id); };
    connect(frame, &CStatFrame::StateChanged, this, &CMainFrame::UpdateCommands);
    AddChild(frame, std::move(child), NewTitle(ChildKind::Statistics));
    return frame;
}

CBinFrame* CMainFrame::NewCurrentFrame() {
    auto* frame =
        new CBinFrame(std::make_shared<CBinDoc>(*messages_, settings_.programFolder), *messages_);
    area_->addSubWindow(frame);
    Child child;
    child.kind = ChildKind::Current;
    child.save = [this, frame](const QString& path) { return SaveRecordFrame(*frame, path); };
    child.handles = [](int id) { return id == kFilePrint || id == kFilePrintPreview; };
    child.run = [frame](int id) { return frame->View()->OnCommand(id); };
    AddChild(frame, std::move(child), NewTitle(ChildKind::Current));
    return frame;
}

CTechFrame* CMainFrame::NewTechFrame() {
    auto* frame = new CTechFrame(std::make_shared<CTechDoc>(*messages_), *messages_);
    area_->addSubWindow(frame);
    Child child;
    child.kind = ChildKind::TechInfo;
    child.save = [this, frame](const QString& path) { return SaveRecordFrame(*frame, path); };
    AddChild(frame, std::move(child), NewTitle(ChildKind::TechInfo));
    return frame;
}

CAllSettingsFrame* CMainFrame::NewDeviceListFrame() {
    const DevicesIniLocation location = LocateDevicesIni(
        QString::fromStdString(settings_.programFolder),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), CanWriteFile);
    auto doc = std::make_shared<CAllSettingsDoc>(location, *messages_);
    auto* frame = new CAllSettingsFrame(
        doc, settings_.deviceList,
        [this](const ChosenDevice& d) {
            core_->ApplyDevice(d);
            UpdateCommands();
        },
        [this] { return PresentPorts(); });
    area_->addSubWindow(frame);
    Child child;
    child.kind = ChildKind::DeviceList;
    child.save = [this](const QString& path) {
        QString error;
        if (CAllSettingsDoc::WriteEmptyFile(path, &error)) return true;
        messages_->Show(
            std::string(kMsgSaveError) + path.toStdString() + ": " + error.toStdString(),
            MsgIcon::Error);
        return false;
    };
    AddChild(frame, std::move(child), NewTitle(ChildKind::DeviceList));
    return frame;
}

void CMainFrame::OpenDeviceList() {
    for (const auto& [window, child] : children_) {
        if (child.kind == ChildKind::DeviceList && !window->isHidden()) {
            area_->setActiveSubWindow(window);
            return;
        }
    }
    CAllSettingsFrame* frame = NewDeviceListFrame();
    frame->setWindowTitle(CAllSettingsDoc::kTitle);
    ShowChild(*area_, frame);
    UpdateCommands();
}

bool CMainFrame::SaveRecordFrame(const RecordFrame& frame, const QString& path) {
    QString error;
    if (frame.SaveDocument(path, &error)) return true;
    messages_->Show(std::string(kMsgSaveError) + path.toStdString() + ": " + error.toStdString(),
                    MsgIcon::Error);
    return false;
}

// ExchangeUi ----------------------------------------------------------------------------------

std::optional<unsigned> CMainFrame::ChooseBlocks() {
    CBlockDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Mask();
}

std::optional<DateRangeChoice> CMainFrame::ChooseDateRange(const DateTime& from,
                                                           const DateTime& to) {
    CRangeDialog dialog(from, to, *messages_, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

void CMainFrame::Progress(int what, long long value, const std::string& text) {
    progress_->Progress(what, value, text);
}

void CMainFrame::OpenStatistics(const StatSettings& settings,
                                const std::vector<StatRecord>& records) {
    auto doc = std::make_shared<CStatDoc>(*messages_);
    if (!doc->SetStatistics(settings, records)) return;
    ShowChild(*area_, NewStatisticsFrame(doc));
}

void CMainFrame::OpenTechInfo(const CurrentRecord& record) {
    CTechFrame* frame = NewTechFrame();
    if (frame->SetRecord(record)) ShowChild(*area_, frame);
}

std::string CMainFrame::OpenCurrent(const CurrentRecord& record) {
    CBinFrame* frame = NewCurrentFrame();
    const std::string title = frame->windowTitle().toStdString();
    if (!frame->SetRecord(record)) return {};
    ShowChild(*area_, frame);
    return title;
}

bool CMainFrame::RefreshCurrent(const std::string& title, const CurrentRecord& record) {
    if (title.empty()) return false;
    for (auto& [window, child] : children_) {
        // A closed window waits for its deletion hidden; it is no longer there for the user.
        if (child.kind != ChildKind::Current || window->isHidden() ||
            window->windowTitle().toStdString() != title)
            continue;
        static_cast<CBinFrame*>(window)->SetRecord(record);
        return true;
    }
    return false;
}

void CMainFrame::SetCyclicTimer(bool on) {
    if (on)
        cyclicTimer_->start();
    else
        cyclicTimer_->stop();
}

// FrameDialogs --------------------------------------------------------------------------------

std::vector<platform::ComPortChoice> CMainFrame::PresentPorts() const {
    const FrameState state = core_->State();
    std::set<int> own;
    if (state.portOpen) own.insert(state.portNumber);
    return platform::ComPortChoices(platform::ListSerialPorts(env_.portResolver, env_.sysClassTty),
                                    own);
}

void CMainFrame::ShowPortHintsInMenu() {
    const std::vector<platform::ComPortChoice> ports = PresentPorts();
    for (int id = kCom1; id <= kCom4; ++id) {
        std::string tip = PromptStatusText(*FindCommand(id));
        if (const std::string hint = platform::ComPortHint(ports, id - kCom1 + 1); !hint.empty())
            tip += ": " + hint;
        actions_.at(id)->setStatusTip(QString::fromStdString(tip));
    }
}

std::optional<int> CMainFrame::AskPortNumber() {
    const std::unique_ptr<CNumberDialog> dialog(NewPortDialog(
        *messages_, [this] { return PresentPorts(); }, this));
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return static_cast<int>(dialog->Value());
}

std::optional<int> CMainFrame::AskDeviceAddress(int current) {
    const std::unique_ptr<CNumberDialog> dialog(NewAddressDialog(current, *messages_, this));
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return static_cast<int>(dialog->Value());
}

std::optional<DialSettings> CMainFrame::AskPhoneNumber(const DialSettings& current) {
    CPhoneDialog dialog(current, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Dial();
}

// Start-up and close --------------------------------------------------------------------------

void CMainFrame::PlaceWindow(const QRect& screen) {
    const WindowPlacement& w = settings_.window;
    if (w.IsEmpty() || w.right <= w.left || w.bottom <= w.top) {
        setGeometry(screen.x() + screen.width() / 10, screen.y() + screen.height() / 10,
                    screen.width() * 8 / 10, screen.height() * 8 / 10);
        return;
    }
    setGeometry(w.left, w.top, w.right - w.left, w.bottom - w.top);
}

bool CMainFrame::ProcessCommandLine(const QString& argument) {
    if (argument.isEmpty()) return true;  // a new document, which does nothing
    if (IsDumpArgument(argument)) {
        ImportDumpLater(argument);
        return true;
    }
    if (HasExtension(argument)) return true;  // any other extension opens nothing
    return OpenDocumentFile(argument);
}

void CMainFrame::ShowAsStored() {
    if (settings_.window.zoom)
        showMaximized();
    else
        show();
}

void CMainFrame::ImportDumpLater(const QString& path) {
    commandLineDump_ = path;
    importTimer_->start();
}

void CMainFrame::ShowHelp() {
    if (!help_) {
        help_ = new CHelpWindow(
            QString::fromStdString(settings_.programFolder) + "help/default.htm", this);
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    help_->ShowStartPage();
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void CMainFrame::WriteFrameSettings() {
    const std::unique_ptr<QSettings> store = env_.openSettings();
    bool written = core_->WriteSettings(*store);
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    settings_.window = {normal.left(), normal.top(), normal.left() + normal.width(),
                        normal.top() + normal.height(), isMaximized()};
    settings_.controlBars = saveState();
    settings_.statusBarShown = !statusBar()->isHidden();
    written = settings_.WriteFrameworkSettings(*store) && written;
    if (!written) ReportSettingsNotSaved(*store);
}

void CMainFrame::ReportSettingsNotSaved(const QSettings& store) {
    messages_->Show("Не удалось сохранить настройки программы: " + store.fileName().toStdString(),
                    MsgIcon::Error);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The settings are written first, even when the user then keeps the program open.
    WriteFrameSettings();
    const std::vector<std::string> recentBefore = settings_.recentFiles;
    if (!AskToSaveModified()) {
        event->ignore();
        return;
    }
    closing_ = true;
    // What the saves just added to the recent-file list.
    if (settings_.recentFiles != recentBefore) {
        const std::unique_ptr<QSettings> store = env_.openSettings();
        if (!settings_.WriteFrameworkSettings(*store)) ReportSettingsNotSaved(*store);
    }
    if (help_) help_->close();
    event->accept();
}

}  // namespace teplix
