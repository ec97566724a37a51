// The exchange jobs the meter target drives, shared with the seed maker that records the
// simulator's replies to the same jobs. Each runs in the calling thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "teplix/link/exchange_job.h"
#include "teplix/link/meter_port.h"

namespace fuzz {

struct MeterJobRun {
    MeterJobRun(teplix::CMeterPort& port, teplix::Clock& clock, const std::string& outputDir) {
        job.window = &queue;
        job.port = &port;
        job.lock = &lock;
        job.clock = &clock;
        job.current = &current;
        job.headers = &headers;
        job.records = &records;
        job.outputDir = outputDir;
    }
    // True when the job ended with a good done message.
    bool Do(teplix::WorkerProc proc) {
        proc(job);
        bool ok = false;
        while (auto m = queue.TryTake())
            if (m->id == teplix::WM_EXCHANGE_DONE) ok = m->lParam != 0;
        return ok;
    }

    teplix::MessageQueue queue;
    std::mutex lock;
    teplix::ExchangeJob job;
    teplix::CurrentRecord current;
    std::vector<teplix::HeaderEntry> headers;
    std::vector<teplix::StatRecord> records;
};

// By the low two bits of `mode`: 0 the statistics chain (type, current values, headers, every
// record selected), 1 the whole archive of meter type 1 + (mode >> 2 & 3) and block
// mode >> 4 & 3, 2 the memory dump, 3 speed detection.
inline void RunMeterChain(MeterJobRun& run, std::uint8_t mode) {
    switch (mode & 3) {
        case 0:
            if (!run.Do(teplix::DetectTypeJob) || !run.Do(teplix::ReadCurrentJob) ||
                !run.Do(teplix::ReadHeadersJob))
                return;
            for (teplix::HeaderEntry& entry : run.headers) entry.selected = true;
            run.records.resize(run.headers.size());
            run.Do(teplix::ReadSelectedRecordsJob);
            return;
        case 1: {
            const auto type = static_cast<teplix::MeterType>(1 + (mode >> 2 & 3));
            run.job.meterType = type;
            run.job.number = mode >> 4 & 3;
            run.records.resize(teplix::meter_map::ArchiveCapacity(type) + 2);
            run.Do(teplix::ReadArchiveJob);
            return;
        }
        case 2:
            run.Do(teplix::DumpMemoryJob);
            return;
        default:
            run.job.number = 9600;
            run.Do(teplix::DetectSpeedJob);
    }
}

}  // namespace fuzz
