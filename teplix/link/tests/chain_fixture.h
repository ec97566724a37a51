// A chain of exchanges on the simulated line, with a user interface and messages that record
// what the chain shows and opens.
#pragma once

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "teplix/link/exchange_chains.h"
#include "teplix/link/port_commands.h"
#include "teplix/link/tests/chain_recorders.h"
#include "teplix/link/tests/link_fixture.h"

namespace teplix::testing {

struct ChainFixture : LinkFixture {
    explicit ChainFixture(int type = 1)
        : LinkFixture(type),
          commands(port, messages, panes),
          chains(commands, messages, ui, clock) {
        chains.SetOutputDir(dir.path().toStdString());
        commands.OpenSelectedPort(1);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : messages.shown) texts.push_back(m.text);
        return texts;
    }

    QTemporaryDir dir;
    RecordingMessages messages;
    RecordingPanes panes;
    RecordingUi ui;
    PortCommands commands;
    ExchangeChains chains;
};

}  // namespace teplix::testing
