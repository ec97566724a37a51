#include "teplix/report/rep_doc.h"

#include <QFile>
#include <algorithm>

#include "teplix/report/vst_file.h"

namespace teplix {
namespace {

struct TemplateNames {
    std::int32_t code;
    const char* withPressures;     // VID_P1P2 = 1, and every code without a short variant
    const char* withoutPressures;  // VID_P1P2 not 1; null when the code has no such variant
};

constexpr TemplateNames kTemplates[] = {
    {16, "report1H_1.rpt", nullptr},          {17, "report1H_2.rpt", nullptr},
    {18, "report1D_1.rpt", nullptr},          {19, "report1D_2.rpt", nullptr},
    {32, "report2H.rpt", "rep2H.rpt"},        {33, "report2D.rpt", "rep2D.rpt"},
    {48, "report3H_1.rpt", nullptr},          {49, "report3H_2.rpt", nullptr},
    {50, "report3D_1.rpt", nullptr},          {51, "report3D_2.rpt", nullptr},
    {64, "report4H_1.rpt", nullptr},          {66, "report4D_1.rpt", nullptr},
    {80, "report5H.rpt", "rep5H.rpt"},        {81, "report5D.rpt", "rep5D.rpt"},
    {82, "report5H_2.rpt", nullptr},          {83, "report5D_2.rpt", nullptr},
    {96, "report6H.rpt", "rep6H.rpt"},        {97, "report6D.rpt", "rep6D.rpt"},
    {112, "report7H_1.rpt", nullptr},         {113, "report7H_2.rpt", nullptr},
    {114, "report7D_1.rpt", nullptr},         {115, "report7D_2.rpt", nullptr},
    {128, "report14H_1.rpt", nullptr},        {129, "report8H_2.rpt", nullptr},
    {130, "report14D_1.rpt", nullptr},        {131, "report8D_2.rpt", nullptr},
    {144, "report10H_1.rpt", "rep10H_1.rpt"}, {145, "report9H_2.rpt", nullptr},
    {146, "report10D_1.rpt", "rep10D_1.rpt"}, {147, "report9D_2.rpt", nullptr},
    {160, "report12H.rpt", nullptr},          {161, "report12D.rpt", nullptr},
    {176, "report11H_1.rpt", nullptr},        {177, "report11H_2.rpt", nullptr},
    {178, "report11D_1.rpt", nullptr},        {179, "report11D_2.rpt", nullptr},
    {192, "report13H.rpt", "rep13H.rpt"},     {193, "report13D.rpt", "rep13D.rpt"},
    {208, "report15H_3.rpt", nullptr},        {209, "report15H_2.rpt", nullptr},
    {210, "report15D_3.rpt", nullptr},        {211, "report15D_2.rpt", nullptr},
};

constexpr const char* kUnsupportedScheme = "Схема не поддерживается!";       // string 137
constexpr const char* kTemplateLoadError = "Ошибка загрузки файла отчета.";  // string 140
constexpr const char* kOpenFailed = "Не удалось открыть документ.";
constexpr qint64 kReadPiece = 64 * 1024;
constexpr const char* kSaveFailed = "Не удалось сохранить документ.";

}  // namespace

CRepDoc::CRepDoc(StatementSettings& settings, Messages& messages)
    : settings_(settings), messages_(messages) {}

void CRepDoc::AddView(CRepDocView* view) {
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void CRepDoc::RemoveView(CRepDocView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    if (view && report_ == &view->Report()) report_ = nullptr;
}

void CRepDoc::UpdateAllViews() {
    for (CRepDocView* view : views_) view->OnUpdate();
}

CReport* CRepDoc::Report() {
    if (!report_ && !views_.empty()) report_ = &views_.front()->Report();
    return report_;
}

std::optional<std::string> CRepDoc::TemplateFileName(std::int32_t code, int vidP1P2) {
    for (const TemplateNames& t : kTemplates) {
        if (t.code != code) continue;
        return std::string(vidP1P2 != 1 && t.withoutPressures ? t.withoutPressures
                                                              : t.withPressures);
    }
    return std::nullopt;
}

std::optional<std::string> CRepDoc::TemplatePath(std::int32_t code) const {
    const auto file = TemplateFileName(code, settings_.VidP1P2());
    if (!file) return std::nullopt;
    return settings_.ProgramFolder() + (settings_.Tnarabotki() == 1 ? "reports/" : "reports1/") +
           *file;
}

bool CRepDoc::LoadTemplateByCode(std::int32_t code) {
    CReport* report = Report();
    if (!report) return false;
    code_ = code;
    const auto path = TemplatePath(code);
    if (!path) {
        messages_.Show(kUnsupportedScheme, MsgIcon::Error);
        return false;
    }
    if (report->LoadTemplate(*path) != 0) {
        messages_.Show(kTemplateLoadError, MsgIcon::Error);
        return false;
    }
    UpdateAllViews();
    return true;
}

bool CRepDoc::SetVariable(const std::string& name, const std::string& text) {
    CReport* report = Report();
    return report && report->SetVariable(name, text);
}

void CRepDoc::ShowFrame() {
    if (!views_.empty()) views_.front()->ShowFrame();
}

std::string CRepDoc::Serialize() {
    std::string out = VstHeaderBytes(code_);
    if (CReport* report = Report()) report->StoreValues(out);
    return out;
}

bool CRepDoc::BeginLoad(std::string_view head) {
    const auto code = ReadVstHeader(head);
    // A header of another version, or a file that ends inside the header or the code.
    if (!code || !LoadTemplateByCode(*code)) {
        messages_.Show(kVstFormatError, MsgIcon::Error);
        loadFailed_ = true;
        return false;
    }
    return true;
}

void CRepDoc::Serialize(std::string_view bytes) {
    if (!BeginLoad(bytes)) return;
    Report()->LoadValues(bytes.substr(kVstRecordsOffset));
    UpdateAllViews();
}

bool CRepDoc::OnOpenDocument(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        messages_.Show(kOpenFailed, MsgIcon::Error);
        return false;
    }
    loadFailed_ = false;
    const QByteArray head = file.read(static_cast<qint64>(kVstRecordsOffset));
    if (file.error() != QFileDevice::NoError) {
        messages_.Show(kOpenFailed, MsgIcon::Error);
        return false;
    }
    if (!BeginLoad(std::string_view(head.constData(), static_cast<std::size_t>(head.size()))))
        return false;
    // The records are read piece by piece: a damaged file of any size takes little memory.
    VstValueReader reader = Report()->ValueReader();
    for (QByteArray piece; !(piece = file.read(kReadPiece)).isEmpty();)
        reader.Feed(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
    if (file.error() != QFileDevice::NoError) {
        messages_.Show(kOpenFailed, MsgIcon::Error);
        return false;
    }
    UpdateAllViews();
    pathName_ = path;
    return true;
}

bool CRepDoc::OnSaveDocument(const std::string& path, SpecialTarget special) {
    const std::string bytes = Serialize();
    QString error;
    if (!SaveWholeFile(QString::fromStdString(path), QByteArrayView(bytes), &error, special)) {
        messages_.Show(std::string(kSaveFailed) + "\n" + path + ": " + error.toStdString(),
                       MsgIcon::Error);
        return false;
    }
    pathName_ = path;
    return true;
}

std::int32_t CRepDoc::SubscriberNumberForDialog() {
    if (settings_.Abon485() == 1) settings_.SetAbonNum(settings_.NetworkAddress());
    return settings_.AbonNum();
}

void CRepDoc::ApplySubscriberNumber(bool equalsNetworkAddress, std::int32_t number) {
    settings_.SetAbon485(equalsNetworkAddress ? 1 : 0);
    settings_.SetAbonNum(equalsNetworkAddress ? settings_.NetworkAddress() : number);
    SetVariable("ABONNUM", std::to_string(settings_.AbonNum()));
    UpdateAllViews();
}

void CRepDoc::ApplySystemName(const std::string& name) {
    SetVariable("SYSTEM", name);
    UpdateAllViews();
}

}  // namespace teplix
