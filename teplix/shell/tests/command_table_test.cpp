#include "teplix/shell/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace teplix {
namespace {

using namespace cmd_id;

// The states the rules distinguish.
FrameState NoPort() {
    return {};
}
FrameState Open() {
    FrameState s;
    s.portOpen = true;
    s.portNumber = 2;
    return s;
}
FrameState Busy() {
    FrameState s = Open();
    s.busy = true;
    return s;
}
FrameState Cyclic() {
    // Cyclic reading keeps the chain busy between its ticks.
    FrameState s = Busy();
    s.cyclic = true;
    return s;
}
FrameState WithChild(ChildKind kind) {
    FrameState s = Open();
    s.active = kind;
    s.anyChild = true;
    return s;
}

struct Row {
    const char* state;
    FrameState s;
};

// Enabled-ness of the commands in each state: one string per command, one letter per state
// in the order of kStates: + enabled, . greyed.
const Row kStates[] = {
    {"no port", NoPort()},
    {"open", Open()},
    {"busy", Busy()},
    {"cyclic", Cyclic()},
    {"current", WithChild(ChildKind::Current)},
    {"statistics", WithChild(ChildKind::Statistics)},
    {"statement", WithChild(ChildKind::Statement)},
    {"tech", WithChild(ChildKind::TechInfo)},
    {"device list", WithChild(ChildKind::DeviceList)},
};

struct Expect {
    int id;
    const char* enabled;  // per state of kStates
};

const Expect kEnabling[] = {
    {kFileNew, "........."},
    {kFileOpen, "+++++++++"},
    {kFileClose, "....+++++"},
    {kFileSave, "....++++."},
    {kFileSaveAs, "....+++++"},
    {kFilePrint, "....+.+.."},
    {kFilePrintPreview, "....+.+.."},
    {kRecentFile1, "........."},  // the list is empty
    {kAppExit, "+++++++++"},
    {kViewToolBar, "+++++++++"},
    {kWindowCascade, "....+++++"},
    {kNextPane, "....+++++"},
    {kReadStatistics, ".+..+++++"},
    {kModemStatistics, ".+..+++++"},
    {kImportStatistics, "+++++++++"},
    {kReadCurrent, ".+..+++++"},
    {kModemCurrent, ".+..+++++"},
    {kCyclicCurrent, ".+.++++++"},
    {kImportCurrent, "+++++++++"},
    {kReadTechInfo, ".+..+++++"},
    {kModemDial, ".+..+++++"},
    {kCom1, "++..+++++"},
    {kCom4, "++..+++++"},
    {kOtherPort, "........."},  // port 2: greyed
    {kChoosePort, "+++++++++"},
    {kSpeed9600, ".+..+++++"},
    {kSpeed38400, ".+..+++++"},
    {kDetectSpeed, "++..+++++"},
    {kPalm, "++..+++++"},
    {kPc, "++..+++++"},
    {kDeviceAddress, ".+..+++++"},
    {kPhoneNumber, "+++++++++"},
    {kDeviceList, "+++++++++"},
    {kStatementOptions, "+++++++++"},
    {kHourlyStatement, ".....+..."},
    {kDailyStatement, ".....+..."},
    {kContractParameters, ".....+..."},
    {kDatesMode, ".....+..."},
    {kChartMode, ".....+..."},
    {kSubscriberNumber, "......+.."},
    {kSystemName, "......+.."},
    {kStatementZoom, "......+.."},
    {kHelp, "+++++++++"},
    {kAppAbout, "+++++++++"},
    {kHelpIndex, "........."},
    {kMemoryDump, "++..+++++"},
    {kConvertDump, "+++++++++"},
};

TEST(CommandTable, EnablingOverTheStates) {
    for (const Expect& e : kEnabling) {
        ASSERT_NE(FindCommand(e.id), nullptr) << e.id;
        std::string got;
        for (const Row& row : kStates) got += UpdateCommand(e.id, row.s).enabled ? '+' : '.';
        EXPECT_EQ(got, e.enabled) << "command " << e.id;
    }
}

TEST(CommandTable, ChecksFollowPortSpeedAddressingModesAndBars) {
    FrameState s = Open();
    s.speed = 19200;
    s.palm = true;
    s.toolBarShown = false;
    std::set<int> checked;
    for (const CommandSpec& c : CommandTable())
        if (UpdateCommand(c.id, s).checked) checked.insert(c.id);
    EXPECT_EQ(checked, (std::set<int>{kCom1 + 1, kSpeed19200, kPalm, kViewStatusBar}));

    s = Cyclic();
    EXPECT_TRUE(UpdateCommand(kCyclicCurrent, s).checked);
    EXPECT_TRUE(UpdateCommand(kCyclicCurrent, s).enabled);

    // A failed open leaves no port current: COM1 to COM4 lose their check mark.
    s = NoPort();
    for (int id = kCom1; id <= kCom4; ++id) EXPECT_FALSE(UpdateCommand(id, s).checked) << id;
}

TEST(CommandTable, PortsFromFiveOnShowInTheDotsItem) {
    FrameState s = Open();
    s.portNumber = 7;
    CommandUpdate u = UpdateCommand(kOtherPort, s);
    EXPECT_TRUE(u.enabled && u.checked);
    EXPECT_EQ(u.text, "COM7");
    for (int id = kCom1; id <= kCom4; ++id) EXPECT_FALSE(UpdateCommand(id, s).checked);
    s.busy = true;
    EXPECT_FALSE(UpdateCommand(kOtherPort, s).enabled);
    s = Open();
    s.portNumber = 4;
    u = UpdateCommand(kOtherPort, s);
    EXPECT_FALSE(u.enabled || u.checked || u.text);
    EXPECT_STREQ(FindCommand(kOtherPort)->text, "  . . .");
}

TEST(CommandTable, ChildWindowsAnswerForTheirOwnCommands) {
    FrameState s = WithChild(ChildKind::Statistics);
    s.childEnabled = [](int id) { return id != kDailyStatement; };
    s.childChecked = [](int id) { return id == kIntegratorTable; };
    EXPECT_TRUE(UpdateCommand(kHourlyStatement, s).enabled);
    EXPECT_FALSE(UpdateCommand(kDailyStatement, s).enabled);
    EXPECT_FALSE(UpdateCommand(kDatesMode, s).checked);
    EXPECT_TRUE(UpdateCommand(kIntegratorTable, s).checked);
    EXPECT_FALSE(UpdateCommand(kChartMode, s).checked);
    s.childChecked = [](int id) { return id == kChartMode; };
    EXPECT_TRUE(UpdateCommand(kChartMode, s).checked && UpdateCommand(kChartMode, s).checkable);
    // Another kind of child: greyed whatever a stale answer says.
    s.active = ChildKind::Current;
    EXPECT_FALSE(UpdateCommand(kHourlyStatement, s).enabled);
    EXPECT_FALSE(UpdateCommand(kIntegratorTable, s).checked);
}

TEST(CommandTable, EveryCommandHasAPromptAndTheKeysAreThePartsKeys) {
    std::set<int> ids;
    for (const CommandSpec& c : CommandTable()) {
        EXPECT_TRUE(ids.insert(c.id).second) << "twice: " << c.id;
        EXPECT_FALSE(PromptStatusText(c).empty()) << c.id;
        EXPECT_FALSE(PromptToolTip(c).empty()) << c.id;
    }
    EXPECT_EQ(PromptStatusText(*FindCommand(kReadStatistics)), "Чтение статистики");
    EXPECT_EQ(PromptToolTip(*FindCommand(kReadStatistics)), "Статистика");
    EXPECT_EQ(PromptStatusText(*FindCommand(kCyclicCurrent)), "Циклическое чтение текущих");
    const std::pair<int, std::string> keys[] = {
        {kFileOpen, "Ctrl+O"},   {kFileSave, "Ctrl+S"},  {kHelp, "F1"},          {kNextPane, "F6"},
        {kPrevPane, "Shift+F6"}, {kMemoryDump, "Alt+0"}, {kConvertDump, "Alt+9"}};
    std::size_t withKeys = 0;
    for (const CommandSpec& c : CommandTable()) withKeys += *c.key != 0;
    EXPECT_EQ(withKeys, std::size(keys));
    for (const auto& [id, key] : keys) EXPECT_EQ(FindCommand(id)->key, key);
}

TEST(CommandTable, ToolBarInItsOrder) {
    EXPECT_EQ(ToolBarLayout(), (std::vector<int>{kFileOpen, kFileSave, 0, kReadStatistics,
                                                 kReadCurrent, kReadTechInfo, kDeviceList, 0,
                                                 kFilePrintPreview, kFilePrint, 0, kAppAbout}));
}

// The ids of a menu, "-" for separators, popups as "[text ...]".
std::string Flatten(const std::vector<MenuEntry>& entries) {
    std::string out;
    for (const MenuEntry& e : entries) {
        if (!out.empty()) out += ' ';
        switch (e.kind) {
            case MenuEntry::Command:
                out += std::to_string(e.id);
                break;
            case MenuEntry::Separator:
                out += '-';
                break;
            case MenuEntry::RecentFiles:
                out += "MRU";
                break;
            case MenuEntry::Popup:
                out += "[" + e.text + " " + Flatten(e.entries) + "]";
                break;
        }
    }
    return out;
}

TEST(CommandTable, MenusDifferAsTheirDocumentsNeed) {
    EXPECT_EQ(MenuIdFor(ChildKind::None), 128);
    EXPECT_EQ(MenuIdFor(ChildKind::DeviceList), 128);  // no menu of its own
    EXPECT_EQ(MenuIdFor(ChildKind::Current), 130);
    EXPECT_EQ(MenuIdFor(ChildKind::Statistics), 131);
    EXPECT_EQ(MenuIdFor(ChildKind::Statement), 135);
    EXPECT_EQ(MenuIdFor(ChildKind::TechInfo), 136);

    const std::string settings128 =
        "[&Настройки [Номер &порта 32780 32781 32782 32783 32846 - 32847] "
        "[&Скорость 32784 32785 32786 - 32824] [Тип адресации 32832 32833] 32825 - 32830 32840 "
        "32831]";
    const std::string settingsChild =
        "[&Настройки [Номер &порта 32780 32781 32782 32783 32846 - 32847] "
        "[&Скорость 32784 32785 32786 - 32824] 32825]";
    const std::string help = "[&Помощь 32826 - 57664]";
    const std::string windows = "[&Окна 57650 57651 57652]";
    const std::string statement = "[Ведо&мость 32807 32808 - 32799 32802 32795]";
    EXPECT_EQ(Flatten(MenuLayout(128)),
              "[&Файл 57601 57602 - MRU - 57665] [&Вид 59392 59393] "
              "[&Команды 32779 32827 32817 - 32809 32829 32810 32818 - 32811 32828] " +
                  settings128 + " " + statement + " " + help);
    const std::string commandsChild = "[&Команды 32779 32817 - 32809 32810 32818 - 32811] ";
    const std::string printingFile =
        "[&Файл 57601 57602 57603 57604 - 57607 57609 - MRU - 57665] [&Вид 59392 59393] ";
    EXPECT_EQ(Flatten(MenuLayout(130)), printingFile + commandsChild + settingsChild + " " +
                                            statement + " " + windows + " " + help);
    EXPECT_EQ(Flatten(MenuLayout(135)), Flatten(MenuLayout(130)));
    EXPECT_EQ(Flatten(MenuLayout(136)),
              "[&Файл 57601 57602 57603 57604 - MRU - 57665] [&Вид 59392 59393] " + commandsChild +
                  settingsChild + " " + statement + " " + windows + " " + help);
    EXPECT_EQ(
        Flatten(MenuLayout(131)),
        "[&Файл 57601 57602 57603 57604 - MRU - 57665] [&Вид 59392 59393 - 32805 32806 32860] " +
            commandsChild + settingsChild +
            " [Ведо&мость 32807 32808 - 32838 - 32799 32802 32795] " + windows + " " + help);
}

}  // namespace
}  // namespace teplix
