#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include "gathor/core/ui/about_box.h"
#include "gathor/core/ui/tests/window_fixture.h"

namespace gathor::test {
namespace {

QStringList ToolBarHints(QMainWindow& window) {
    QStringList hints;
    for (QAction* a : window.findChild<QToolBar*>("ToolBar")->actions())
        hints << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
    return hints;
}

QStringList MenuItems(QMenu* menu) {
    QStringList items;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            items << "|";
            continue;
        }
        QString item = a->text();
        if (!a->shortcut().isEmpty()) item += " (" + a->shortcut().toString() + ")";
        if (a->menu()) item += " -> [" + MenuItems(a->menu()).join(", ") + "]";
        items << item;
    }
    return items;
}

TEST_F(WindowTest, StartsWithItsCaptionToolBarMenusAndPages) {
    Open();
    EXPECT_EQ(window->windowTitle(), "Gathor v0.60b");
    EXPECT_EQ(window->minimumSize(), QSize(600, 400));
    EXPECT_EQ(
        ToolBarHints(*window),
        QStringList({"Импорт данных из файла", "|", "Ручной опрос прибора",
                     "Прочитать статистику за период", "Остановить текущую операцию", "Терминал",
                     "|", "Настройки программы", "|", "Запуск автоматического опроса приборов",
                     "Останов автоматического опроса приборов", "|", ""}));
    EXPECT_FALSE(Action("actStopButton")->isEnabled());
    EXPECT_FALSE(Action("actStop")->isEnabled());
    EXPECT_TRUE(Action("actAutoStop")->isChecked());
    EXPECT_FALSE(Action("actAutoStart")->isChecked());
    EXPECT_FALSE(Widget<QProgressBar>("ProgressBar")->isVisible());

    EXPECT_EQ(MenuItems(Child<QMenu>(*window, "menuFile")),
              QStringList({"Импорт данных из файла... (Ctrl+O)",
                           "Сервис -> [Резервное копирование базы данных, Восстановление базы "
                           "данных..., |, Сжать базу данных]",
                           "|", "Настройки (Ctrl+S)", "|", "Выход (Ctrl+X)"}));
    EXPECT_EQ(MenuItems(Child<QMenu>(*window, "menuData")),
              QStringList({"Опросить прибор", "Считать статистику за интервал", "|",
                           "Остановить текущую операцию"}));
    EXPECT_EQ(MenuItems(Child<QMenu>(*window, "menuHelp")),
              QStringList({"Помощь (F1)", "О программе..."}));
    EXPECT_EQ(MenuItems(Child<QMenu>(*window, "menuModem")),
              QStringList({"Инициализация -> []", "|", "Терминал...", "Уровень сигнала...."}));

    auto* pages = Widget<QTabWidget>("Pages");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->tabText(0), "Список приборов");
    EXPECT_EQ(pages->tabText(1), "Данные");
    EXPECT_EQ(window->LogPane()->title(), "Сообщения");
    EXPECT_FALSE(window->LogPane()->Busy()->isVisible());
    EXPECT_TRUE(window->LogPane()->Memo()->isReadOnly());
    EXPECT_TRUE(window->LogPane()->Memo()->font().fixedPitch() ||
                QFontInfo(window->LogPane()->Memo()->font()).fixedPitch());

    QStringList headers;
    for (int c = 0; c < window->DeviceGrid()->model()->columnCount(); ++c)
        headers << window->DeviceGrid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers,
              QStringList({"№ т/с", "Абонент", "Адрес установки", "Порт", "Скорость",
                           "Тип соединения", "Телефон", "Дата опроса", "Час", "Мин", "Повт"}));
    EXPECT_EQ(window->DeviceGrid()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(Widget<QGroupBox>("ActionsFrame")->title(), " Действия ");
    EXPECT_EQ(Widget<QGroupBox>("DeviceFrame")->title(), " Прибор № 000000 ");
    EXPECT_EQ(Widget<QDateEdit>("DEEnd")->date(), QDate(2024, 11, 5));
    EXPECT_EQ(Widget<QDateEdit>("DEStart")->date(), QDate(2024, 10, 5));
    EXPECT_TRUE(Widget<QDateEdit>("DEStart")->calendarPopup());
    EXPECT_EQ(Widget<QTableView>("ArchiveGrid")->selectionMode(),
              QAbstractItemView::ExtendedSelection);
}

TEST_F(WindowTest, MissingDatabaseEndsTheStart) {
    QFile::remove(QDir(program.path()).filePath("data.dbk"));
    services = std::make_unique<ModemMainServices>(ModemMainServices{
        IniPath(), program.path(), clock, opener, &messages, &questions, &files, &starter, {}});
    TModemMain w(*services);
    EXPECT_FALSE(w.Start());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Ошибка - файл БД не найден");
}

TEST_F(WindowTest, ManualPollFromTheToolBarStoresTheMeterAndLocksTheStartersMeanwhile) {
    Open();
    bool lockedDuringPoll = false;
    QTimer::singleShot(0, [&] {
        lockedDuringPoll = !Action("actManualPollButton")->isEnabled() &&
                           !Action("actImport")->isEnabled() &&
                           Action("actStopButton")->isEnabled() && !Widget("BPoll")->isEnabled() &&
                           !Child<QMenu>(*window, "menuService")->menuAction()->isEnabled() &&
                           Widget("BAdd")->isEnabled();
    });
    PollFromToolbar();
    EXPECT_TRUE(lockedDuringPoll);
    EXPECT_TRUE(Action("actManualPollButton")->isEnabled());
    EXPECT_FALSE(Action("actStopButton")->isEnabled());
    EXPECT_TRUE(Logged("Все операции с базой данных завершены"));
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(window->DeviceGrid()->model()->rowCount(), 1);
    EXPECT_EQ(window->DeviceGrid()->model()->index(0, 0).data().toString(), "654321");
    EXPECT_TRUE(
        window->DeviceGrid()->model()->index(0, 7).data().toString().startsWith("05.11.2024 13:2"));
    EXPECT_EQ(Widget<QGroupBox>("DeviceFrame")->title(), " Прибор № 654321 ");
    EXPECT_EQ(Widget<QTableView>("CurrentGrid")->model()->rowCount(), 1);
    EXPECT_GT(Widget<QTableView>("ArchiveGrid")->model()->rowCount(), 40);
    EXPECT_EQ(Widget<QTableView>("ArchiveGrid")->model()->headerData(0, Qt::Horizontal).toString(),
              "Дата/время");
    // The log shows every line as "[date time]  text" in the pane.
    EXPECT_TRUE(window->LogPane()->Memo()->toPlainText().contains(
        "]  Все операции с базой данных завершены"));
}

TEST_F(WindowTest, StopButtonAbortsAManualPoll) {
    Open();
    direct.OverrideText("GETBUF", "");  // every read fails slowly: time for the stop button
    QTimer::singleShot(0, [&] { Action("actStopButton")->trigger(); });
    PollFromToolbar();
    EXPECT_TRUE(Logged("!!!Прервано пользователем"));
    EXPECT_FALSE(window->State().Flags().manualRunning);
}

TEST_F(WindowTest, LogFrameSwitchesBetweenAFifthAndAThirdAndNeverGoesBelow80) {
    Open();
    const int menu = window->menuBar()->height();
    window->resize(800, 600 + menu);
    QApplication::processEvents();
    EXPECT_EQ(window->LogPane()->height(), 120);
    QTest::mouseDClick(window->LogPane(), Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(window->LogPane()->height(), 200);
    EXPECT_TRUE(window->State().Flags().logEnlarged);
    // Resizing keeps the chosen fraction.
    window->resize(800, 900 + menu);
    QApplication::processEvents();
    EXPECT_EQ(window->LogPane()->height(), 300);
    QTest::mouseDClick(window->LogPane(), Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(window->LogPane()->height(), 180);
    window->resize(800, 400 + menu);
    QApplication::processEvents();
    EXPECT_EQ(window->LogPane()->height(), 80);  // a fifth of 400 is 80
    // At the least window size the fifth of the client height is below 80.
    window->resize(600, 400);
    QApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(600, 400));
    EXPECT_LT((400 - menu) / 5, 80);
    EXPECT_EQ(window->LogPane()->height(), 80);
}

TEST_F(WindowTest, LogButtonsClearSaveAndOpenTheLogPage) {
    Open();
    window->Log().LogLine(QStringLiteral("строка протокола"));
    files.answers.push_back(HomeFile("saved.log"));
    Widget("BSaveLog")->click();
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].folder, HomeFile("logs"));
    EXPECT_EQ(files.asked[0].proposedName, "logfile-2024-11-05@13-20.log");
    EXPECT_EQ(files.asked[0].filter, "Протоколы (*.log);;Все файлы (*)");
    QFile saved(HomeFile("saved.log"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains("строка протокола"));

    Widget("BClearLog")->click();
    EXPECT_TRUE(window->Log().Lines().isEmpty());
    EXPECT_TRUE(window->LogPane()->Memo()->toPlainText().isEmpty());

    int page = -1;
    WhenModal<TOptionsForm>([&](TOptionsForm& form) {
        page = Child<QTabWidget>(form, "Pages")->currentIndex();
        form.reject();
    });
    Widget("BLogOptions")->click();
    EXPECT_EQ(page, 2);
}

TEST_F(WindowTest, DoubleClickOpensTheDataPageAndDeleteKeyAsksFirst) {
    Open();
    PollFromToolbar();
    const QPoint cell =
        window->DeviceGrid()->visualRect(window->DeviceGrid()->model()->index(0, 1)).center();
    QTest::mouseClick(window->DeviceGrid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(window->DeviceGrid()->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(Widget<QTabWidget>("Pages")->currentIndex(), 1);

    questions.answers = {false};
    QTest::keyClick(window->DeviceGrid(), Qt::Key_Delete);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].text,
              "Вы действительно хотите удалить всю информацию о текущем приборе?");
    EXPECT_EQ(window->DeviceGrid()->model()->rowCount(), 1);
    EXPECT_EQ(Widget<QTableView>("CurrentGrid")->model()->rowCount(), 1);  // shown again

    questions.answers = {true};
    QTest::keyClick(window->DeviceGrid(), Qt::Key_Delete);
    EXPECT_EQ(window->DeviceGrid()->model()->rowCount(), 0);
    EXPECT_TRUE(Logged("Прибор удален."));
    EXPECT_EQ(Widget<QTableView>("ArchiveGrid")->model()->rowCount(), 0);
}

TEST_F(WindowTest, PurgeEmptiesTheMetersTables) {
    Open();
    PollFromToolbar();
    questions.answers = {true};
    Widget("BPurge")->click();
    EXPECT_EQ(questions.asked.back().text,
              "Все данные (текущие и статистика) будут удалены! Продолжить?");
    EXPECT_EQ(Widget<QTableView>("ArchiveGrid")->model()->rowCount(), 0);
    EXPECT_TRUE(
        window->DeviceGrid()->model()->index(0, 7).data().toString().startsWith("06.11.2014 13:2"));
}

TEST_F(WindowTest, ExportStartsTeplixWithTheDumpOfTheChosenDays) {
    Open();
    PollFromToolbar();
    window->CurrentSettings().teplix = HomeFile("Teplix/Teplix.exe");
    QDir(home.path()).mkdir("Teplix");
    auto* start = Widget<QDateEdit>("DEStart");
    auto* end = Widget<QDateEdit>("DEEnd");
    // The dates are held inside the meter's archive.
    EXPECT_EQ(end->maximumDate(), QDate(2024, 11, 5));
    EXPECT_GE(start->date(), start->minimumDate());
    start->setDate(QDate(2024, 11, 5));
    Widget("BTeplix")->click();
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].program, HomeFile("Teplix/teplix"));
    EXPECT_EQ(starter.calls[0].arguments, QStringList({HomeFile("Teplix/Teplix.bin")}));
    EXPECT_EQ(QFileInfo(HomeFile("Teplix/Teplix.bin")).size(), 526336);

    // An interval without rows writes nothing and says so.
    start->setDate(start->minimumDate());
    end->setDate(start->minimumDate());
    QFile::remove(HomeFile("Teplix/Teplix.bin"));
    questions.answers = {true};
    Widget("BPurge")->click();
    Widget("BTeplix")->click();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, "Нет данных за выбранный период");
    EXPECT_FALSE(QFile::exists(HomeFile("Teplix/Teplix.bin")));
}

TEST_F(WindowTest, ImportStoresADumpAndRefusesAWrongSize) {
    Open();
    PollFromToolbar();
    window->CurrentSettings().teplix = HomeFile("Teplix.exe");
    Widget<QDateEdit>("DEStart")->setDate(QDate(2024, 10, 1));
    Widget("BTeplix")->click();
    questions.answers = {true};
    Widget("BDelete")->click();
    ASSERT_EQ(window->DeviceGrid()->model()->rowCount(), 0);

    files.answers.push_back(HomeFile("Teplix.bin"));
    Action("actImport")->trigger();
    EXPECT_EQ(files.asked.back().filter, "Файлы дампов счетчиков (*.bin);;Все файлы (*)");
    ASSERT_EQ(window->DeviceGrid()->model()->rowCount(), 1);
    EXPECT_GT(Widget<QTableView>("ArchiveGrid")->model()->rowCount(), 40);
    EXPECT_TRUE(Action("actImportButton")->isEnabled());

    QFile shortFile(HomeFile("short.bin"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(526335, '\0'));
    shortFile.close();
    files.answers.push_back(HomeFile("short.bin"));
    Action("actImportButton")->trigger();
    EXPECT_EQ(messages.shown.back().text,
              ("Файл " + HomeFile("short.bin") + " имеет неверный размер").toStdString());
}

TEST_F(WindowTest, AutomaticPollingTogglesSwitchTheOperatingState) {
    Open();
    // No meters: polling stops at once and the stop toggle goes down again.
    Action("actAutoStart")->trigger();
    EXPECT_TRUE(Logged("!!!ОШИБКА:Список задач пуст - автоматический опрос остановлен!"));
    EXPECT_TRUE(Action("actAutoStop")->isChecked());
    EXPECT_FALSE(window->State().Flags().autoRunning);

    PollFromToolbar();
    window->Automatic().SetStartSuspended(true);
    Action("actAutoStart")->trigger();
    EXPECT_TRUE(window->Automatic().Running());
    EXPECT_TRUE(window->State().Flags().autoRunning);
    EXPECT_TRUE(window->LogPane()->Busy()->isVisible());
    EXPECT_EQ(window->LogPane()->Busy()->Frame(), 0);
    for (const char* name : {"BAdd", "BDelete", "BEdit", "BPurge", "BPoll", "BRead"})
        EXPECT_FALSE(Widget(name)->isEnabled()) << name;
    EXPECT_FALSE(Action("actManualPollButton")->isEnabled());
    EXPECT_FALSE(Action("actStopButton")->isEnabled());
    EXPECT_TRUE(Action("actAutoStop")->isEnabled());

    Action("actAutoStop")->trigger();
    EXPECT_FALSE(window->Automatic().Running());
    EXPECT_TRUE(Logged("Автоматический опрос остановлен"));
    EXPECT_FALSE(window->LogPane()->Busy()->isVisible());
    for (const char* name : {"BAdd", "BDelete", "BEdit", "BPurge", "BPoll", "BRead"})
        EXPECT_TRUE(Widget(name)->isEnabled()) << name;
    EXPECT_FALSE(Action("actStopButton")->isEnabled());
}

TEST_F(WindowTest, AutoSettingPressesTheStartToggleWhenFirstShown) {
    WriteIni("[Settings]\r\nAuto=1\r\n");
    Open();
    EXPECT_TRUE(Logged("Запуск автоматического опроса"));
    EXPECT_TRUE(Action("actAutoStop")->isChecked());  // no meters: stopped again at once
}

TEST_F(WindowTest, FourOperatingStatesApplyTheirControlChanges) {
    Open();
    auto enabled = [&](const char* name) {
        if (auto* a = window->findChild<QAction*>(name)) return a->isEnabled();
        if (auto* m = window->findChild<QMenu*>(name)) return m->menuAction()->isEnabled();
        return Widget(name)->isEnabled();
    };
    const char* sessionLocked[] = {"actImportButton",
                                   "actImport",
                                   "actManualPollButton",
                                   "actIntervalReadButton",
                                   "actAutoStart",
                                   "actAutoStop",
                                   "BPoll",
                                   "BRead",
                                   "actManualPoll",
                                   "actIntervalRead",
                                   "menuService",
                                   "actTerminalButton",
                                   "actTerminal",
                                   "menuModemInit"};
    window->State().SetBusyState();
    for (const char* name : sessionLocked) EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("actStopButton"));
    EXPECT_TRUE(enabled("actStop"));
    EXPECT_TRUE(enabled("BAdd"));
    window->ProgressStart(7);
    QApplication::processEvents();
    EXPECT_TRUE(Widget<QProgressBar>("ProgressBar")->isVisible());
    window->State().SetIdleState();
    QApplication::processEvents();
    for (const char* name : sessionLocked) EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("actStopButton"));
    EXPECT_FALSE(Widget<QProgressBar>("ProgressBar")->isVisible());

    const char* autoLocked[] = {"actImportButton",
                                "actImport",
                                "actManualPollButton",
                                "actIntervalReadButton",
                                "BAdd",
                                "BDelete",
                                "BEdit",
                                "BPurge",
                                "BPoll",
                                "BRead",
                                "actManualPoll",
                                "actIntervalRead",
                                "menuService",
                                "actTerminalButton",
                                "actTerminal",
                                "menuModemInit"};
    window->State().SetAutoRunningState();
    for (const char* name : autoLocked) EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(window->LogPane()->Busy()->isVisible());
    window->State().SetAutoStoppedState();
    for (const char* name : autoLocked) EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("actStop"));
    EXPECT_FALSE(window->LogPane()->Busy()->isVisible());
}

TEST_F(WindowTest, ServiceMenuBacksUpRestoresAndCompacts) {
    Open();
    PollFromToolbar();
    Action("actBackup")->trigger();
    const QString backup = HomeFile("Backup/backup-2024-11-05@13-20.db");
    EXPECT_EQ(messages.shown.back().text, ("База данных сохранена в файл " + backup).toStdString());
    EXPECT_TRUE(QFile::exists(backup));

    questions.answers = {true};
    Widget("BDelete")->click();
    ASSERT_EQ(window->DeviceGrid()->model()->rowCount(), 0);

    // Cancelling the question replaces nothing.
    files.answers = {backup, backup};
    questions.answers = {false, true};
    Action("actRestore")->trigger();
    EXPECT_EQ(files.asked.back().title, "Выберите резервную копию для восстановления");
    EXPECT_EQ(files.asked.back().folder, HomeFile("Backup"));
    EXPECT_EQ(files.asked.back().filter, "Базы данных Gathor (*.db)");
    EXPECT_EQ(window->DeviceGrid()->model()->rowCount(), 0);
    Action("actRestore")->trigger();
    EXPECT_EQ(messages.shown.back().text, "База данных успешно восстановлена");
    ASSERT_EQ(window->DeviceGrid()->model()->rowCount(), 1);
    EXPECT_GT(Widget<QTableView>("ArchiveGrid")->model()->rowCount(), 40);

    Action("actCompact")->trigger();
    EXPECT_TRUE(Logged("Сжатие базы данных успешно завершено"));
    EXPECT_EQ(window->DeviceGrid()->model()->rowCount(), 1);
}

TEST_F(WindowTest, ClosingLogsTheExitAndLeavesTheExitLog) {
    Open();
    window->Automatic().SetStartSuspended(true);
    PollFromToolbar();
    Action("actAutoStart")->trigger();
    ASSERT_TRUE(window->Automatic().Running());
    window->close();
    EXPECT_TRUE(Logged("Останов автоматического опроса..."));
    EXPECT_TRUE(Logged("Выход из программы..."));
    EXPECT_FALSE(window->Automatic().Running());
    EXPECT_TRUE(QFile::exists(HomeFile("logs/logfile-autosave-exit-2024-11-05@13-20.log")));
    // The window's place is remembered for the next start.
    EXPECT_TRUE(QFile::exists(HomeFile("placement.ini")));
}

TEST_F(WindowTest, ClosingDuringAManualPollWaitsForThePollToStop) {
    Open();
    direct.OverrideText("GETBUF", "");  // slow failing reads: the close comes in meanwhile
    bool openWhilePolling = false;
    QTimer::singleShot(0, [&] {
        window->close();
        openWhilePolling = window->isVisible() && window->State().Flags().abortRequested;
    });
    PollFromToolbar();
    EXPECT_TRUE(openWhilePolling);
    EXPECT_TRUE(Logged("!!!Прервано пользователем"));
    EXPECT_FALSE(window->isVisible());
    // The exit comes after the poll's last line.
    EXPECT_TRUE(window->Log().Lines().last().endsWith("]  Выход из программы..."));
}

TEST_F(WindowTest, MinuteTimerSavesTheLogEveryIntervalAndStartsAtTheStartTime) {
    WriteIni(
        "[Ports]\r\nCOM1=sim:com1\r\n[Query]\r\nStart=1\r\nStartHour=13\r\nStartMinute=30\r\n");
    Open();
    window->Log().LogLine(QStringLiteral("до сохранения"));
    for (int i = 0; i < 9; ++i) window->MinuteTimer();
    EXPECT_FALSE(QDir(HomeFile("logs")).exists() &&
                 !QDir(HomeFile("logs")).entryList(QDir::Files).isEmpty());
    window->MinuteTimer();
    EXPECT_TRUE(QFile::exists(HomeFile("logs/logfile-autosave-2024-11-05@13-20.log")));
    EXPECT_TRUE(window->Log().Lines().isEmpty());  // ClearOnSave

    EXPECT_FALSE(Logged("Попытка запустить автоматический опрос..."));
    clock.SetLocalNow({2024, 11, 5, 13, 30, 0});
    window->MinuteTimer();
    EXPECT_TRUE(Logged("Попытка запустить автоматический опрос..."));
}

TEST_F(WindowTest, HelpOpensTheManualAndAboutShowsTheLinksOfTheSettings) {
    Open();
    Action("actHelp")->trigger();
    ASSERT_NE(window->HelpWindow(), nullptr);
    EXPECT_TRUE(window->HelpWindow()->isVisible());
    EXPECT_TRUE(window->HelpWindow()->Browser()->toPlainText().contains("Gathor"));

    window->CurrentSettings().url = "www.example.ru";
    window->CurrentSettings().mail = "";
    bool url = false, mail = true;
    WhenModal<TAboutBox>([&](TAboutBox& box) {
        url = box.findChild<QLabel*>("LUrl") != nullptr;
        mail = box.findChild<QLabel*>("LMail") != nullptr;
        EXPECT_TRUE(box.findChild<QLabel*>("LUrl")->text().contains("http://www.example.ru"));
        box.accept();
    });
    Action("actAbout")->trigger();
    EXPECT_TRUE(url);
    EXPECT_FALSE(mail);
}

TEST(HelpPages, EveryPageIsReachedFromTheContentsAndEveryLinkLeadsToAPage) {
    const QDir folder(GATHOR_HELP_DIR);
    const QStringList pages = folder.entryList({"*.html"}, QDir::Files);
    ASSERT_GE(pages.size(), 8);
    const QRegularExpression link(R"(href="([^"#:]+\.html))");
    QSet<QString> linkedFromIndex;
    for (const QString& page : pages) {
        QFile file(folder.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains("<meta charset=\"utf-8\">")) << page.toStdString();
        EXPECT_GT(text.size(), 1000) << page.toStdString();
        for (auto m = link.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(folder.exists(target))
                << page.toStdString() << " -> " << target.toStdString();
            if (page == "index.html") linkedFromIndex.insert(target);
        }
    }
    for (const QString& page : pages) {
        if (page == "index.html") continue;
        EXPECT_TRUE(linkedFromIndex.contains(page)) << page.toStdString();
    }
}

TEST_F(WindowTest, HelpIsReportedWhenItsPagesAreMissing) {
    QDir(QDir(program.path()).filePath("help")).removeRecursively();
    Open();
    Action("actHelp")->trigger();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().caption, "Ошибка");
}

TEST_F(WindowTest, PlacementAndColumnsAreRememberedBetweenRuns) {
    Open();

    window->resize(777, 555);
    window->DeviceGrid()->setColumnWidth(1, 234);
    PollFromToolbar();  // the list is read again: the widths stay
    EXPECT_EQ(window->DeviceGrid()->columnWidth(1), 234);
    window->close();
    window.reset();
    Open();
    EXPECT_EQ(window->size(), QSize(777, 555));
    EXPECT_EQ(window->DeviceGrid()->columnWidth(1), 234);
}

}  // namespace
}  // namespace gathor::test
