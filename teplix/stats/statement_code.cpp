#include "teplix/stats/statement_code.h"

namespace teplix {
namespace {

// Hourly codes by system I, II, G; the daily code is the hourly one plus two.
struct Codes {
    int i, ii, g;
};

Codes HourlyCodes(int scheme, int variant) {
    switch (scheme) {
        case 1:
            return variant < 2 ? Codes{16, 17, 17} : Codes{48, 177, 177};
        case 2:
            return {32, 32, 32};
        case 3:
            return {48, 49, 49};
        case 4:
            return {48, 49, 64};
        case 5:
            return {80, 80, 80};
        case 6:
            return {96, 96, 96};
        case 7:
            return {112, 113, 113};
        case 8:
            return variant < 2 ? Codes{176, 129, 129} : Codes{0, 0, 0};
        case 9:
            return {128, 82, 82};
        case 10:
            return {48, 177, 177};
        case 11:
            return {176, 145, 145};
        case 12:
            return {160, 160, 160};
        case 13:
            return {144, 64, 64};
        case 14:
            return {192, 192, 192};
        case 15:
            return {80, 209, 208};
        default:
            return {0, 0, 0};
    }
}

// Hourly codes whose daily code is not the next one but one.
int DailyCode(int hourly) {
    switch (hourly) {
        case 0:
            return 0;
        case 32:
            return 33;
        case 80:
            return 81;
        case 82:
            return 83;
        case 96:
            return 97;
        case 160:
            return 161;
        case 192:
            return 193;
        default:
            return hourly + 2;
    }
}

}  // namespace

int StatementCode(int schemeCode, int variant, StatementSystem system, bool daily) {
    const Codes c = HourlyCodes(schemeCode, variant);
    const int hourly = system == StatementSystem::I    ? c.i
                       : system == StatementSystem::II ? c.ii
                                                       : c.g;
    return daily ? DailyCode(hourly) : hourly;
}

int SystemDialogScheme(int schemeCode, int variant) {
    return schemeCode == 3 && variant == 2 ? 20 : schemeCode;
}

bool SystemOffered(int dialogScheme, StatementSystem system) {
    switch (system) {
        case StatementSystem::I:
            return true;
        case StatementSystem::II:
            switch (dialogScheme) {
                case 1:
                case 3:
                case 4:
                case 7:
                case 8:
                case 9:
                case 10:
                case 11:
                case 15:
                    return true;
                default:
                    return false;
            }
        case StatementSystem::G:
            return dialogScheme == 4 || dialogScheme == 13 || dialogScheme == 15;
    }
    return false;
}

bool HasWeeklySubtotals(int schemeCode, int variant) {
    return schemeCode == 2 || schemeCode == 6 || schemeCode == 14 ||
           (schemeCode == 1 && variant < 2);
}

}  // namespace teplix
