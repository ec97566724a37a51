#include "platform/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace platform::cli {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void NoteStopSignal(int) {
    stopSignal = 1;
}

}  // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGPIPE}) sigaction(signal, &action, nullptr);
}

bool StopSignalled() {
    return stopSignal != 0;
}

}  // namespace platform::cli
