// The statistics window: the date list and its statements, the two modes, and the commands the
// main window routes to it.
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "teplix/report/rep_doc.h"
#include "teplix/report/ui/rep_view.h"
#include "teplix/stats/tests/fixtures.h"
#include "teplix/stats/tests/stat_window_fixture.h"
#include "teplix/stats/ui/stat_table_grid.h"

namespace teplix::testing {
namespace {

std::vector<std::string> ListTexts(const QListWidget& list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.count(); ++row)
        texts.push_back(list.item(row)->text().toStdString());
    return texts;
}

StatRecord At(int hour, int day, int month, int year) {
    ArchiveFields f;
    f.hour = hour;
    f.day = day;
    f.month = month;
    f.year = year;
    return Record(f);
}

using StatWindow = StatWindowTest;

TEST_F(StatWindow, DateListShowsEachDayWithHoursOnceAndRefillsOnUpdate) {
    EXPECT_EQ(View().DateList()->count(), 30);
    EXPECT_EQ(View().DateList()->item(0)->text().toStdString(), "01.11.26");
    EXPECT_EQ(View().DateList()->item(29)->text().toStdString(), "30.11.26");
    EXPECT_EQ(View().DateList()->selectionMode(), QAbstractItemView::ExtendedSelection);

    // 00:00 closes the day before, so a day with only that record is not listed; a date that is
    // not real is skipped; a date met again after another one is listed again.
    const std::vector<StatRecord> records = {
        At(0, 3, 2, 26), At(1, 3, 2, 26), At(23, 3, 2, 26), At(0, 4, 2, 26), At(5, 31, 2, 26),
        At(6, 5, 2, 26), At(7, 5, 2, 26), At(1, 3, 2, 26),  At(0, 9, 2, 26),
    };
    ASSERT_TRUE(document_->SetStatistics(SchemeSettings(3), records));
    EXPECT_EQ(ListTexts(*View().DateList()),
              (std::vector<std::string>{"03.02.26", "05.02.26", "03.02.26"}));
    EXPECT_EQ(View().Grid()->RowCount(), 9);

    ASSERT_TRUE(document_->SetStatistics(SchemeSettings(3), {}));
    EXPECT_EQ(View().DateList()->count(), 0);
    EXPECT_EQ(View().Grid()->RowCount(), 0);
}

TEST_F(StatWindow, ModesPlaceTheFrameAndCheckTheirCommands) {
    QSignalSpy changed(frame_, &CStatFrame::StateChanged);
    auto expectDates = [&] {
        EXPECT_TRUE(frame_->IsDatesMode());
        EXPECT_TRUE(frame_->IsCommandChecked(cmd::kViewDates));
        EXPECT_FALSE(frame_->IsCommandChecked(cmd::kViewTable));
        EXPECT_TRUE(View().DateList()->isVisible());
        EXPECT_FALSE(View().Grid()->isVisible());
        EXPECT_EQ(frame_->pos(), QPoint(30, 30));
        EXPECT_EQ(frame_->height(), 400);
        // As narrow as the dates allow, and never narrower than 80.
        EXPECT_GE(frame_->width(), 80);
        EXPECT_LT(frame_->width(), 160);
        EXPECT_EQ(frame_->minimumSize(), frame_->maximumSize());
        EXPECT_FALSE(frame_->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(View().DateList()->geometry(), View().rect().adjusted(10, 10, -10, -10));
        EXPECT_EQ(View().palette().color(QPalette::Window), QColor(200, 200, 200));
    };
    expectDates();

    EXPECT_TRUE(frame_->OnCommand(cmd::kViewTable));
    EXPECT_FALSE(frame_->IsDatesMode());
    EXPECT_TRUE(frame_->IsCommandChecked(cmd::kViewTable));
    EXPECT_FALSE(frame_->IsCommandChecked(cmd::kViewDates));
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(frame_->geometry(), QRect(30, 30, 400, 300));
    EXPECT_TRUE(frame_->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(View().Grid()->isVisible());
    EXPECT_FALSE(View().DateList()->isVisible());
    EXPECT_EQ(View().Grid()->geometry(), View().rect());
    EXPECT_EQ(frame_->focusWidget(), &View());

    frame_->resize(700, 500);  // sizable in table mode
    EXPECT_EQ(frame_->size(), QSize(700, 500));
    frame_->showMaximized();
    EXPECT_TRUE(frame_->OnCommand(cmd::kViewDates));
    EXPECT_FALSE(frame_->isMaximized());
    expectDates();
    EXPECT_EQ(frame_->focusWidget(), View().DateList());
    EXPECT_EQ(changed.count(), 2);

    for (int id : {cmd::kViewDates, cmd::kViewTable, cmd::kHourlyStatement, cmd::kDailyStatement,
                   cmd::kContractParams}) {
        EXPECT_TRUE(frame_->HandlesCommand(id)) << id;
        EXPECT_TRUE(frame_->IsCommandEnabled(id)) << id;
    }
    EXPECT_FALSE(frame_->HandlesCommand(57607));
    EXPECT_FALSE(frame_->OnCommand(57607));
    EXPECT_FALSE(frame_->IsCommandEnabled(57607));
}

TEST_F(StatWindow, SelectionMakesHourlyOrDailyStatementsAndNothingWhenItDoesNotRead) {
    QSignalSpy changed(frame_, &CStatFrame::StateChanged);
    EXPECT_EQ(View().OnCreateStatement(), nullptr);  // nothing selected
    EXPECT_TRUE(asked_.empty());

    Select({4});
    EXPECT_GE(changed.count(), 1);
    CRepFrame* hourly = View().OnCreateStatement();
    ASSERT_NE(hourly, nullptr);
    // The selection skips the date dialog and starts at the system dialog.
    EXPECT_EQ(asked_, (std::vector<std::string>{"Выберите систему"}));
    EXPECT_TRUE(hourly->isVisible());
    EXPECT_EQ(area_->activeSubWindow(), hourly);
    EXPECT_EQ(hourly->size(), area_->viewport()->size() * 3 / 4);
    EXPECT_EQ(hourly->Document()->StatementCode(), 48);
    EXPECT_EQ(ReportText(*hourly->Document()->Report(), "DATE1"), "05.11.26");

    Select({2, 9, 20});  // not adjacent: from the first to the last selected
    CRepFrame* daily = View().OnCreateStatement();
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->Document()->StatementCode(), 50);
    EXPECT_EQ(ReportText(*daily->Document()->Report(), "DATE1"), "03.11.26");
    EXPECT_EQ(ReportText(*daily->Document()->Report(), "DATE2"), "21.11.26");
    EXPECT_EQ(StatementWindows().size(), 2u);

    // An edited line that does not read as a date makes nothing, alone or at an end.
    asked_.clear();
    View().DateList()->item(9)->setText("1O.11.26");
    for (const std::vector<int>& rows : {std::vector<int>{9}, {9, 12}, {3, 9}}) {
        Select(rows);
        EXPECT_EQ(View().OnCreateStatement(), nullptr);
    }
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(messages_.shown.empty());

    // Cancel in the system dialog ends the command without a window.
    answer_ = [](QDialog&) { return int(QDialog::Rejected); };
    Select({1});
    EXPECT_EQ(View().OnCreateStatement(), nullptr);
    EXPECT_EQ(StatementWindows().size(), 2u);
}

TEST_F(StatWindow, DoubleClickPostsTheStatementRequest) {
    QListWidget& list = *View().DateList();
    const QRect line = list.visualItemRect(list.item(6));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_TRUE(StatementWindows().empty());  // posted, not yet run
    QCoreApplication::processEvents();
    const auto windows = StatementWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(ReportText(*windows[0]->Document()->Report(), "DATE1"), "07.11.26");
}

TEST_F(StatWindow, RightClickOnASelectionShowsPopup148) {
    QListWidget& list = *View().DateList();
    const QPoint at = list.visualItemRect(list.item(2)).center();
    auto rightClick = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list.viewport(), &event);
    };

    rightClick();  // nothing selected: no menu
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    Select({2, 3});
    std::vector<std::string> items;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName().toStdString(), "menu148");
        for (QAction* a : menu->actions()) {
            items.push_back(a->text().toStdString());
            EXPECT_EQ(a->data().toInt(), cmd::kCreateStatement);
        }
        menu->actions().front()->trigger();
        menu->close();
    });
    rightClick();
    EXPECT_EQ(items, (std::vector<std::string>{"Создать &ведомость"}));
    const auto windows = StatementWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(ReportText(*windows[0]->Document()->Report(), "DATE2"), "04.11.26");
}

TEST_F(StatWindow, MenuStatementsAskTheirDatesAndEndInAWindowThatPrintsAndSaves) {
    // The date dialogs open at the first and the last listed date.
    std::vector<QDate> offered;
    answer_ = [&offered](QDialog& dialog) {
        for (const QDateEdit* edit : dialog.findChildren<QDateEdit*>())
            offered.push_back(edit->date());
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(frame_->OnDailyStatement(), nullptr);
    EXPECT_EQ(offered, (std::vector<QDate>{QDate(2026, 11, 1), QDate(2026, 11, 30)}));

    asked_.clear();
    AnswerDates(QDate(2026, 11, 10), QDate(2026, 11, 10));
    CRepFrame* hourly = frame_->OnHourlyStatement();
    ASSERT_NE(hourly, nullptr);
    EXPECT_EQ(asked_, (std::vector<std::string>{"Создание ведомости", "Выберите систему"}));
    EXPECT_EQ(ReportText(*hourly->Document()->Report(), "DATE1"), "10.11.26");

    asked_.clear();
    AnswerDates(QDate(2026, 11, 1), QDate(2026, 11, 30));
    EXPECT_TRUE(frame_->OnCommand(cmd::kDailyStatement));
    EXPECT_EQ(asked_, (std::vector<std::string>{"Создание ведомости", "Выберите систему"}));
    const auto windows = StatementWindows();
    ASSERT_EQ(windows.size(), 2u);
    CRepFrame* daily = windows.back();
    EXPECT_EQ(ReportText(*daily->Document()->Report(), "DATE2"), "30.11.26");

    QTemporaryDir dir;
    for (CRepFrame* statement : {hourly, daily}) {
        const QString pdf = dir.filePath("statement.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(statement->View()->PrintTo(printer));
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5) == "%PDF-");
        EXPECT_GT(file.size(), 2000);
        file.close();
        QFile::remove(pdf);

        const std::string vst = dir.filePath("statement.vst").toStdString();
        ASSERT_TRUE(statement->Document()->OnSaveDocument(vst));
        CRepFrame* reopened = CreateStatementFrame(store_, messages_, area_.get());
        ASSERT_TRUE(reopened->Document()->OnOpenDocument(vst));
        EXPECT_EQ(reopened->Document()->StatementCode(), statement->Document()->StatementCode());
        EXPECT_EQ(ReportText(*reopened->Document()->Report(), "DATE1"),
                  ReportText(*statement->Document()->Report(), "DATE1"));
        reopened->close();
    }
    EXPECT_TRUE(messages_.shown.empty());
}

// The statement window's own print command writes a PDF when the print dialog is told to print
// to a file, and its preview shows the one page.
TEST_F(StatWindow, StatementWindowPrintsToPdfThroughItsDialogAndPreviewsItsPage) {
    Select({0, 30 - 1});
    CRepFrame* daily = View().OnCreateStatement();
    ASSERT_NE(daily, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("month.pdf");
    int previewPages = -1;
    daily->View()->SetDialogRunner([&](QDialog& dialog) {
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        }
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
            preview->updatePreview();
            previewPages = preview->pageCount();
        }
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(daily->View()->OnCommand(cmd::kFilePrint));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_TRUE(daily->View()->OnCommand(cmd::kFilePrintPreview));
    EXPECT_EQ(previewPages, 1);
}

TEST_F(StatWindow, StatementErrorsShowTheirMessageAndLeaveNoWindow) {
    AnswerDates(QDate(2026, 10, 1), QDate(2026, 12, 1));  // more than 31 days
    EXPECT_EQ(frame_->OnDailyStatement(), nullptr);
    AnswerDates(QDate(2025, 1, 1), QDate(2025, 1, 1));  // no statistics for the day
    EXPECT_EQ(frame_->OnHourlyStatement(), nullptr);
    answer_ = [](QDialog&) { return int(QDialog::Rejected); };
    EXPECT_EQ(frame_->OnHourlyStatement(), nullptr);  // the date dialog cancelled
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(StatementWindows().empty());
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[0].text, kMsgRangeOver31Days);
    EXPECT_EQ(messages_.shown[1].text, kMsgNoStatistics);
    EXPECT_EQ(messages_.shown[1].icon, MsgIcon::Error);
}

}  // namespace
}  // namespace teplix::testing
