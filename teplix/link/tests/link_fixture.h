// A meter simulator on the in-process line, a virtual clock and a port opened on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "sim/meter/meter_device.h"
#include "sim/meter/meter_line.h"
#include "teplix/link/meter_port.h"
#include "teplix/link/tests/sim_meter_line.h"

namespace teplix::testing {

struct LinkFixture {
    explicit LinkFixture(int type = 1, std::uint16_t address = 5, std::uint32_t meterBaud = 9600)
        : meter(type, address, meterBaud), opener(line, clock), port(opener) {
        line.Attach(&meter);
        port.SetNetworkAddress(address);
    }
    bool Open(std::uint32_t baud = 9600) { return port.Open(1, baud, CMeterPort::kQueueSize); }
    SimMeterLine& Line() { return *opener.last; }
    // Request frames sent with data parity since the last call.
    std::vector<std::vector<std::uint8_t>> TakeRequests() {
        std::vector<std::vector<std::uint8_t>> requests;
        for (const auto& w : Line().writes)
            if (w.bytes.size() != 3 || w.parity != Parity::Mark) requests.push_back(w.bytes);
        Line().writes.clear();
        return requests;
    }
    int AddressWrites() const {
        int n = 0;
        for (const auto& w : opener.last->writes)
            n += w.parity == Parity::Mark && w.bytes.size() == 3;
        return n;
    }

    VirtualClock clock;
    sim::MeterDevice meter;
    sim::MeterLine line;
    SimLineOpener opener;
    CMeterPort port;
};

}  // namespace teplix::testing
