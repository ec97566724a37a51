#include "sim/archive/scheme_profile.h"

#include <utility>

namespace sim {
namespace {

constexpr int kT1 = 0, kT2 = 1, kT3 = 2, kT4 = 3, kT5 = 4, kZero = -1;

using R = TempRole;
using F = FlowRole;
using Terms = std::vector<HeatTerm>;

void SetHeat(SchemeProfile& p, std::vector<HeatTerm> q1, std::vector<HeatTerm> q2,
             std::vector<HeatTerm> q3, std::vector<HeatTerm> q4) {
    p.heat = {std::move(q1), std::move(q2), std::move(q3), std::move(q4)};
}

void SetTemps(SchemeProfile& p, R a, R b, R c, R d, R e) {
    p.temp = {a, b, c, d, e};
}

}  // namespace

bool IsSchemeCode(int code) {
    return code >= 1 && code <= 15;
}

SchemeProfile ProfileOf(int code, int variant) {
    SchemeProfile p;
    p.code = code;
    p.channelSystem = {0, 0, 1, 1};
    p.heatSystem = {0, 0, 1, 1};
    p.heatScale = {Scale::Diam1, Scale::Diam1, Scale::Channel3, Scale::Channel4};
    p.flow = {F::HeatingSupply1, F::ReturnOf1, F::HotWaterSupply, F::HotWaterCirculation};
    p.dtPair = {{{kT1, kT2}, {kT3, kT4}}};
    p.flowFaultChannels = {0x03, 0x0C};
    p.twoSystems = true;
    p.coldWaterTemp = kT5;
    SetTemps(p, R::Supply1, R::Return1, R::HotWater, R::HotReturn, R::ColdWater);
    // Supply enthalpy and the heat consumed in the closed heating circuit.
    const std::vector<HeatTerm> consumed1{{1, 0, kT1, kT2}};
    const std::vector<HeatTerm> enthalpy1{{1, 0, kT1, kZero}};

    switch (code) {
        case 1:
        case 10:
            SetHeat(p, consumed1, enthalpy1, Terms{{1, 2, kT3, kT5}}, Terms{{1, 3, kT4, kT5}});
            p.techMask = {0x87, 0x99};
            if (code == 10) p.flow[1] = F::Unused;
            break;
        case 7:
            p.heatScale[1] = Scale::Diam2;
            SetHeat(p, Terms{{1, 0, kT1, kT5}}, Terms{{1, 1, kT2, kT5}}, Terms{{1, 2, kT3, kT5}},
                    Terms{{1, 3, kT4, kT5}});
            p.techMask = {0x87, 0x99};
            break;
        case 11:
            SetHeat(p, consumed1, enthalpy1, Terms{{1, 2, kT3, kT4}}, Terms{{1, 3, kT3, kZero}});
            p.techMask = {0x87, 0x99};
            break;
        case 8:
            p.flow[3] = F::Unused;
            p.heatScale[3] = Scale::None;
            SetHeat(p, consumed1, enthalpy1, Terms{{1, 2, kT3, kT4}}, Terms{});
            p.techMask = {0x87, 0x89};
            p.coldWaterTemp = kT4;
            SetTemps(p, R::Supply1, R::Return1, R::HotWater, R::ColdWater, R::Ambient);
            break;
        case 9:
            p.flow[3] = F::Unused;
            p.heatScale = {Scale::Diam1, Scale::Diam2, Scale::Channel3, Scale::None};
            SetHeat(p, Terms{{1, 0, kT1, kT4}}, Terms{{1, 1, kT2, kT4}}, Terms{{1, 2, kT3, kT4}},
                    Terms{});
            p.techMask = {0x87, 0x89};
            p.coldWaterTemp = kT4;
            SetTemps(p, R::Supply1, R::Return1, R::HotWater, R::ColdWater, R::Ambient);
            break;
        case 15:
            p.heatScale = {Scale::Diam1, Scale::Diam2, Scale::Channel3, Scale::None};
            SetHeat(p, Terms{{1, 0, kT1, kT3}}, Terms{{1, 1, kT2, kT3}}, Terms{{1, 2, kT4, kT5}},
                    Terms{});
            p.techMask = {0xE7, 0x89};
            p.dtPair[1] = {kT4, kT5};
            p.coldWaterTemp = kT3;
            SetTemps(p, R::Supply1, R::Return1, R::ColdWater, R::HotWater, R::HotReturn);
            break;
        case 3:
        case 4:
            // Two heating systems: channel 1 feeds system 1, channel 2 system 2; scheme 4 adds
            // a return flow meter to each (channels 3 and 4).
            p.channelSystem = {0, 1, 0, 1};
            p.heatSystem = {0, 1, 0, 1};
            p.heatScale = {Scale::Diam1, Scale::Diam2, Scale::Diam1, Scale::Diam2};
            p.flow = {F::HeatingSupply1, F::HeatingSupply2, F::Unused, F::Unused};
            if (code == 4) {
                p.flow[2] = F::ReturnOf1;
                p.flow[3] = F::ReturnOf2;
            }
            SetHeat(p, consumed1, Terms{{1, 1, kT3, kT4}}, enthalpy1, Terms{{1, 1, kT3, kZero}});
            p.flowFaultChannels = code == 4 ? std::array<std::uint8_t, 2>{0x01, 0x02}
                                            : std::array<std::uint8_t, 2>{0x05, 0x0A};
            p.techMask = code == 4 ? std::array<std::uint8_t, 2>{0x83, 0x85}
                                   : std::array<std::uint8_t, 2>{0x8B, 0x95};
            SetTemps(p, R::Supply1, R::Return1, R::Supply2, R::Return2, R::ColdWater);
            break;
        case 14:
            p.twoSystems = false;
            p.flow = {F::HeatingSupply1, F::ReturnOf1, F::Unused, F::Unused};
            p.channelSystem = {0, 0, 0, 0};
            p.heatSystem = {0, 0, 0, 0};
            p.heatScale = {Scale::Diam1, Scale::Diam1, Scale::Diam1, Scale::None};
            SetHeat(p, consumed1, Terms{{1, 0, kT2, kZero}}, enthalpy1, Terms{});
            p.flowFaultChannels = {0x05, 0};
            p.techMask = {0x8B, 0};
            break;
        case 5:
        case 12: {
            // Open system: hot water is drawn from the heating circuit.
            const int cold = code == 12 || variant == 1 ? kT3 : kZero;
            p.twoSystems = false;
            p.flow = {F::HeatingSupply1, F::OpenReturnOf1, F::Unused, F::Unused};
            if (code == 12) p.flow[2] = F::HotWaterSupply;
            p.channelSystem = {0, 0, 0, 0};
            p.heatSystem = {0, 0, 0, 0};
            p.heatScale = {Scale::Diam1, Scale::Diam2, Scale::Diam1, Scale::Diam2};
            SetHeat(p, Terms{{1, 0, kT1, cold}, {-1, 1, kT2, cold}}, Terms{{1, 1, kT2, cold}},
                    enthalpy1, Terms{{1, 1, kT2, kZero}});
            p.flowFaultChannels = {0x03, 0};
            p.techMask = {0xE7, 0};
            p.coldWaterTemp = cold;
            SetTemps(p, R::Supply1, R::Return1, R::ColdWater, R::Ambient, R::ColdWater);
            break;
        }
        case 2:
        case 6:
        case 13:
            p.twoSystems = false;
            p.flow = {F::HeatingSupply1, F::ReturnOf1, F::Unused, F::Unused};
            if (code == 2) p.flow[2] = F::HotWaterSupply;
            p.heatScale = {Scale::Diam1, Scale::Diam1, Scale::None, Scale::None};
            SetHeat(p, consumed1, enthalpy1, Terms{}, Terms{});
            p.flowFaultChannels = {0x03, 0};
            p.techMask = {code == 13 ? std::uint8_t{0x87} : std::uint8_t{0xE7}, 0};
            break;
        default:
            break;
    }
    return p;
}

int SizeClassOf(int sizeCode) {
    if (sizeCode < 0 || sizeCode > 26 || sizeCode <= 1) return 0;
    if (sizeCode <= 7 || sizeCode == 9) return 1;
    if (sizeCode == 8 || (sizeCode >= 10 && sizeCode <= 16) || sizeCode == 18) return 2;
    if (sizeCode == 26) return 4;
    return 3;
}

double GmaxOfSizeCode(int sizeCode) {
    static constexpr double kGmax[27] = {0.25, 0.5, 1,   1.25, 2.5, 5,   2.5, 5,   10,
                                         5,    10,  20,  10,   20,  40,  25,  50,  100,
                                         50,   100, 200, 100,  200, 400, 250, 500, 1000};
    return sizeCode >= 0 && sizeCode <= 26 ? kGmax[sizeCode] : 0.0;
}

int DnOfSizeCode(int sizeCode) {
    static constexpr int kDn[9] = {10, 15, 25, 32, 50, 80, 100, 150, 200};
    return sizeCode >= 0 && sizeCode <= 26 ? kDn[sizeCode / 3] : 0;
}

}  // namespace sim
