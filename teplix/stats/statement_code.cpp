#include "teplix/stats/statement_code.h"

#include "teplix/stats/scheme.h"

namespace teplix {
namespace {

// Code 3 with variant byte 2 opens dialog 144 under a code of its own.
constexpr int kDialogScheme3Star = 20;

const StatementCodes& CodesOf(int schemeCode, int variant) {
    const SchemeTraits& t = TraitsOf(schemeCode);
    return variant >= 2 && t.codesFromVariant2 ? *t.codesFromVariant2 : t.codes;
}

}  // namespace

int StatementCode(int schemeCode, int variant, StatementSystem system, bool daily) {
    const StatementCodes& c = CodesOf(schemeCode, variant);
    const auto index = static_cast<std::size_t>(system) - 1;
    return daily ? c.daily[index] : c.hourly[index];
}

int SystemDialogScheme(int schemeCode, int variant) {
    return schemeCode == 3 && variant == 2 ? kDialogScheme3Star : schemeCode;
}

bool SystemOffered(int dialogScheme, StatementSystem system) {
    const SchemeTraits& t = TraitsOf(dialogScheme);
    switch (system) {
        case StatementSystem::I:
            return true;
        case StatementSystem::II:
            return t.systems == 2;
        case StatementSystem::G:
            return t.offersG;
    }
    return false;
}

bool HasWeeklySubtotals(int schemeCode, int variant) {
    return CodesOf(schemeCode, variant).weekly;
}

}  // namespace teplix
