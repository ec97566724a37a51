// Heat-supply scheme codes 1..15 and the names users see for them.
#pragma once

#include <string>

namespace teplix {

inline constexpr int kMinSchemeCode = 1;
inline constexpr int kMaxSchemeCode = 15;

inline bool IsKnownScheme(int code) {
    return code >= kMinSchemeCode && code <= kMaxSchemeCode;
}

// The scheme number shown to users (code 6 is scheme 2*, so its number is 2); 0 when unknown.
int SchemeNumber(int code);
// Whether the shown name carries a star; code 3 is 3* when the variant byte exceeds 1.
bool SchemeStarred(int code, int variant);
// "1", "2*", "3*", ... ; empty for an unknown code.
std::string SchemeName(int code, int variant);

// The firmware version number shown with the technical information.
inline int FirmwareVersionNumber(int schemeCode, int versionByte) {
    return schemeCode * 100 + versionByte - 99;
}

}  // namespace teplix
