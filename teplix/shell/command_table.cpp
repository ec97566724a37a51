#include "teplix/shell/command_table.h"

#include <algorithm>
#include <array>

namespace teplix {
namespace {

using namespace cmd_id;

CommandUpdate Enabled(bool enabled) {
    return {enabled, false, false, std::nullopt};
}
CommandUpdate Check(bool enabled, bool checked) {
    return {enabled, checked, true, std::nullopt};
}

bool PortIdle(const FrameState& s) {
    return s.portOpen && !s.busy && !s.cyclic;
}

CommandUpdate Always(int, const FrameState&) {
    return Enabled(true);
}
CommandUpdate Never(int, const FrameState&) {
    return Enabled(false);
}
CommandUpdate Exchange(int, const FrameState& s) {
    return Enabled(PortIdle(s));
}
CommandUpdate NotBusy(int, const FrameState& s) {
    return Enabled(!s.busy);
}
CommandUpdate PortNotBusy(int, const FrameState& s) {
    return Enabled(s.portOpen && !s.busy);
}
CommandUpdate AnyChild(int, const FrameState& s) {
    return Enabled(s.active != ChildKind::None);
}
CommandUpdate Save(int, const FrameState& s) {
    // The device list edits its file at once and refuses the save command.
    return Enabled(s.active != ChildKind::None && s.active != ChildKind::DeviceList);
}
CommandUpdate Print(int, const FrameState& s) {
    return Enabled(s.active == ChildKind::Current || s.active == ChildKind::Statement);
}
CommandUpdate Recent(int id, const FrameState& s) {
    return Enabled(id - kRecentFile1 < s.recentFiles);
}
// A command of the active child window of `kind`, as far as the child agrees.
CommandUpdate ChildCommand(int id, const FrameState& s, ChildKind kind) {
    const bool active = s.active == kind;
    const bool enabled = active && (!s.childEnabled || s.childEnabled(id));
    if (id != kDatesMode && id != kIntegratorTable && id != kChartMode) return Enabled(enabled);
    return Check(enabled, active && s.childChecked && s.childChecked(id));
}
CommandUpdate Statistics(int id, const FrameState& s) {
    return ChildCommand(id, s, ChildKind::Statistics);
}
CommandUpdate Statement(int id, const FrameState& s) {
    return ChildCommand(id, s, ChildKind::Statement);
}
CommandUpdate Bars(int id, const FrameState& s) {
    return Check(true, id == kViewToolBar ? s.toolBarShown : s.statusBarShown);
}
CommandUpdate Cyclic(int, const FrameState& s) {
    return Check(s.cyclic || (s.portOpen && !s.busy), s.cyclic);
}
CommandUpdate ComN(int id, const FrameState& s) {
    return Check(!s.busy && !s.cyclic, s.portNumber == id - kCom1 + 1);
}
CommandUpdate OtherPort(int, const FrameState& s) {
    if (s.portNumber < 5) return Check(false, false);
    CommandUpdate u = Check(PortIdle(s), true);
    u.text = "COM" + std::to_string(s.portNumber);
    return u;
}
CommandUpdate Speed(int id, const FrameState& s) {
    static constexpr std::array<std::uint32_t, 3> kSpeeds{9600, 19200, 38400};
    return Check(PortIdle(s), s.speed == kSpeeds[static_cast<std::size_t>(id - kSpeed9600)]);
}
CommandUpdate Addressing(int id, const FrameState& s) {
    return Check(!s.busy, (id == kPalm) == s.palm);
}

// clang-format off
constexpr CommandSpec kCommands[] = {
    {kFileNew, "", "", -1, "Создание нового документа\nСоздать", Never},
    {kFileOpen, "&Открыть\tCtrl-O", "Ctrl+O", 0, "Открытие существующего документа\nОткрыть", Always},
    {kFileClose, "&Закрыть", "", -1, "Закрытие активного документа\nЗакрыть", AnyChild},
    {kFileSave, "&Сохранить\tCtrl-S", "Ctrl+S", 1, "Сохранение активного документа\nСохранить", Save},
    {kFileSaveAs, "Сохранить &как...", "", -1, "Сохранение активного документа под новым именем\nСохранить как", AnyChild},
    {kFilePrint, "&Печать", "", 9, "Печать активного документа\nПечать", Print},
    {kFilePrintPreview, "Пред&варительный просмотр", "", 8, "Просмотр страниц перед печатью\nПредварительный просмотр", Print},
    {kRecentFile1, "Недавние файлы", "", -1, "Открытие этого документа\nНедавний файл", Recent},
    {kRecentFile1 + 1, "", "", -1, "Открытие этого документа\nНедавний файл", Recent},
    {kRecentFile1 + 2, "", "", -1, "Открытие этого документа\nНедавний файл", Recent},
    {kRecentFile1 + 3, "", "", -1, "Открытие этого документа\nНедавний файл", Recent},
    {kAppExit, "В&ыход", "", -1, "Выход из программы с предложением сохранить документы\nВыход", Always},
    {kViewToolBar, "&Панель управления", "", -1, "Показ или скрытие панели управления\nПанель управления", Bars},
    {kViewStatusBar, "&Строка состояния", "", -1, "Показ или скрытие строки состояния\nСтрока состояния", Bars},
    {kDatesMode, "&Даты", "", -1, "Статистика по датам\nДаты", Statistics},
    {kIntegratorTable, "&Таблица интеграторов", "", -1, "Таблица интеграторов по записям\nТаблица интеграторов", Statistics},
    {kChartMode, "&График", "", -1, "График архива по часам за выбранные даты\nГрафик", Statistics},
    {kWindowCascade, "Каскадом", "", -1, "Расположение окон каскадом\nКаскадом", AnyChild},
    {kWindowTileHorz, "Горизонтально", "", -1, "Расположение окон одно под другим\nГоризонтально", AnyChild},
    {kWindowTileVert, "Вертикально", "", -1, "Расположение окон одно рядом с другим\nВертикально", AnyChild},
    {kNextPane, "", "F6", -1, "Переход к следующему окну\nСледующее окно", AnyChild},
    {kPrevPane, "", "Shift+F6", -1, "Переход к предыдущему окну\nПредыдущее окно", AnyChild},
    {kReadStatistics, "&Статистика", "", 3, "Чтение статистики\nСтатистика", Exchange},
    {kModemStatistics, "&Статистика (модем)", "", -1, "Набор номера модемом и чтение статистики\nСтатистика (модем)", Exchange},
    {kImportStatistics, "Импорт статистики", "", -1, "Импорт статистики из файлов .fls и .tmr\nИмпорт статистики", Always},
    {kReadCurrent, "&Текущие", "", 4, "Чтение текущих данных\nТекущие", Exchange},
    {kModemCurrent, "&Текущие (модем)", "", -1, "Набор номера модемом и чтение текущих данных\nТекущие (модем)", Exchange},
    {kCyclicCurrent, "Текущие &цикл.", "", -1, "Циклическое чтение текущих\nТекущие цикл.", Cyclic},
    {kImportCurrent, "Импорт текущих", "", -1, "Импорт текущих данных из файла .tmr\nИмпорт текущих", Always},
    {kReadTechInfo, "Техн. &информ.", "", 5, "Чтение технической информации\nТехн. информ.", Exchange},
    {kModemDial, "&Техническая информация (модем)", "", -1, "Набор номера модемом\nТехническая информация (модем)", Exchange},
    {kCom1, "COM1", "", -1, "Работа через порт COM1\nCOM1", ComN},
    {kCom1 + 1, "COM2", "", -1, "Работа через порт COM2\nCOM2", ComN},
    {kCom1 + 2, "COM3", "", -1, "Работа через порт COM3\nCOM3", ComN},
    {kCom4, "COM4", "", -1, "Работа через порт COM4\nCOM4", ComN},
    {kOtherPort, "  . . .", "", -1, "Порт, выбранный по номеру\nПорт", OtherPort},
    {kChoosePort, "Выбор", "", -1, "Выбор порта по номеру\nВыбор порта", Always},
    {kSpeed9600, "9600 бит/с", "", -1, "Скорость обмена 9600 бит/с\n9600 бит/с", Speed},
    {kSpeed19200, "19200 бит/с", "", -1, "Скорость обмена 19200 бит/с\n19200 бит/с", Speed},
    {kSpeed38400, "38400 бит/с", "", -1, "Скорость обмена 38400 бит/с\n38400 бит/с", Speed},
    {kDetectSpeed, "&Определить скорость", "", -1, "Определение скорости обмена прибора\nОпределить скорость", NotBusy},
    {kPalm, "Palm", "", -1, "Адресация для Palm (2 стоп-бита, второй всегда равен 1)\nPalm", Addressing},
    {kPc, "PC", "", -1, "Нормальная адресация для PC\nPC", Addressing},
    {kDeviceAddress, "&Адрес прибора", "", -1, "Ввод сетевого адреса прибора\nАдрес прибора", PortNotBusy},
    {kPhoneNumber, "Номер телефона", "", -1, "Ввод номера телефона для модема\nНомер телефона", Always},
    {kDeviceList, "Все настройки", "", 6, "Список устройств и их настройки связи\nВсе настройки", Always},
    {kStatementOptions, "Параметры ведомости", "", -1, "Параметры отображения ведомости\nПараметры ведомости", Always},
    {kHourlyStatement, "Средне&часовые данные", "", -1, "Ведомость среднечасовых данных за сутки\nЧасовая ведомость", Statistics},
    {kDailyStatement, "Среднесуточные данные", "", -1, "Ведомость среднесуточных данных за период\nСуточная ведомость", Statistics},
    {kContractParameters, "Ввод договорных параметров", "", -1, "Договорные параметры расчёта потреблённого тепла\nДоговорные параметры", Statistics},
    {kSubscriberNumber, "&Номер абонента", "", -1, "Ввод номера абонента\nНомер абонента", Statement},
    {kSystemName, "Наименование &системы", "", -1, "Выбор названия системы\nНазвание системы", Statement},
    {kStatementZoom, "&Масштаб", "", -1, "Изменение масштаба ведомости\nМасштаб", Statement},
    {kHelp, "&Справка\tF1", "F1", -1, "Справка по программе\nСправка", Always},
    {kAppAbout, "&О программе...", "", 11, "Сведения о программе и её версии\nО программе", Always},
    {kHelpIndex, "", "", -1, "Указатель справки\nУказатель", Never},
    {kMemoryDump, "", "Alt+0", -1, "Запись всей памяти прибора в файл memout.bin\nДамп памяти", NotBusy},
    {kConvertDump, "", "Alt+9", -1, "Преобразование дампа памяти в файлы out.tmr и out.fls\nПреобразование дампа", Always},
};
// clang-format on

MenuEntry Item(int id) {
    return {MenuEntry::Command, id, {}, {}};
}
MenuEntry Separator() {
    return {MenuEntry::Separator, 0, {}, {}};
}
MenuEntry Popup(std::string text, std::vector<MenuEntry> entries) {
    return {MenuEntry::Popup, 0, std::move(text), std::move(entries)};
}

}  // namespace

std::span<const CommandSpec> CommandTable() {
    return kCommands;
}

const CommandSpec* FindCommand(int id) {
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [id](const CommandSpec& c) { return c.id == id; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

CommandUpdate UpdateCommand(int id, const FrameState& state) {
    const CommandSpec* spec = FindCommand(id);
    return spec ? spec->rule(id, state) : CommandUpdate{};
}

std::string PromptStatusText(const CommandSpec& spec) {
    const std::string prompt = spec.prompt;
    return prompt.substr(0, prompt.find('\n'));
}

std::string PromptToolTip(const CommandSpec& spec) {
    const std::string prompt = spec.prompt;
    const std::size_t newline = prompt.find('\n');
    return newline == std::string::npos ? prompt : prompt.substr(newline + 1);
}

int MenuIdFor(ChildKind active) {
    switch (active) {
        case ChildKind::Current:
            return 130;
        case ChildKind::Statistics:
            return 131;
        case ChildKind::Statement:
            return 135;
        case ChildKind::TechInfo:
            return 136;
        default:
            return 128;  // the device list has no menu of its own
    }
}

std::vector<MenuEntry> MenuLayout(int menuId) {
    const bool main = menuId == 128;
    const bool printing = menuId == 130 || menuId == 135;
    const bool statistics = menuId == 131;

    std::vector<MenuEntry> file = {Item(kFileOpen), Item(kFileClose)};
    if (!main) {
        file.push_back(Item(kFileSave));
        file.push_back(Item(kFileSaveAs));
    }
    if (printing) {
        file.push_back(Separator());
        file.push_back(Item(kFilePrint));
        file.push_back(Item(kFilePrintPreview));
    }
    file.push_back(Separator());
    file.push_back({MenuEntry::RecentFiles, kRecentFile1, {}, {}});
    file.push_back(Separator());
    file.push_back(Item(kAppExit));

    std::vector<MenuEntry> view = {Item(kViewToolBar), Item(kViewStatusBar)};
    if (statistics) {
        view.push_back(Separator());
        view.push_back(Item(kDatesMode));
        view.push_back(Item(kIntegratorTable));
        view.push_back(Item(kChartMode));
    }

    std::vector<MenuEntry> commands = {Item(kReadStatistics)};
    if (main) commands.push_back(Item(kModemStatistics));
    commands.push_back(Item(kImportStatistics));
    commands.push_back(Separator());
    commands.push_back(Item(kReadCurrent));
    if (main) commands.push_back(Item(kModemCurrent));
    commands.push_back(Item(kCyclicCurrent));
    commands.push_back(Item(kImportCurrent));
    commands.push_back(Separator());
    commands.push_back(Item(kReadTechInfo));
    if (main) commands.push_back(Item(kModemDial));

    std::vector<MenuEntry> settings = {
        Popup("Номер &порта", {Item(kCom1), Item(kCom1 + 1), Item(kCom1 + 2), Item(kCom4),
                               Item(kOtherPort), Separator(), Item(kChoosePort)}),
        Popup("&Скорость", {Item(kSpeed9600), Item(kSpeed19200), Item(kSpeed38400), Separator(),
                            Item(kDetectSpeed)}),
    };
    if (main) settings.push_back(Popup("Тип адресации", {Item(kPalm), Item(kPc)}));
    settings.push_back(Item(kDeviceAddress));
    if (main) {
        settings.push_back(Separator());
        settings.push_back(Item(kPhoneNumber));
        settings.push_back(Item(kDeviceList));
        settings.push_back(Item(kStatementOptions));
    }

    std::vector<MenuEntry> statement = {Item(kHourlyStatement), Item(kDailyStatement)};
    if (statistics) {
        statement.push_back(Separator());
        statement.push_back(Item(kContractParameters));
    }
    statement.push_back(Separator());
    statement.push_back(Item(kSubscriberNumber));
    statement.push_back(Item(kSystemName));
    statement.push_back(Item(kStatementZoom));

    std::vector<MenuEntry> menu = {Popup("&Файл", file), Popup("&Вид", view),
                                   Popup("&Команды", commands), Popup("&Настройки", settings),
                                   Popup("Ведо&мость", statement)};
    if (!main)
        menu.push_back(
            Popup("&Окна", {Item(kWindowCascade), Item(kWindowTileHorz), Item(kWindowTileVert)}));
    menu.push_back(Popup("&Помощь", {Item(kHelp), Separator(), Item(kAppAbout)}));
    return menu;
}

std::vector<int> ToolBarLayout() {
    std::vector<const CommandSpec*> placed;
    for (const CommandSpec& c : kCommands)
        if (c.toolBarPlace >= 0) placed.push_back(&c);
    std::sort(placed.begin(), placed.end(), [](const CommandSpec* a, const CommandSpec* b) {
        return a->toolBarPlace < b->toolBarPlace;
    });
    // A free place between two buttons is a separator.
    std::vector<int> layout;
    int next = 0;
    for (const CommandSpec* c : placed) {
        for (; next < c->toolBarPlace; ++next) layout.push_back(0);
        layout.push_back(c->id);
        next = c->toolBarPlace + 1;
    }
    return layout;
}

}  // namespace teplix
