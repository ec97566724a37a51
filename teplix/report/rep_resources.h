// CRepResources: the report's fonts and pens, looked up by number.
#pragma once

#include <cstdint>
#include <vector>

#include "teplix/report/rep_font.h"
#include "teplix/report/rep_pen.h"

namespace teplix {

class CRepResources {
  public:
    std::vector<CRepFont> fonts;
    std::vector<CRepPen> pens;

    // The first entry bearing the number, or null.
    const CRepFont* FindFont(std::int32_t number) const;
    const CRepPen* FindPen(std::int32_t number) const;
};

}  // namespace teplix
