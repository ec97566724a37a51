// CReport: the page a template builds, filled by name and drawn on any device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "teplix/report/rep_dc.h"
#include "teplix/report/rep_object.h"
#include "teplix/report/rep_resources.h"
#include "teplix/report/vst_file.h"

namespace teplix {

class CReport final : public CRepItem {
  public:
    CReport() = default;
    CReport(const CReport&) = delete;
    CReport& operator=(const CReport&) = delete;

    void SetProperty(CRepKey& key, const CRepArgs& args) override;
    int ObjectKind() const override { return kRepKindReport; }

    // A template is a page of text; the delivered ones are about 12 KB.
    static constexpr std::int64_t kMaxTemplateSize = 1024 * 1024;
    // Adds what the template file declares; 0 when the file could be read, -1 (report
    // unchanged) when it cannot be opened or is no template file (not a regular file, or
    // larger than kMaxTemplateSize, so that it is never read whole). Path in UTF-8.
    int LoadTemplate(const std::string& path);
    // Adds what template text (Windows-1251 bytes) declares.
    void LoadTemplateText(std::string_view content);

    void Draw(RepDevice& device);
    // Gives the text to the first object bearing the name; false when none bears it.
    bool SetVariable(const std::string& name, const std::string& text);
    // Value records of every object in order (Windows-1251, zero-terminated).
    void StoreValues(std::string& out) const;
    void LoadValues(std::string_view records);
    // Reads value records piece by piece into this report (a .vst file of any size).
    VstValueReader ValueReader();
    // Page size in device pixels at the current zoom, from the device's logical resolution.
    RepPoint GetPageSize(const RepDevice& device) const;
    RepPoint GetPageSize(int logPixelsX, int logPixelsY) const;
    // Attaches as a screen and makes every font and pen for that device.
    void PrepareDevice(RepDevice& device);

    bool Printing() const { return printing_; }
    void SetPrinting(bool printing) { printing_ = printing; }
    std::uint16_t Zoom() const { return zoom_; }
    void SetZoom(std::uint16_t zoom) { zoom_ = zoom; }
    RepColor BackgroundColor() const { return bkColor_; }
    std::int32_t PageWidth() const { return pageWidth_; }
    std::int32_t PageHeight() const { return pageHeight_; }
    RepPoint PrintMargins() const { return {printMarginX_, printMarginY_}; }
    const std::vector<std::unique_ptr<CRepObject>>& Objects() const { return objects_; }
    const CRepResources& Resources() const { return resources_; }
    CRepDC& DC() { return dc_; }

  private:
    void Finish(std::unique_ptr<CRepItem>& current, CRepItem*& target);
    void RealizeResources();

    bool printing_ = false;
    std::uint16_t zoom_ = 100;
    RepColor bkColor_ = kRepWhite;
    std::vector<std::unique_ptr<CRepObject>> objects_;
    CRepResources resources_;
    std::int32_t pageWidth_ = 2090;
    std::int32_t pageHeight_ = 2950;
    std::int32_t printMarginX_ = 0;
    std::int32_t printMarginY_ = 0;
    CRepDC dc_;
};

}  // namespace teplix
