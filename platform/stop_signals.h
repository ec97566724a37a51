// SIGINT, SIGTERM and SIGPIPE (the reader of our output gone) turned into the operator's stop
// for the command lines: the handlers only note the signal, and the commands look at it where
// the windows look at their stop buttons, so a session still ends with its log line, its
// hang-up and the port closed.
#pragma once

namespace platform::cli {

void CatchStopSignals();
bool StopSignalled();

}  // namespace platform::cli
