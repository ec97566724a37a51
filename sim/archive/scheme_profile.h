// What the meter measures and integrates for each heat-supply scheme code: which channels
// carry flow and in which role, which system each channel and heat integrator belongs to, how
// each heat integrator is computed and scaled, and which error bits stand for which fault.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

enum class TempRole {
    Supply1,  // heating supply of system 1
    Return1,
    Supply2,  // heating supply of a second heating system
    Return2,
    HotWater,   // hot-water supply
    HotReturn,  // hot-water circulation return
    ColdWater,
    Ambient,  // input without a role in the scheme
};

enum class FlowRole {
    Unused,
    HeatingSupply1,  // channel 1
    ReturnOf1,       // closed system: mass of channel 1 less a small leak
    OpenReturnOf1,   // open system: mass of channel 1 less the hot water drawn
    HeatingSupply2,  // channel 2 of a two-system scheme
    ReturnOf2,
    HotWaterSupply,  // circulation plus draw
    HotWaterCirculation,
};

// Scaling of an integrator: by a size code (channel-1 rule) or by a pulse channel's exponent.
enum class Scale { None, Diam1, Diam2, Channel3, Channel4 };

// heat += sign * mass(channel) * (t[hot] - t[cold]) / 1000 Gcal; cold < 0 means 0 °C.
struct HeatTerm {
    int sign;
    int channel;
    int hot;
    int cold;
};

struct SchemeProfile {
    int code = 0;
    bool twoSystems = false;
    std::array<FlowRole, 4> flow{};
    std::array<int, 4> channelSystem{};  // 0 or 1
    std::array<Scale, 4> heatScale{};    // Q1..Q4
    std::array<int, 4> heatSystem{};     // 0 or 1
    std::array<std::vector<HeatTerm>, 4> heat;
    std::array<TempRole, 5> temp{};
    std::array<std::array<int, 2>, 2> dtPair{};       // per system: hot, cold temperature index
    std::array<std::uint8_t, 2> flowFaultChannels{};  // bit c: channel c counts Tmin/Tmax
    std::array<std::uint8_t, 2> techMask{};           // ER12K bits of a technical fault
    int coldWaterTemp = -1;  // temperature index of the StatSettings cold-water value; -1: none

    bool ChannelUsed(int c) const { return flow[c] != FlowRole::Unused; }
};

bool IsSchemeCode(int code);
SchemeProfile ProfileOf(int code, int variant);

// Meter flow-meter size codes.
int SizeClassOf(int sizeCode);        // 0..4
double GmaxOfSizeCode(int sizeCode);  // m3/h, codes 0..26
int DnOfSizeCode(int sizeCode);       // mm, 0 above 26

}  // namespace sim
