#include "teplix/report/rep_resources.h"

namespace teplix {

const CRepFont* CRepResources::FindFont(std::int32_t number) const {
    for (const CRepFont& f : fonts)
        if (f.Number() == number) return &f;
    return nullptr;
}

const CRepPen* CRepResources::FindPen(std::int32_t number) const {
    for (const CRepPen& p : pens)
        if (p.Number() == number) return &p;
    return nullptr;
}

}  // namespace teplix
