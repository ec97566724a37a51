#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdlib>

#include "teplix/report/rep_label.h"
#include "teplix/report/ui/rep_frame.h"
#include "teplix/report/ui/rep_view.h"
#include "teplix/report/ui/subscriber_dialog.h"
#include "teplix/report/ui/system_name_dialog.h"
#include "teplix/report/ui/zoom_dialog.h"

namespace teplix {
namespace {

struct Settings final : StatementSettings {
    std::string folder;
    int abon485 = 0, address = 42;
    std::int32_t abonNum = 7;
    std::string ProgramFolder() const override { return folder; }
    int Tnarabotki() const override { return 0; }
    int VidP1P2() const override { return 0; }
    int Abon485() const override { return abon485; }
    void SetAbon485(int v) override { abon485 = v; }
    std::int32_t AbonNum() const override { return abonNum; }
    void SetAbonNum(std::int32_t v) override { abonNum = v; }
    int NetworkAddress() const override { return address; }
};

class StatementView : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkdir("reports1");
        ASSERT_TRUE(
            QFile::copy(QString(TG_SOURCE_DIR) + "/teplix/report/tests/data/sample_statement.rpt",
                        dir_.filePath("reports1/rep5D.rpt")));
        settings_.folder = dir_.path().toStdString() + "/";
        view_ = new CRepView(&doc_);
        frame_ = new CRepFrame(view_);
        area_.addSubWindow(frame_);
        area_.resize(500, 400);
        area_.show();
        frame_->resize(420, 320);
        ASSERT_TRUE(doc_.LoadTemplateByCode(81));
    }

    std::string LabelText(const std::string& name) {
        for (const auto& object : view_->Report().Objects())
            if (object->Name() == name) return static_cast<CRepLabel&>(*object).Text();
        return "<none>";
    }

    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view_, &press);
    }

    QTemporaryDir dir_;
    Settings settings_;
    RecordingMessages messages_;
    CRepDoc doc_{settings_, messages_};
    QMdiArea area_;
    CRepView* view_ = nullptr;
    CRepFrame* frame_ = nullptr;
};

TEST_F(StatementView, ScrollSizesFollowThePageAndTheZoom) {
    const int dpi = view_->viewport()->logicalDpiX();
    const RepPoint page = view_->Report().GetPageSize(dpi, view_->viewport()->logicalDpiY());
    EXPECT_EQ(view_->horizontalScrollBar()->maximum(), page.x - view_->viewport()->width());
    EXPECT_EQ(view_->verticalScrollBar()->maximum(), page.y - view_->viewport()->height());

    // Zoom: 201 keeps the dialog open with a message, 50 is accepted.
    view_->SetDialogRunner([this](QDialog& d) {
        auto& zoom = dynamic_cast<ZoomDialog&>(d);
        EXPECT_EQ(zoom.windowTitle(), "Установка масштаба");
        EXPECT_EQ(zoom.Edit()->text(), "100");
        EXPECT_EQ(zoom.Edit()->selectedText(), "100");
        zoom.Edit()->setText("201");
        zoom.accept();
        EXPECT_NE(zoom.result(), QDialog::Accepted);
        EXPECT_EQ(messages_.shown.size(), 1u);
        zoom.Edit()->setText("50");
        zoom.accept();
        return zoom.result();
    });
    view_->OnCommand(cmd::kZoom);
    EXPECT_EQ(view_->Report().Zoom(), 50);
    const RepPoint half = view_->Report().GetPageSize(dpi, view_->viewport()->logicalDpiY());
    EXPECT_EQ(view_->verticalScrollBar()->maximum(),
              std::max(0, half.y - view_->viewport()->height()));

    view_->SetDialogRunner([](QDialog& d) {
        dynamic_cast<ZoomDialog&>(d).Edit()->setText("200");
        return int(QDialog::Rejected);
    });
    view_->OnZoom();
    EXPECT_EQ(view_->Report().Zoom(), 50);  // Cancel keeps the old zoom
    EXPECT_EQ(messages_.shown.size(), 1u);
}

TEST_F(StatementView, ArrowKeysScrollByTenPixelsInsideTheRange) {
    QScrollBar* across = view_->horizontalScrollBar();
    QScrollBar* down = view_->verticalScrollBar();
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(down->value(), 0);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(across->value(), 10);
    EXPECT_EQ(down->value(), 20);
    Key(Qt::Key_Up);
    EXPECT_EQ(down->value(), 10);
    down->setValue(down->maximum());
    Key(Qt::Key_Down);
    EXPECT_EQ(down->value(), down->maximum());

    // What is painted follows the scroll position: the title is dark at the top only.
    auto darkPixels = [this] {
        const QImage image = view_->viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    down->setValue(0);
    across->setValue(0);
    EXPECT_GT(darkPixels(), 100);

    // Scrolled by 40 pixels, the window shows the same page 40 pixels higher.
    const QImage top = view_->viewport()->grab().toImage();
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    ASSERT_EQ(down->value(), 40);
    const QImage scrolled = view_->viewport()->grab().toImage();
    if (const char* keep = std::getenv("TEPLIX_KEEP_GRABS"))
        scrolled.save(QString(keep) + "/view_scrolled.png");
    int differing = 0;
    for (int y = 0; y + 40 < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x)
            differing += top.pixel(x, y + 40) != scrolled.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(StatementView, ContextMenuAndDocumentCommands) {
    const auto menu = view_->CreateContextMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "&Номер абонента");
    EXPECT_EQ(actions[0]->data().toInt(), 32799);
    EXPECT_EQ(actions[1]->text(), "Наименование &системы");
    EXPECT_EQ(actions[1]->data().toInt(), 32802);
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), "&Масштаб");
    EXPECT_EQ(actions[3]->data().toInt(), 32795);
    // The status bar explains each command while the pointer rests on it.
    EXPECT_EQ(actions[0]->statusTip(), "Ввод номера абонента");
    EXPECT_EQ(actions[1]->statusTip(), "Выбор названия системы");
    EXPECT_EQ(actions[3]->statusTip(), "Изменение масштаба ведомости");

    view_->SetDialogRunner([](QDialog& d) {
        auto& dialog = dynamic_cast<SystemNameDialog&>(d);
        EXPECT_EQ(dialog.Combo()->currentText(), "");
        EXPECT_EQ(dialog.Combo()->count(), 4);
        dialog.Combo()->setCurrentIndex(2);
        return int(QDialog::Accepted);
    });
    actions[1]->trigger();
    EXPECT_EQ(LabelText("SYSTEM"), "Г.В.С.");

    // Subscriber number: 123456789 is refused, then ticking the box takes the network address.
    view_->SetDialogRunner([this](QDialog& d) {
        auto& dialog = dynamic_cast<SubscriberDialog&>(d);
        EXPECT_EQ(dialog.Edit()->text(), "7");
        EXPECT_FALSE(dialog.EqualsAddress()->isChecked());
        EXPECT_TRUE(dialog.Edit()->isEnabled());
        dialog.Edit()->setText("123456789");
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(messages_.shown.size(), 1u);
        dialog.EqualsAddress()->click();
        EXPECT_EQ(dialog.Edit()->text(), "42");
        EXPECT_FALSE(dialog.Edit()->isEnabled());
        dialog.accept();
        return dialog.result();
    });
    actions[0]->trigger();
    EXPECT_EQ(settings_.abon485, 1);
    EXPECT_EQ(settings_.abonNum, 42);
    EXPECT_EQ(LabelText("ABONNUM"), "42");

    // With the box cleared the typed number counts; Cancel changes nothing but the address rule.
    settings_.address = 43;
    view_->SetDialogRunner([](QDialog& d) {
        auto& dialog = dynamic_cast<SubscriberDialog&>(d);
        EXPECT_EQ(dialog.Edit()->text(), "43");  // ABON_485 put the current address in first
        EXPECT_TRUE(dialog.EqualsAddress()->isChecked());
        dialog.EqualsAddress()->click();
        EXPECT_TRUE(dialog.Edit()->isEnabled());
        dialog.Edit()->setText("99999999");
        dialog.accept();
        return dialog.result();
    });
    view_->OnSubscriberNumber();
    EXPECT_EQ(settings_.abon485, 0);
    EXPECT_EQ(LabelText("ABONNUM"), "99999999");
    view_->SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    view_->OnSystemName();
    EXPECT_EQ(LabelText("SYSTEM"), "Г.В.С.");
}

TEST_F(StatementView, PrintsOnePageToPdfAndRestoresTheZoom) {
    view_->Report().SetZoom(150);
    const QString path = dir_.filePath("printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    view_->OnFilePrintDirect(&printer);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(view_->Report().Zoom(), 150);
    EXPECT_FALSE(view_->Report().Printing());
    EXPECT_TRUE(messages_.shown.empty());

    // The print dialog's choice is used; the preview runs through the same steps.
    const QString viaDialog = dir_.filePath("dialog.pdf");
    view_->SetDialogRunner([&viaDialog](QDialog& d) {
        auto* printDialog = dynamic_cast<QPrintDialog*>(&d);
        if (!printDialog) return int(QDialog::Rejected);
        printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        printDialog->printer()->setOutputFileName(viaDialog);
        return int(QDialog::Accepted);
    });
    view_->OnCommand(cmd::kFilePrint);
    EXPECT_TRUE(QFile::exists(viaDialog));

    int pages = -1;
    view_->SetDialogRunner([&pages](QDialog& d) {
        auto* widget = d.findChild<QPrintPreviewWidget*>();
        if (!widget) return int(QDialog::Rejected);
        widget->updatePreview();
        pages = widget->pageCount();
        return int(QDialog::Rejected);
    });
    view_->OnCommand(cmd::kFilePrintPreview);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(view_->Report().Zoom(), 150);
    EXPECT_FALSE(view_->Report().Printing());
    EXPECT_FALSE(view_->OnCommand(12345));
}

TEST_F(StatementView, ShowFrameActivatesTheChildWindow) {
    EXPECT_FALSE(frame_->isVisible());
    doc_.ShowFrame();
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(area_.activeSubWindow(), frame_);
    EXPECT_EQ(doc_.Report(), &view_->Report());
}

TEST_F(StatementView, StatementFrameOwnsItsDocument) {
    QMdiArea area;
    area.show();
    CRepFrame* frame = CreateStatementFrame(settings_, messages_, &area);
    ASSERT_NE(frame->Document(), nullptr);
    EXPECT_EQ(frame->Document()->Report(), &frame->View()->Report());
    EXPECT_FALSE(frame->isVisible());
    ASSERT_TRUE(frame->Document()->LoadTemplateByCode(81));
    frame->Document()->SetVariable("ABONNUM", "5");
    frame->Document()->ShowFrame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(area.activeSubWindow(), frame);
    frame->close();  // deletes view, document and frame; sanitizers watch the order
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

}  // namespace
}  // namespace teplix
