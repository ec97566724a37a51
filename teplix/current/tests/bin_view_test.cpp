// The current-values window: template by scheme loaded once, values refilled by every record,
// messages 137 and 140, background colour, arrow keys and printing as one page.
#include "teplix/current/ui/bin_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>

#include "record_test_util.h"
#include "teplix/report/ui/rep_view.h"

namespace teplix {
namespace {

std::string LabelText(CReport& report, const std::string& name) {
    for (const auto& object : report.Objects()) {
        if (CRepObject* found = object->FindByName(name)) {
            std::string text;
            found->GetText(text);
            return text;
        }
    }
    return "(no label " + name + ")";
}

class BinViewTest : public testing::Test {
  protected:
    void SetUp() override {
        area_.resize(900, 700);
        area_.show();
        ASSERT_TRUE(QDir(dir_.path()).mkpath("reports"));
        for (const char* file : {"Current5.rpt", "Current6.rpt"})
            ASSERT_TRUE(QFile::copy(TG_SOURCE_DIR "/teplix/reports/" + QString(file),
                                    dir_.filePath("reports/") + file));
    }

    // A frame over a document whose program folder holds only the pages of schemes 5 and 6.
    CBinFrame* NewFrame() {
        document_ = std::make_shared<CBinDoc>(messages_, dir_.path().toStdString() + "/");
        frame_ = new CBinFrame(document_, messages_);
        area_.addSubWindow(frame_);
        frame_->resize(400, 300);
        return frame_;
    }

    static CurrentRecord Record(std::uint8_t scheme, std::uint32_t serial) {
        CurrentRecord r = test::RecordWithScheme(scheme);
        r.SetU32(CurrentRecord::kSerialNumber, serial);
        return r;
    }

    QTemporaryDir dir_;
    RecordingMessages messages_;
    std::shared_ptr<CBinDoc> document_;
    QMdiArea area_;  // owns the frames, as in the main window
    CBinFrame* frame_ = nullptr;
};

TEST_F(BinViewTest, TheFirstRecordChoosesThePageAndCyclicReadingRefillsIt) {
    CBinFrame* frame = NewFrame();
    CBinView* view = frame->View();
    EXPECT_FALSE(view->TemplateLoaded());
    ASSERT_TRUE(frame->SetRecord(Record(5, 4711)));
    EXPECT_TRUE(view->TemplateLoaded());
    EXPECT_EQ(LabelText(view->Report(), "DEVNUM"), "4711");
    const std::size_t objects = view->Report().Objects().size();

    // The page is never read again: neither a changed file nor another scheme changes it.
    ASSERT_TRUE(QFile::remove(dir_.filePath("reports/Current5.rpt")));
    EXPECT_TRUE(frame->SetRecord(Record(6, 4712)));
    EXPECT_EQ(LabelText(view->Report(), "DEVNUM"), "4712");
    EXPECT_EQ(view->Report().Objects().size(), objects);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(document_->Record().SerialNumber(), 4712u);
}

TEST_F(BinViewTest, ARecordWithoutAPageClosesTheWindowWithItsMessage) {
    const std::string missing = dir_.path().toStdString() + "/reports/Current7.rpt";
    struct Case {
        const char* what;
        CurrentRecord record;
        std::string message;
    };
    const Case cases[] = {
        {"scheme 0", Record(0, 1), "Схема не поддерживается!"},
        {"scheme 16", Record(16, 1), "Схема не поддерживается!"},
        {"page not delivered", Record(7, 1), "Ошибка загрузки файла отчета.\n" + missing},
        {"scheme 3 variant 2", test::RecordWithScheme(3, 2), "Ошибка загрузки файла отчета."},
    };
    for (const Case& k : cases) {
        messages_.shown.clear();
        CBinFrame* frame = NewFrame();
        frame->show();
        EXPECT_FALSE(frame->SetRecord(k.record)) << k.what;
        EXPECT_FALSE(frame->isVisible()) << k.what;
        EXPECT_FALSE(frame->View()->TemplateLoaded()) << k.what;
        ASSERT_EQ(messages_.shown.size(), 1u) << k.what;
        EXPECT_EQ(messages_.shown[0].text, k.message) << k.what;
        EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Error) << k.what;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BinViewTest, OpeningACurFileShowsItsPage) {
    const QString path = dir_.filePath("now.cur");
    ASSERT_TRUE(SaveRecordFile(RecordFileKind::Current, path, Record(6, 99)));
    CBinFrame* frame = NewFrame();
    ASSERT_TRUE(frame->OpenDocument(path));
    EXPECT_EQ(frame->windowTitle(), "now.cur");
    EXPECT_EQ(LabelText(frame->View()->Report(), "DEVNUM"), "99");
}

TEST_F(BinViewTest, PaintsTheTemplatesBackgroundAndScrollsByArrowKeys) {
    CBinFrame* frame = NewFrame();
    ASSERT_TRUE(frame->SetRecord(Record(5, 1)));
    frame->show();
    CBinView* view = frame->View();
    const QImage shot = view->viewport()->grab().toImage();
    const RepColor bk = view->Report().BackgroundColor();
    ASSERT_NE(bk, kRepWhite);
    // The page leaves its left margin unpainted.
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(bk & 0xFF, (bk >> 8) & 0xFF, (bk >> 16) & 0xFF));

    QScrollBar* across = view->horizontalScrollBar();
    QScrollBar* down = view->verticalScrollBar();
    ASSERT_GT(across->maximum(), 20);
    ASSERT_GT(down->maximum(), 20);
    const std::pair<Qt::Key, QPoint> keys[] = {
        {Qt::Key_Down, {0, 10}}, {Qt::Key_Down, {0, 20}}, {Qt::Key_Right, {10, 20}},
        {Qt::Key_Up, {10, 10}},  {Qt::Key_Left, {0, 10}}, {Qt::Key_Left, {0, 10}},
    };
    for (const auto& [key, expected] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        EXPECT_EQ(QPoint(across->value(), down->value()), expected) << key;
    }
}

TEST_F(BinViewTest, PrintsAndPreviewsAsOnePageAtFullSize) {
    CBinFrame* frame = NewFrame();
    ASSERT_TRUE(frame->SetRecord(Record(5, 1)));
    CBinView* view = frame->View();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath("page.pdf"));
    view->OnFilePrintDirect(&printer);
    EXPECT_GT(QFileInfo(dir_.filePath("page.pdf")).size(), 1000);
    EXPECT_FALSE(view->Report().Printing());
    EXPECT_EQ(view->Report().Zoom(), 100);

    int pages = -1;
    view->SetDialogRunner([&pages](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        if (!preview) return QDialog::Rejected;
        preview->updatePreview();
        pages = preview->pageCount();
        return QDialog::Accepted;
    });
    EXPECT_TRUE(view->OnCommand(cmd::kFilePrintPreview));
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(view->OnCommand(cmd::kZoom));  // the page has no zoom
    EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
}  // namespace teplix
