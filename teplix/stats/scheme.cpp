#include "teplix/stats/scheme.h"

namespace teplix {
namespace {

constexpr int kNumber[kMaxSchemeCode + 1] = {0, 1, 2, 3, 4, 5, 2, 5, 6, 7, 1, 8, 9, 10, 3, 11};

}  // namespace

int SchemeNumber(int code) {
    return IsKnownScheme(code) ? kNumber[code] : 0;
}

bool SchemeStarred(int code, int variant) {
    return code == 6 || code == 7 || code == 10 || code == 14 || (code == 3 && variant > 1);
}

std::string SchemeName(int code, int variant) {
    if (!IsKnownScheme(code)) return {};
    return std::to_string(SchemeNumber(code)) + (SchemeStarred(code, variant) ? "*" : "");
}

}  // namespace teplix
