// Dialogs 138, 139 and 144 of the statement command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QRadioButton>

#include "teplix/stats/ui/date_dialog.h"
#include "teplix/stats/ui/system_dialog.h"

namespace teplix {
namespace {

class StatementDialogs : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (QApplication::instance()) return;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "teplix_stats_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    static inline QApplication* app_ = nullptr;
};

TEST_F(StatementDialogs, SystemDialogStartsAtSystemIAndWeightedAndOffersWhatTheSchemeHas) {
    struct Case {
        int dialogScheme;
        bool two, g;
    };
    for (const Case c : {Case{4, true, true}, Case{13, false, true}, Case{1, true, false},
                         Case{2, false, false}, Case{20, false, false}}) {
        CSystemDialog dialog(c.dialogScheme);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Выберите систему");
        EXPECT_TRUE(dialog.SystemButton(StatementSystem::I)->isEnabled());
        EXPECT_EQ(dialog.SystemButton(StatementSystem::II)->isEnabled(), c.two) << c.dialogScheme;
        EXPECT_EQ(dialog.SystemButton(StatementSystem::G)->isEnabled(), c.g) << c.dialogScheme;
        const SystemChoice choice = dialog.Choice();
        EXPECT_EQ(choice.system, StatementSystem::I);
        EXPECT_EQ(choice.type, TemperatureType::Weighted);
    }
    CSystemDialog dialog(15);
    dialog.SystemButton(StatementSystem::G)->setChecked(true);
    dialog.TypeButton(TemperatureType::Plain)->setChecked(true);
    EXPECT_EQ(dialog.Choice().system, StatementSystem::G);
    EXPECT_EQ(dialog.Choice().type, TemperatureType::Plain);
    EXPECT_TRUE(dialog.SystemButton(StatementSystem::I)->isEnabled());
    EXPECT_FALSE(dialog.SystemButton(StatementSystem::I)->isChecked());
}

TEST_F(StatementDialogs, DateDialogsGiveTheirDatesAsMidnight) {
    CDateDialog one(false, {2024, 3, 5, 0, 0, 0}, {2024, 3, 5, 0, 0, 0});
    EXPECT_EQ(one.windowTitle().toStdString(), "Создание ведомости");
    EXPECT_EQ(one.First(), (DateTime{2024, 3, 5, 0, 0, 0}));
    EXPECT_EQ(one.Last(), one.First());
    CDateDialog two(true, {2024, 3, 1, 0, 0, 0}, {2024, 3, 31, 0, 0, 0});
    const auto edits = two.findChildren<QDateEdit*>();
    ASSERT_EQ(edits.size(), 2);
    edits[1]->setDate(QDate(2024, 3, 10));
    EXPECT_EQ(two.First(), (DateTime{2024, 3, 1, 0, 0, 0}));
    EXPECT_EQ(two.Last(), (DateTime{2024, 3, 10, 0, 0, 0}));
    EXPECT_EQ(edits[0]->displayFormat().toStdString(), "dd.MM.yy");
}

TEST_F(StatementDialogs, DateDialogsReadTwoDigitYearsAsTheRecordsDo) {
    // The edit shows two-digit years and keeps the century of its start when a year is typed:
    // "98" typed over 2024 holds 2098. What the user sees reads as the records read it.
    CDateDialog dialog(true, {2024, 3, 1, 0, 0, 0}, {1999, 3, 1, 0, 0, 0});
    const auto edits = dialog.findChildren<QDateEdit*>();
    ASSERT_EQ(edits.size(), 2);
    struct Case {
        QDate held;
        DateTime read;
    };
    for (const Case& c : {Case{QDate(2098, 5, 1), {1998, 5, 1, 0, 0, 0}},
                          Case{QDate(1924, 5, 1), {2024, 5, 1, 0, 0, 0}},
                          Case{QDate(2038, 12, 31), {2038, 12, 31, 0, 0, 0}},
                          Case{QDate(2039, 1, 1), {1939, 1, 1, 0, 0, 0}},
                          Case{QDate(2000, 2, 29), {2000, 2, 29, 0, 0, 0}}}) {
        edits[0]->setDate(c.held);
        edits[1]->setDate(c.held);
        EXPECT_EQ(dialog.First(), c.read) << c.held.toString().toStdString();
        EXPECT_EQ(dialog.Last(), c.read) << c.held.toString().toStdString();
    }
}

}  // namespace
}  // namespace teplix
