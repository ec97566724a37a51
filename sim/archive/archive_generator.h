// Generator of realistic hourly archives of a ЛУЧ-27Б heat meter, for tests and simulators.
//
// A small physical model (outdoor weather, heating curve, flows, supply/return/cold-water
// temperatures, pressures) runs minute by minute; the meter's integrators accumulate it with the
// meter's own scaling for the chosen size codes and exponents, its time registers advance with
// faults (flow below minimum, above maximum, small dT, technical fault), its error bytes record
// them, power outages leave gaps, chosen slots can be erased. Everything is reproducible per seed
// on every platform (own random generator, no std:: distributions).
//
// The byte layouts are written here from the meter's record layout, independently of Teplix's
// decoder, so that a round trip through both catches decoding errors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/archive/sim_date_time.h"

namespace sim {

inline constexpr std::size_t kArchiveRecordSize = 128;
inline constexpr std::size_t kStatRecordSize = 156;
inline constexpr std::size_t kStatSettingsSize = 40;
inline constexpr std::size_t kTimerImageSize = 2048;
inline constexpr std::size_t kArchiveSlots = 4096;
inline constexpr std::size_t kSlotsPerSector = 64;
inline constexpr std::size_t kDumpImageSize = kArchiveSlots * kArchiveRecordSize + kTimerImageSize;
inline constexpr std::size_t kTmrFileSize = 256 + kTimerImageSize;
inline constexpr char kStaHeader[] = "Stat File Ver. 0.0.3.0";  // 22 characters and the NUL

// Timer-memory addresses the readers rely on.
inline constexpr std::size_t kTimerBlockA = 0;           // 240 bytes of current values
inline constexpr std::size_t kTimerBlockAOverlay = 354;  // 6 bytes read over block A 225..230
inline constexpr std::size_t kTimerSpeedCode = 226;      // line speed code
inline constexpr std::size_t kTimerRecord1 = 1536;       // newest records not yet in FLASH
inline constexpr std::size_t kTimerRecord2 = 1664;
inline constexpr std::size_t kTimerBlockC = 1792;       // 96 bytes of configuration
inline constexpr std::size_t kTimerRecordCount = 1839;  // how many of the two are valid

using ArchiveRecordBytes = std::array<std::uint8_t, kArchiveRecordSize>;
using StatRecordBytes = std::array<std::uint8_t, kStatRecordSize>;
using StatSettingsBytes = std::array<std::uint8_t, kStatSettingsSize>;
using TimerImage = std::array<std::uint8_t, kTimerImageSize>;
using Bytes = std::vector<std::uint8_t>;

// Channel 3 or 4: a frequency or pulse input with its own Gmax and pulse weight.
struct PulseChannelOptions {
    bool frequencyInput = true;      // false: pulse input (integrators count whole units)
    std::uint8_t gmaxMantissa = 50;  // Gmax = mantissa * 0.01 * 10^exponent m3/h
    std::uint8_t gmaxExponent = 1;   // 0..4; the scale exponent of a frequency input
    std::uint8_t pulseMantissa = 100;
    std::uint8_t pulseExponent = 1;  // 0..4; the scale exponent of a pulse input
    std::uint8_t dnMm = 32;          // nominal diameter shown in statement headers
    std::uint8_t maxFrequencyKHz = 1;

    std::uint8_t ScaleExponent() const { return frequencyInput ? gmaxExponent : pulseExponent; }
};

// Probabilities per hour that a fault episode starts in a system, and episode lengths.
struct FaultRates {
    double belowMin = 0.01;    // flow below Gmin on one channel of the system
    double aboveMax = 0.003;   // flow above Gmax
    double smallDt = 0.005;    // temperature difference below dTmin
    double technical = 0.002;  // technical malfunction (sensor, flow meter, power supply)
    double brief = 0.005;      // a flow fault shorter than a minute: error bits, no time
    int minMinutes = 5;
    int maxMinutes = 180;

    static FaultRates None() { return {0, 0, 0, 0, 0, 5, 180}; }
};

// A power outage: the meter is off from start + startHour hours + startMinute minutes for the
// given minutes. An hour mark gets no record when the meter was off in the minute before it;
// the first record after the outage covers only the minutes the meter was on in its hour.
struct GapOptions {
    int startHour = 0;
    int startMinute = 0;
    int minutes = 60;
};

struct ArchiveOptions {
    int schemeCode = 1;  // internal scheme code 1..15
    int variant = 0;     // variant byte 0..2 (some schemes force it, see EffectiveVariant)
    SimDateTime start{2024, 1, 1, 0, 0, 0};  // time of the first record (whole hour)
    int days = 1;                            // record span in days, used when hours is 0
    int hours = 0;  // record span in hours; records at start + 0 .. start + hours
    std::uint64_t seed = 1;
    std::uint8_t sizeCode1 = 14;  // SizeCode 0..26 of channels 1 and 2
    std::uint8_t sizeCode2 = 14;
    PulseChannelOptions channel3{};
    PulseChannelOptions channel4{true, 20, 1, 100, 1, 25, 1};
    std::array<std::uint8_t, 4> gminPercent{4, 4, 4, 4};
    FaultRates faults{};
    std::vector<GapOptions> gaps;        // explicit outages
    int randomGaps = 0;                  // further outages at seeded places
    int maxGapHours = 6;                 // longest random outage
    std::vector<int> erasedRecords;      // indices (archive order) of records written as 0xFF
    int randomErased = 0;                // further erased records at seeded places
    int timerRecords = 2;                // newest records held in timer memory, 0..2
    std::uint32_t serialNumber = 12345;  // 24 bits
    std::uint8_t versionByte = 3;        // firmware version byte (some schemes force it)
    int clockMinutesAfterLast = -1;      // meter clock after the last record; -1: seeded 1..59
    std::uint8_t speedCode = 0;          // line speed code at timer address 226

    int TotalHours() const { return hours > 0 ? hours : days * 24; }
};

// Empty when the options are usable; otherwise a clear message naming the bad option.
std::string ValidateOptions(const ArchiveOptions& options);

// The variant and version bytes the meter reports for a scheme (the meter forces some of them).
int EffectiveVariant(int schemeCode, int variant);
int EffectiveVersion(int schemeCode, int variant, int versionByte);

// Size of one least step of the integrators with index k (Q(k+1), M(k+1), FineM(k+1)) in
// engineering units: what a decoded value may lag behind the model's exact value before it is
// rounded to its shown decimals. A pulse input's step is a whole count (its fraction is not
// decoded); heatGcal is 0 where the scheme has no such heat integrator.
struct ChannelResolution {
    double heatGcal = 0;
    double massT = 0;
    double fineMassT = 0;
};

// The model's own values at one record (its hour is the hour that ends at `time`).
struct HourModel {
    SimDateTime time;
    bool erased = false;   // the slot was written as 0xFF
    bool inTimer = false;  // held in timer memory instead of FLASH
    // Integrator totals as the meter holds them, exact (not quantised).
    std::array<double, 4> heatGcal{};  // Q1..Q4 integrators (0 where the scheme has none)
    std::array<double, 4> massT{};     // M1..M4
    // Amounts of the hour.
    std::array<double, 4> hourHeatGcal{};
    std::array<double, 4> hourMassT{};     // counted by the integrators
    std::array<double, 4> fineMassT{};     // measured (RSHT), also while integration stops
    std::array<double, 5> temperatureC{};  // hourly averages t1..t5
    std::array<double, 2> pressure{};      // P1, P2 (MPa)
    std::array<double, 4> powerMW{};       // average power of Q1..Q4 in the hour
    int onMinutes = 0;                     // minutes the meter was on in the hour
    std::int64_t tonMinutes = 0;           // TON total
    // Time registers per system, in the order TRB, TMIN, TMAX, TDT, TER: totals in minutes (the
    // record's hour fields wrap at 10000 hours) and the minutes of this hour. TON and the
    // integer parts of the integrators wrap at 2^24 in the record.
    std::array<std::array<std::int64_t, 5>, 2> registerMinutes{};
    std::array<std::array<int, 5>, 2> hourRegisterMinutes{};
    std::int64_t tter12Minutes = 0;  // time both systems had a technical fault
    std::uint8_t er12k = 0;
    std::uint8_t er22k = 0;
    std::uint8_t er32k = 0;
};

// Current values at the meter clock (end of the archive), as the timer image holds them.
struct CurrentModel {
    SimDateTime clock;
    std::array<double, 5> temperatureC{};
    std::array<double, 2> pressure{};
    std::array<double, 4> massFlowTph{};    // t/h
    std::array<double, 4> volumeFlowM3h{};  // m3/h
    std::array<double, 4> powerMW{};
    std::array<double, 4> heatGcal{};  // integrator totals
    std::array<double, 4> massT{};
    std::array<double, 4> volumeM3{};
    std::int64_t tonMinutes = 0;
    std::array<std::array<std::int64_t, 5>, 2> registerMinutes{};
    bool faultActive = false;  // a technical fault is active at the clock time
    std::uint8_t er12k = 0;
};

struct ArchiveResult {
    ArchiveOptions options;                   // as given
    int variant = 0;                          // effective variant byte
    int version = 0;                          // effective version byte
    std::vector<ArchiveRecordBytes> records;  // archive order, oldest first; erased ones 0xFF
    std::vector<HourModel> hours;             // parallel to records
    int timerRecordCount = 0;  // the last timerRecordCount records are held in timer memory
    StatSettingsBytes settings{};
    CurrentModel current;
    std::array<ChannelResolution, 4> resolution{};

    // Records that go to FLASH (all but the timer-held newest ones).
    std::size_t FlashRecordCount() const { return records.size() - timerRecordCount; }
};

// Throws std::invalid_argument with the ValidateOptions message on bad options.
ArchiveResult GenerateArchive(const ArchiveOptions& options);

enum class FlsContent {
    AllRecords,  // every record of the archive (a .fls on its own)
    FlashOnly,   // without the timer-held ones (a .fls paired with the .tmr of the same result)
};

// .fls bytes: 128-byte records in archive order.
Bytes FlsBytes(const ArchiveResult& result, FlsContent content = FlsContent::AllRecords);

// StatRecords built from the model (not from the archive bytes) for every non-erased record.
std::vector<StatRecordBytes> StatRecords(const ArchiveResult& result);

// .sta file (version 0.0.3.0) with StatRecords() and the result's StatSettings.
Bytes StaBytes(const ArchiveResult& result);

// The meter's 2048-byte timer memory: current values, serial number, clock, configuration,
// the timer-held records and their count.
TimerImage BuildTimerImage(const ArchiveResult& result);

// .tmr file: 256 zero bytes, then the timer image.
Bytes TmrBytes(const ArchiveResult& result);

// The 4096 FLASH slots of a type 1 meter: records ring-wrapped at slot index mod 4096; as the
// meter does, a sector (64 slots) is erased when writing enters it again, so the slots after
// the newest record in its sector read 0xFF; never-written slots read 0xFF.
Bytes FlashImage(const ArchiveResult& result);

// Slot of record i of the archive in FlashImage (only for i < FlashRecordCount()).
std::size_t FlashSlotOf(std::size_t recordIndex);

// DumpImage: FlashImage, then the timer image (526336 bytes).
Bytes DumpImage(const ArchiveResult& result);

// Writes bytes whole to path, or leaves what was there; a device or pipe is written into.
// Empty on success, otherwise a message.
std::string WriteFileWhole(const std::string& path, const Bytes& bytes);

}  // namespace sim
