#include "teplix/report/report.h"

#include <QFile>
#include <QFileInfo>

#include "teplix/base/platform_names.h"
#include "teplix/report/rep_grid.h"
#include "teplix/report/rep_label.h"
#include "teplix/report/rep_line.h"
#include "teplix/report/template_line.h"

namespace teplix {

void CReport::SetProperty(CRepKey& key, const CRepArgs& args) {
    const std::string& name = key.Current().name;
    if (name == "SIZE") {
        pageWidth_ = args.Int(0);
        pageHeight_ = args.Int(1);
    } else if (name == "PRINTMARGINS") {
        printMarginX_ = args.Int(0);
        printMarginY_ = args.Int(1);
    } else if (name == "BKCOLOR") {
        bkColor_ = RepRgb(args.Int(0), args.Int(1), args.Int(2));
    }
}

int CReport::LoadTemplate(const std::string& path) {
    const QString name = QString::fromStdString(path);
    // A folder, device or pipe is no template (and a pipe would block the open).
    if (!QFileInfo(name).isFile()) return -1;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray content = file.read(kMaxTemplateSize + 1);
    if (file.error() != QFileDevice::NoError || content.size() > kMaxTemplateSize) return -1;
    LoadTemplateText(
        std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
    return 0;
}

void CReport::LoadTemplateText(std::string_view content) {
    std::unique_ptr<CRepItem> current;  // a parsed object not yet finished
    CRepItem* target = nullptr;         // where statements go: `current`, the report, or nowhere
    std::string storage;
    for (std::string_view line : SplitTemplateLines(content, storage)) {
        const auto statement = NormaliseTemplateLine(line);
        if (!statement) continue;
        CRepKey key(statement->key);
        const CRepArgs args = CRepArgs::FromCp1251(statement->arguments);
        if (key.Current().name != "OBJECT") {
            if (target) target->SetProperty(key, args);
            continue;
        }
        Finish(current, target);
        const std::string& type = args.Text(0);
        if (type == "REPORTLABEL")
            current = std::make_unique<CRepLabel>();
        else if (type == "REPORTGRID")
            current = std::make_unique<CRepGrid>();
        else if (type == "REPORTLINE")
            current = std::make_unique<CRepLine>();
        else if (type == "FONT")
            current = std::make_unique<CRepFont>();
        else if (type == "PEN")
            current = std::make_unique<CRepPen>();
        target = type == "REPORT" ? static_cast<CRepItem*>(this) : current.get();
    }
    Finish(current, target);
}

void CReport::Finish(std::unique_ptr<CRepItem>& current, CRepItem*& target) {
    target = nullptr;
    if (!current) return;
    switch (current->ObjectKind()) {
        case kRepKindFont:
            resources_.fonts.push_back(std::move(static_cast<CRepFont&>(*current)));
            break;
        case kRepKindPen:
            resources_.pens.push_back(std::move(static_cast<CRepPen&>(*current)));
            break;
        default: {
            std::unique_ptr<CRepObject> object(static_cast<CRepObject*>(current.release()));
            object->SetOwner(&resources_);
            objects_.push_back(std::move(object));
            break;
        }
    }
    current.reset();
}

void CReport::RealizeResources() {
    for (CRepFont& font : resources_.fonts) font.Realize(dc_);
    for (CRepPen& pen : resources_.pens) pen.Realize(dc_);
}

void CReport::Draw(RepDevice& device) {
    dc_.SetZoom(zoom_);
    if (!printing_) {
        dc_.AttachScreen(device);
    } else {
        dc_.AttachPrinter(device);
        device.SetWindowOrg(-dc_.ToDeviceX(printMarginX_), -dc_.ToDeviceY(printMarginY_));
    }
    RealizeResources();
    for (auto& object : objects_) object->Draw(dc_);
}

bool CReport::SetVariable(const std::string& name, const std::string& text) {
    for (auto& object : objects_) {
        if (CRepObject* found = object->FindByName(name)) {
            found->SetText(text);
            return true;
        }
    }
    return false;
}

void CReport::StoreValues(std::string& out) const {
    for (const auto& object : objects_) object->SaveValue(out);
}

void CReport::LoadValues(std::string_view records) {
    VstValueReader reader = ValueReader();
    reader.Feed(records);
}

VstValueReader CReport::ValueReader() {
    return VstValueReader([this](std::string_view name, std::string_view text) {
        SetVariable(Cp1251ToUtf8(name), Cp1251ToUtf8(text));
    });
}

RepPoint CReport::GetPageSize(const RepDevice& device) const {
    return GetPageSize(device.LogPixelsX(), device.LogPixelsY());
}

RepPoint CReport::GetPageSize(int logPixelsX, int logPixelsY) const {
    return {Mul32(Mul32(logPixelsX, pageWidth_) / 254, zoom_) / 100,
            Mul32(Mul32(logPixelsY, pageHeight_) / 254, zoom_) / 100};
}

void CReport::PrepareDevice(RepDevice& device) {
    dc_.SetZoom(zoom_);
    dc_.AttachScreen(device);
    RealizeResources();
}

}  // namespace teplix
