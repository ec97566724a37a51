// The technical-information table: five fixed layouts of label/value rows, chosen by the
// scheme code. Geometry in report units; the view draws the rows through its CRepDC.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "teplix/current/current_record.h"

namespace teplix {

inline constexpr const char* kTinOpenErrorText = "Ошибка открытия документа!";

struct TechRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const TechRect&, const TechRect&) = default;
};

// Drawing flags of the two texts (right or left aligned, vertically centred, one line).
inline constexpr unsigned kTechLabelFlags = 0x26;
inline constexpr unsigned kTechValueFlags = 0x24;

struct TechRow {
    std::string label;  // UTF-8
    std::string value;
    int y = 0;  // top of the row

    TechRect LabelRect() const { return {0, y, 300, y + 40}; }
    // The sunken outline (shadow colour top and left, light colour bottom and right).
    TechRect FrameRect() const { return {320, y, 620, y + 40}; }
    // Drawn before the frame.
    TechRect ValueRect() const { return {330, y, 600, y + 40}; }

    friend bool operator==(const TechRow&, const TechRow&) = default;
};

class CTechLayout {
  public:
    enum class Kind { A, B, C, D, E };

    // The layout of the record's scheme, or nothing for a scheme code outside 1..15. The
    // layout points at the record and reads it whenever rows are asked for.
    static std::optional<CTechLayout> ForRecord(const CurrentRecord& record);

    Kind GetKind() const { return kind_; }
    int Width() const { return 640; }
    int Height() const;
    // The page size in report units, for the view's scroll sizes.
    TechRect GetSize() const { return {0, 0, Width(), Height()}; }
    std::vector<TechRow> Rows() const;
    // The first-row text: the name users know the scheme by.
    std::string SchemeName() const;

  private:
    CTechLayout(Kind kind, const CurrentRecord& record) : kind_(kind), record_(&record) {}
    bool ShowsChannel(int ch) const;

    Kind kind_;
    const CurrentRecord* record_;
};

}  // namespace teplix
