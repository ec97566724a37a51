#include "teplix/stats/duration.h"

#include <cstdio>

namespace teplix {

std::string Duration::Text(bool hundredths) const {
    char buf[32];
    if (hundredths)
        std::snprintf(buf, sizeof buf, "%d.%02d", hours, minutes * 100 / 60);
    else
        std::snprintf(buf, sizeof buf, "%d:%02d", hours, minutes);
    return buf;
}

}  // namespace teplix
