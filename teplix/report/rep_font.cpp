#include "teplix/report/rep_font.h"

#include "teplix/report/rep_dc.h"

namespace teplix {
namespace {

constexpr std::size_t kMaxFaceChars = 31;

// Cuts UTF-8 text after `count` characters.
std::string CutCharacters(const std::string& text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == count)
            return text.substr(0, i);
    }
    return text;
}

}  // namespace

void CRepFont::SetProperty(CRepKey& key, const CRepArgs& args) {
    const std::string& name = key.Current().name;
    if (name == "NUMBER") {
        number_ = args.Int(0);
    } else if (name == "NAME") {
        logFont_.faceName = CutCharacters(args.Text(0), kMaxFaceChars);
    } else if (name == "SIZE") {
        logFont_.height = args.Int(0);
    } else if (name == "STYLE") {
        if (args.HasWord("BOLD")) logFont_.weight = 700;
        if (args.HasWord("ITALIC")) logFont_.italic = 1;
        if (args.HasWord("UNDERLINE")) logFont_.underline = 1;
    }
}

void CRepFont::Realize(CRepDC& dc) {
    deviceFont_.reset();
    if (!dc.Device()) return;
    RepLogFont deviceLogFont = logFont_;
    deviceLogFont.height = dc.ToDeviceY(logFont_.height);
    deviceFont_ = dc.Device()->CreateFont(deviceLogFont);
}

}  // namespace teplix
