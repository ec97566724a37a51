#include "teplix/stats/size_code.h"

namespace teplix {
namespace {

constexpr int kDn[] = {10, 15, 25, 32, 50, 80, 100, 150, 200};
constexpr double kGmax[kMaxSizeCode + 1] = {0.25, 0.5, 1,   1.25, 2.5, 5,   2.5, 5,   10,
                                            5,    10,  20,  10,   20,  40,  25,  50,  100,
                                            50,   100, 200, 100,  200, 400, 250, 500, 1000};
constexpr int kClass[kMaxSizeCode + 1] = {0, 0, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 2, 2,
                                          2, 2, 2, 3, 2, 3, 3, 3, 3, 3, 3, 3, 4};

bool Known(int code) {
    return code >= 0 && code <= kMaxSizeCode;
}

}  // namespace

int DnFromCode(int code) {
    return Known(code) ? kDn[code / 3] : 0;
}
double GmaxFromCode(int code) {
    return Known(code) ? kGmax[code] : 0.0;
}
int SizeClass(int code) {
    return Known(code) ? kClass[code] : 0;
}

}  // namespace teplix
