// CRepLabel: a rectangle with a text, borders and margins; grid cells are labels too.
#pragma once

#include <cstdint>
#include <string>

#include "teplix/report/rep_object.h"

namespace teplix {

namespace border {
constexpr int kLeft = 1, kRight = 2, kTop = 4, kBottom = 8, kAll = 15;
}

class CRepLabel : public CRepObject {
  public:
    void SetProperty(CRepKey& key, const CRepArgs& args) override;
    int ObjectKind() const override { return kRepKindLabel; }
    void Draw(CRepDC& dc) override;
    bool SetText(const std::string& text) override;
    bool GetText(std::string& text) const override;
    void SaveValue(std::string& out) const override;
    void SetRect(const RepRect& rect) override;

    // Rectangle in report units (left, top, right, bottom).
    RepRect Rect() const;
    const std::string& Text() const { return text_; }
    int Borders() const { return borders_; }
    unsigned Format() const { return format_; }
    std::int32_t FontNumber() const { return font_; }
    std::int32_t PenNumber() const { return pen_; }
    bool Transparent() const { return transparent_; }
    void SetFontNumber(std::int32_t n) { font_ = n; }
    void SetPenNumber(std::int32_t n) { pen_ = n; }

  private:
    std::int32_t top_ = 0, left_ = 0, width_ = 0, height_ = 0;
    std::int32_t marginLeft_ = 0, marginTop_ = 0, marginRight_ = 0, marginBottom_ = 0;
    int borders_ = border::kAll;
    unsigned format_ = 0x25;  // centred across and vertically on one line
    std::int32_t font_ = 0;
    std::int32_t pen_ = 0;
    std::string text_;
    bool transparent_ = false;
};

}  // namespace teplix
