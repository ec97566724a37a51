// What the window shows around a session's work on the database: the progress bar, the data
// views and its event loop. Every step does nothing by default (command line, tests).
#pragma once

namespace gathor {

class DatabaseView {
  public:
    virtual ~DatabaseView() = default;
    virtual void ProgressStart(int /*maximum*/) {}
    virtual void ProgressPosition(int /*position*/) {}
    virtual void ProgressEnd() {}
    // The current meter's data may have changed: reopen the data grids and limit the dates.
    virtual void RefreshViews() {}
    virtual void ProcessMessages() {}
};

}  // namespace gathor
