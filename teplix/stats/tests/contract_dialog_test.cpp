// Dialog 155 and command 32838: enabling, checks, OK and Cancel, and the values reaching the
// daily statement's estimate.
#include "teplix/stats/ui/contract_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "teplix/stats/tests/stat_window_fixture.h"

namespace teplix::testing {
namespace {

class ContractDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApplication(); }
    RecordingMessages messages_;
};

TEST_F(ContractDialogTest, OpensWithTheParametersAndEnablesByTheTwoBoxes) {
    ContractParams params;
    params.seasonLength = 180;
    params.airTemperature = -26.5f;
    CContractDialog dialog(params, messages_);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Параметры расчёта потреблённого тепла");
    EXPECT_EQ(dialog.SeasonLength()->text().toStdString(), "180");
    EXPECT_EQ(dialog.AirTemperature()->text().toStdString(), "-26.5");
    EXPECT_EQ(dialog.PipeLosses()->text().toStdString(), "0");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edit1045"), dialog.SeasonLength());
    EXPECT_EQ(dialog.findChild<QCheckBox*>("check1034"), dialog.IdleOver15Days());

    const std::vector<QWidget*> season = {dialog.IdleOver15Days(), dialog.PipeLosses(),
                                          dialog.SeasonLength(), dialog.SeasonDays(),
                                          dialog.NormativeLeak()};
    const std::vector<QWidget*> idle = {dialog.AirTemperature(), dialog.HotWaterLoad(),
                                        dialog.HeatingLoad()};
    struct Case {
        bool season, idle;
    };
    for (const Case c :
         {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        dialog.HeatingSeason()->setChecked(c.season);
        dialog.IdleOver15Days()->setChecked(c.idle);
        for (QWidget* w : season)
            EXPECT_EQ(w->isEnabled(), c.season) << w->objectName().toStdString();
        for (QWidget* w : idle)
            EXPECT_EQ(w->isEnabled(), c.season && c.idle) << w->objectName().toStdString();
    }
}

TEST_F(ContractDialogTest, RefusesBadValuesAndKeepsTheDialogOpen) {
    struct Case {
        const char* seasonLength;
        const char* leak;
        bool accepted;
        const char* message;
        const char* seasonDays = "0";
    };
    const char* kDaysRange = "Введите целое число от 0 до 366.";
    for (const Case c :
         {Case{"0", "0", false, "Введите целое число от 1 до 360."},
          Case{"361", "0", false, "Введите целое число от 1 до 360."},
          Case{"2x", "0", false, "Введите целое число от 1 до 360."}, Case{"1", "0", true, nullptr},
          Case{"360", "12,5", true, nullptr}, Case{"213", "1e", false, "Введите число."},
          Case{"213", "0", false, kDaysRange, "-5"}, Case{"213", "0", false, kDaysRange, "367"},
          Case{"213", "0", false, kDaysRange, "3.5"}, Case{"213", "0", true, nullptr, "366"}}) {
        messages_.shown.clear();
        ContractParams params;
        CContractDialog dialog(params, messages_);
        dialog.HeatingSeason()->setChecked(true);
        dialog.SeasonLength()->setText(c.seasonLength);
        dialog.SeasonDays()->setText(c.seasonDays);
        dialog.NormativeLeak()->setText(c.leak);
        dialog.accept();
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected)
            << c.seasonLength << " " << c.seasonDays;
        if (c.message) {
            ASSERT_EQ(messages_.shown.size(), 1u);
            EXPECT_EQ(messages_.shown[0].text, c.message);
            EXPECT_EQ(dialog.Params().seasonLength, 213);  // nothing taken
            EXPECT_EQ(dialog.Params().seasonDaysInPeriod, 0);
        } else {
            EXPECT_TRUE(messages_.shown.empty());
            EXPECT_EQ(dialog.Params().seasonLength, std::atoi(c.seasonLength));
            EXPECT_EQ(dialog.Params().seasonDaysInPeriod, std::atoi(c.seasonDays));
        }
    }
}

// Command 32838 through the real modal loop: OK stores every value, Cancel keeps them.
TEST_F(ContractDialogTest, OkStoresAndCancelKeeps) {
    ContractParams params;
    auto answerWhenOpen = [](std::function<void(CContractDialog&)> answer) {
        QTimer::singleShot(0, [answer] {
            auto* dialog = qobject_cast<CContractDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(*dialog);
        });
    };
    answerWhenOpen([](CContractDialog& d) {
        for (QCheckBox* box : {d.HeatingSeason(), d.IdleOver15Days()})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        d.PipeLosses()->setText("100");
        d.SeasonLength()->setText("200");
        d.SeasonDays()->setText("30");
        d.AirTemperature()->setText("-26");
        d.HotWaterLoad()->setText("0.1");
        d.HeatingLoad()->setText("0,5");
        d.NormativeLeak()->setText("7");
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(EditContractParams(params, messages_));
    EXPECT_TRUE(params.heatingSeason);
    EXPECT_TRUE(params.idleOver15Days);
    EXPECT_FLOAT_EQ(params.annualPipeLosses, 100);
    EXPECT_EQ(params.seasonLength, 200);
    EXPECT_EQ(params.seasonDaysInPeriod, 30);
    EXPECT_FLOAT_EQ(params.airTemperature, -26);
    EXPECT_FLOAT_EQ(params.hotWaterLoad, 0.1f);
    EXPECT_FLOAT_EQ(params.heatingLoad, 0.5f);
    EXPECT_FLOAT_EQ(params.normativeLeak, 7);

    answerWhenOpen([](CContractDialog& d) {
        d.SeasonLength()->setText("5");
        d.reject();
    });
    EXPECT_FALSE(EditContractParams(params, messages_));
    EXPECT_EQ(params.seasonLength, 200);
}

using ContractCommand = StatWindowTest;

TEST_F(ContractCommand, ParametersReachTheNextDailyStatement) {
    Select({0, 29});
    CRepFrame* before = View().OnCreateStatement();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(ReportText(*before->Document()->Report(), "Q1tb"), "");  // season off: not set
    EXPECT_NE(ReportText(*before->Document()->Report(), "Q1sum"), "");

    answer_ = [](QDialog& dialog) {
        auto& d = static_cast<CContractDialog&>(dialog);
        d.HeatingSeason()->setChecked(true);
        d.PipeLosses()->setText("100");
        d.SeasonDays()->setText("30");
        d.accept();
        return d.result();
    };
    EXPECT_TRUE(frame_->IsCommandEnabled(cmd::kContractParams));
    EXPECT_TRUE(frame_->OnCommand(cmd::kContractParams));
    EXPECT_EQ(asked_.back(), "Параметры расчёта потреблённого тепла");
    EXPECT_TRUE(store_.contract.heatingSeason);
    EXPECT_EQ(store_.contract.seasonLength, 213);

    answer_ = nullptr;
    CRepFrame* after = View().OnCreateStatement();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(ReportText(*after->Document()->Report(), "Q1tb"), "14.085");  // 30 * 100 / 213
}

}  // namespace
}  // namespace teplix::testing
