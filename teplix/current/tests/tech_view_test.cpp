// The technical-information window: layouts A to E drawn row by row through the drawing
// context, scroll sizes from the layout's page, and the window closing on an unknown scheme.
#include "teplix/current/ui/tech_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>

#include "record_test_util.h"
#include "teplix/report/recording_device.h"

namespace teplix {
namespace {

// Report units to pixels at 96 pixels per inch, as the drawing context converts them.
int Px(int units) {
    return units * 10 * 96 / 2540;
}

RepRect Px(const TechRect& r) {
    return {Px(r.left), Px(r.top), Px(r.right), Px(r.bottom)};
}

CurrentRecord Configured(std::uint8_t scheme, std::uint8_t variant = 0) {
    CurrentRecord r = test::RecordWithScheme(scheme, variant);
    r.SetU32(CurrentRecord::kSerialNumber, 31337);
    r.SetU8(CurrentRecord::kSizeCode1, 4);
    r.SetU8(CurrentRecord::kGminPercent, 2);
    r.SetU8(CurrentRecord::kInputFlags, 0x01);  // channel 3 frequency, channel 4 pulse
    r.SetU8(CurrentRecord::kGmaxMantissa3, 50);
    r.SetU8(CurrentRecord::kGmaxExponent3, 2);
    r.SetU8(CurrentRecord::kPulseMantissa3 + 1, 25);
    r.SetU8(CurrentRecord::kPulseExponent3 + 1, 1);
    return r;
}

class TechViewTest : public testing::Test {
  protected:
    TechViewTest() {
        area_.resize(900, 700);
        area_.show();
    }

    CTechFrame* NewFrame() {
        document_ = std::make_shared<CTechDoc>(messages_);
        frame_ = new CTechFrame(document_, messages_);
        area_.addSubWindow(frame_);
        return frame_;
    }

    RecordingMessages messages_;
    std::shared_ptr<CTechDoc> document_;
    QMdiArea area_;  // owns the frames, as in the main window
    CTechFrame* frame_ = nullptr;
};

// Each row: the label right-aligned, the value left-aligned, then the sunken frame in the
// shadow and light colours; all in 10-point Courier New on a transparent background.
TEST_F(TechViewTest, LayoutsDrawTheirRowsThroughTheDrawingContext) {
    struct Case {
        const char* what;
        CurrentRecord record;
        CTechLayout::Kind kind;
        std::vector<std::string> firstLabels;
        std::string lastLabel;
    };
    const Case cases[] = {
        {"A",
         Configured(1),
         CTechLayout::Kind::A,
         {"Схема", "Номер", "Версия", "D1, мм"},
         "Вес4, м^3/имп"},
        {"A without channel 4", Configured(8), CTechLayout::Kind::A, {"Схема"}, "G3min, м^3"},
        {"B", Configured(12), CTechLayout::Kind::B, {"Схема"}, "G3min, м^3"},
        {"C", Configured(3, 1), CTechLayout::Kind::C, {"Схема"}, "G2min, м^3"},
        {"C, variant 2", Configured(14, 2), CTechLayout::Kind::C, {"Схема"}, "G1min, м^3"},
        {"D", Configured(5), CTechLayout::Kind::D, {"Схема"}, "G2min, м^3"},
        {"E", Configured(6), CTechLayout::Kind::E, {"Схема"}, "G2min, м^3"},
    };
    for (const Case& k : cases) {
        CTechFrame* frame = NewFrame();
        ASSERT_TRUE(frame->SetRecord(k.record)) << k.what;
        CTechView* view = frame->View();
        ASSERT_TRUE(view->Layout()) << k.what;
        EXPECT_EQ(view->Layout()->GetKind(), k.kind) << k.what;

        RecordingDevice device(96, 96);
        view->DrawOn(device);
        const std::vector<TechRow> rows = view->Layout()->Rows();
        ASSERT_EQ(device.ops.size(), rows.size() * 6) << k.what;
        const RepColor shadow = RepRgb(view->palette().color(QPalette::Dark).red(),
                                       view->palette().color(QPalette::Dark).green(),
                                       view->palette().color(QPalette::Dark).blue());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RecordedOp* op = &device.ops[6 * i];
            EXPECT_EQ(op[0].kind, RecordedOp::Kind::Text);
            EXPECT_EQ(op[0].text, rows[i].label);
            EXPECT_EQ(op[0].rect, Px(rows[i].LabelRect()));
            EXPECT_EQ(op[0].flags, 0x26u);
            EXPECT_EQ(op[1].text, rows[i].value);
            EXPECT_EQ(op[1].rect, Px(rows[i].ValueRect()));
            EXPECT_EQ(op[1].flags, 0x24u);
            for (int t = 0; t < 2; ++t) {
                ASSERT_TRUE(op[t].font);
                EXPECT_EQ(op[t].font->faceName, "Courier New");
                EXPECT_EQ(op[t].font->height, -13);  // 10 points at 96 pixels per inch
                EXPECT_TRUE(op[t].transparent);
            }
            // The sunken outline: top and left edges in the shadow colour, then the others.
            const RepRect frameRect = Px(rows[i].FrameRect());
            EXPECT_EQ(op[2].kind, RecordedOp::Kind::Fill);
            EXPECT_EQ(op[2].rect.left, frameRect.left);
            EXPECT_EQ(op[2].rect.top, frameRect.top);
            EXPECT_EQ(op[2].color, shadow);
            EXPECT_EQ(op[3].color, shadow);
            EXPECT_NE(op[4].color, shadow);
            EXPECT_EQ(op[5].rect.bottom, frameRect.bottom);
        }
        for (std::size_t i = 0; i < k.firstLabels.size(); ++i)
            EXPECT_EQ(rows[i].label, k.firstLabels[i]) << k.what;
        EXPECT_EQ(rows.back().label, k.lastLabel) << k.what;
        EXPECT_TRUE(messages_.shown.empty()) << k.what;
    }
}

TEST_F(TechViewTest, ScrollSizesFollowTheLayoutsPage) {
    CTechFrame* frame = NewFrame();
    frame->show();
    CTechView* view = frame->View();
    EXPECT_EQ(frame->width(), 280);
    frame->resize(280, 200);  // shorter than every layout
    const QSize area = view->viewport()->size();
    // Without a layout the page is 100 by 100 pixels.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), std::max(0, 100 - area.height()));
    struct Case {
        std::uint8_t scheme;
        int height;
    };
    for (const Case& k : {Case{1, 1100}, Case{2, 900}, Case{3, 620}, Case{6, 600}}) {
        ASSERT_TRUE(frame->SetRecord(Configured(k.scheme)));
        EXPECT_EQ(view->verticalScrollBar()->maximum(), Px(k.height) - view->viewport()->height())
            << int{k.scheme};
        EXPECT_EQ(view->horizontalScrollBar()->maximum(),
                  std::max(0, Px(640) - view->viewport()->width()))
            << int{k.scheme};
    }
}

TEST_F(TechViewTest, AnUnknownSchemeClosesTheWindowAfterMessage137) {
    QTemporaryDir dir;
    const QString path = dir.filePath("info.tin");
    ASSERT_TRUE(SaveRecordFile(RecordFileKind::TechInfo, path, Configured(16)));
    CTechFrame* frame = NewFrame();
    frame->show();
    // The file itself opens; the window cannot show it and closes once the message is answered.
    EXPECT_TRUE(frame->OpenDocument(path));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Схема не поддерживается!");
    EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Error);
    EXPECT_FALSE(frame->View()->Layout());
    QPointer<CTechFrame> alive(frame);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(TechViewTest, ASavedAndReopenedFileDrawsTheSameTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("info.tin");
    CTechFrame* frame = NewFrame();
    ASSERT_TRUE(frame->SetRecord(Configured(1)));
    ASSERT_TRUE(frame->SaveDocument(path));
    RecordingDevice first(96, 96);
    frame->View()->DrawOn(first);

    CTechFrame* reopened = NewFrame();
    ASSERT_TRUE(reopened->OpenDocument(path));
    RecordingDevice second(96, 96);
    reopened->View()->DrawOn(second);
    ASSERT_EQ(first.ops.size(), second.ops.size());
    for (std::size_t i = 0; i < first.ops.size(); ++i) {
        EXPECT_EQ(first.ops[i].text, second.ops[i].text);
        EXPECT_EQ(first.ops[i].rect, second.ops[i].rect);
    }
}

}  // namespace
}  // namespace teplix
