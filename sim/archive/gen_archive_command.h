// The "gen-archive" command line: argument parsing and the run that writes the files, kept
// here (free of the command registry) so that they can be tested directly.
#pragma once

#include <string>
#include <vector>

#include "sim/archive/archive_generator.h"

namespace sim {

inline constexpr char kGenArchiveUsage[] =
    "gen-archive --scheme N (--days D | --hours H) [--seed S] [--start DD.MM.YY] "
    "[--variant V] [--version B] [--serial N] [--size1 C] [--size2 C] [--ch3 freq|pulse] "
    "[--ch4 freq|pulse] [--exp3 E] [--exp4 E] [--gmin PCT] [--no-faults | --fault-rate P] "
    "[--gaps N] [--gap HOUR:MINUTE:MINUTES]... [--erased N] [--erase INDEX]... "
    "[--timer-records N] [--clock-minutes M] [--sta OUT.sta] [--fls OUT.fls] [--tmr OUT.tmr] "
    "[--dump OUT.bin]   (with --tmr, the .fls holds only the records in FLASH)";

struct GenArchiveCommand {
    ArchiveOptions options;
    std::string sta, fls, tmr, dump;
};

// Empty on success; otherwise what is wrong with the arguments.
std::string ParseGenArchiveArgs(const std::vector<std::string>& args, GenArchiveCommand& command);

struct GenArchiveOutcome {
    int exitCode = 0;     // 0 done, 1 a file could not be written, 2 bad arguments
    std::string message;  // summary on success, the problem otherwise
};

GenArchiveOutcome RunGenArchive(const GenArchiveCommand& command);

}  // namespace sim
