// The main window's commands as one table: id, menu text, key, tool-bar place, prompt and the
// rule that enables and checks the command. The rules are a pure function of the frame's
// state, so the window only applies what UpdateCommand says.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace teplix {

namespace cmd_id {
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kRecentFile1 = 57616;  // 57616..57619: the 4 recent files
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTileHorz = 57651;
inline constexpr int kWindowTileVert = 57652;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kHelpIndex = 57670;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;
inline constexpr int kViewToolBar = 59392;
inline constexpr int kViewStatusBar = 59393;

inline constexpr int kReadStatistics = 32779;
inline constexpr int kCom1 = 32780;  // 32780..32783: COM1..COM4
inline constexpr int kCom4 = 32783;
inline constexpr int kSpeed9600 = 32784;
inline constexpr int kSpeed19200 = 32785;
inline constexpr int kSpeed38400 = 32786;
inline constexpr int kStatementZoom = 32795;
inline constexpr int kSubscriberNumber = 32799;
inline constexpr int kSystemName = 32802;
inline constexpr int kDatesMode = 32805;
inline constexpr int kIntegratorTable = 32806;
inline constexpr int kHourlyStatement = 32807;
inline constexpr int kDailyStatement = 32808;
inline constexpr int kReadCurrent = 32809;
inline constexpr int kCyclicCurrent = 32810;
inline constexpr int kReadTechInfo = 32811;
inline constexpr int kMemoryDump = 32816;
inline constexpr int kImportStatistics = 32817;
inline constexpr int kImportCurrent = 32818;
inline constexpr int kConvertDump = 32819;
inline constexpr int kDetectSpeed = 32824;
inline constexpr int kDeviceAddress = 32825;
inline constexpr int kHelp = 32826;
inline constexpr int kModemStatistics = 32827;
inline constexpr int kModemDial = 32828;
inline constexpr int kModemCurrent = 32829;
inline constexpr int kPhoneNumber = 32830;
inline constexpr int kStatementOptions = 32831;
inline constexpr int kPalm = 32832;
inline constexpr int kPc = 32833;
inline constexpr int kContractParameters = 32838;
inline constexpr int kDeviceList = 32840;
inline constexpr int kOtherPort = 32846;
inline constexpr int kChoosePort = 32847;
// Commands of our own, numbered apart from the ones above.
inline constexpr int kChartMode = 32860;
}  // namespace cmd_id

// The kind of the active child window; its template's resource id names its menu.
enum class ChildKind { None, Current, Statistics, Statement, TechInfo, DeviceList };

// What the rules look at. The commands of a child window also ask the child, when it answers.
struct FrameState {
    bool portOpen = false;
    bool busy = false;
    bool cyclic = false;
    bool palm = false;
    int portNumber = 0;
    std::uint32_t speed = 9600;
    ChildKind active = ChildKind::None;
    bool anyChild = false;
    int recentFiles = 0;
    bool toolBarShown = true;
    bool statusBarShown = true;
    std::function<bool(int)> childEnabled;
    std::function<bool(int)> childChecked;
};

struct CommandUpdate {
    bool enabled = false;
    bool checked = false;
    bool checkable = false;
    std::optional<std::string> text;  // replaces the menu text when set
};

using UpdateRule = CommandUpdate (*)(int id, const FrameState& state);

struct CommandSpec {
    int id;
    const char* text;    // menu text, "\t" before the key name; empty: no menu text
    const char* key;     // Qt key sequence, empty for none
    int toolBarPlace;    // position on the tool bar (a free place is a separator), -1: none
    const char* prompt;  // status-bar prompt, then "\n" and the tool tip
    UpdateRule rule;
};

// Every command of the main window, in menu order.
std::span<const CommandSpec> CommandTable();
const CommandSpec* FindCommand(int id);
CommandUpdate UpdateCommand(int id, const FrameState& state);

// The status-bar part and the tool-tip part of a prompt.
std::string PromptStatusText(const CommandSpec& spec);
std::string PromptToolTip(const CommandSpec& spec);

// The menus: 128 (no child, or the device list), 130, 131, 135 and 136.
struct MenuEntry {
    enum Kind { Command, Separator, Popup, RecentFiles } kind = Command;
    int id = 0;
    std::string text;                // of a popup
    std::vector<MenuEntry> entries;  // of a popup
};
int MenuIdFor(ChildKind active);
std::vector<MenuEntry> MenuLayout(int menuId);

// The tool bar, left to right, from the places of the table; 0 stands for a separator.
std::vector<int> ToolBarLayout();

}  // namespace teplix
