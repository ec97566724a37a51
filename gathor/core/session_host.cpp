#include "gathor/core/session_host.h"

namespace gathor {
namespace {

DateTime DayOf(const DateTime& t) {
    return {t.year, t.month, t.day, 0, 0, 0};
}

// A store's progress on the host's bar; the window handles its events at every step.
class HostProgress final : public StoreProgress {
  public:
    explicit HostProgress(SessionHost& host) : host_(host) {}
    void Start(int maximum) override { host_.ProgressStart(maximum); }
    void Position(int position) override {
        host_.ProgressPosition(position);
        host_.ProcessMessages();
    }
    void End() override { host_.ProgressEnd(); }

  private:
    SessionHost& host_;
};

}  // namespace

StandardSessionHost::StandardSessionHost(MessageLog& log, Messages& messages, DeviceDatabase& db,
                                         const Settings& settings, std::string programFolder,
                                         DatabaseView* view, IntervalChooser chooser)
    : log_(log),
      messages_(messages),
      db_(db),
      settings_(settings),
      programFolder_(std::move(programFolder)),
      view_(view ? view : &defaultView_),
      chooser_(std::move(chooser)) {}

void StandardSessionHost::LogLine(const std::string& text) {
    log_.LogLine(text);
}

void StandardSessionHost::ShowMessage(const std::string& text, const std::string& caption,
                                      MsgIcon icon) {
    messages_.Show(text, caption, icon);
}

void StandardSessionHost::ProgressStart(int maximum) {
    view_->ProgressStart(maximum);
}

void StandardSessionHost::ProgressPosition(int position) {
    view_->ProgressPosition(position);
}

void StandardSessionHost::ProgressEnd() {
    view_->ProgressEnd();
}

void StandardSessionHost::ProcessMessages() {
    view_->ProcessMessages();
}

void StandardSessionHost::StoreImage(ImageBuffer image, ImageForm form) {
    HostProgress progress(*this);
    lastStoreFailed_ = !db_.StoreImage(image, form, settings_, &progress);
    view_->RefreshViews();
}

std::optional<DateInterval> StandardSessionHost::ChooseInterval(const DateTime& now) {
    if (!chooser_) return std::nullopt;
    return chooser_(now);
}

DateInterval DefaultInterval(const DateTime& now) {
    const DateTime today = DayOf(now);
    return {today.AddDays(-31), today};
}

bool IntervalAccepted(const DateInterval& interval, const DateTime& now) {
    return !(interval.end < interval.start) && !(DayOf(now) < interval.end);
}

}  // namespace gathor
