// The user-interface side of one polling worker per port: the port in every log line, the
// store's included; one busy picture and one progress bar for all workers; hand-overs that
// reach the user-interface thread one at a time.
#include "gathor/core/worker_host.h"

#include <QTemporaryDir>
#include <thread>

#include "gathor/core/luch_thread.h"
#include "poll_fixture.h"

namespace gathor::test {
namespace {

TEST(WorkerHost, LinesSayThePortAndTheStoresLinesToo) {
    VirtualClock clock;
    TestDatabase store(clock);
    Settings settings;
    StandardSessionHost host(store.log, store.messages, store.db, settings,
                             store.dir.path().toStdString());
    WorkerBoard board(host, 2);
    WorkerHost com3(board, 0, 3);
    WorkerHost com12(board, 1, 12);
    store.log.ClearLog();

    com3.LogLine("Опрос прибора №000101...");
    com12.LogLine(" ");  // blank lines stay blank
    const std::vector<std::uint8_t> image(kImageBufferSize, 0);
    com12.StoreImage(ImageOf(image), ImageForm::Polled);
    host.LogLine("Останов фонового потока опроса приборов...");  // not a worker's: no port

    QStringList texts;
    for (const QString& line : store.log.Lines()) texts << line.mid(23);
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts[0], QStringLiteral("[COM3] Опрос прибора №000101..."));
    EXPECT_EQ(texts[1], QStringLiteral(" "));
    EXPECT_EQ(texts[2], QStringLiteral("[COM12] Добавление данных в базу..."));
    for (int i = 2; i < texts.size() - 1; ++i)
        EXPECT_TRUE(texts[i].startsWith(QStringLiteral("[COM12] "))) << texts[i].toStdString();
    EXPECT_EQ(texts.back(), QStringLiteral("Останов фонового потока опроса приборов..."));
}

TEST(WorkerBoard, ThePictureShowsTheBusiestWorkerAndTheBarFollowsOne) {
    RecordingHost host;
    WorkerBoard board(host, 3);
    WorkerHost first(board, 0, 1), second(board, 1, 2), third(board, 2, 5);

    first.ShowFrame(1);  // all wait: the first worker's frames cycle
    second.ShowFrame(3);
    first.ShowFrame(2);
    second.ShowFrame(kFramePolling);
    first.ShowFrame(3);  // hidden behind the poll
    third.ShowFrame(kFrameFailed);
    third.ShowFrame(kFrameStoring);
    third.ShowFrame(0);
    second.ShowFrame(kFrameFailed);
    second.ShowFrame(0);
    EXPECT_EQ(host.frames, (std::vector<int>{1, 2, kFramePolling, kFrameStoring, kFramePolling,
                                             kFrameFailed, 3}));

    second.ProgressStart(34);
    first.ProgressStart(34);  // the bar is taken
    first.ProgressPosition(7);
    second.ProgressPosition(2);
    first.ProgressEnd();
    second.ProgressEnd();
    first.ProgressStart(34);  // free again
    EXPECT_EQ(host.progress, (std::vector<std::string>{"start 34", "pos 2", "end", "start 34"}));
}

// Counts how many hand-overs run at once.
class OverlapDispatcher final : public UiDispatcher {
  public:
    bool RunSync(const std::function<void()>& fn, const std::atomic<bool>& cancel) override {
        if (cancel) return false;
        if (++running_ > 1) overlapped = true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        fn();
        --running_;
        return true;
    }
    std::atomic<bool> overlapped{false};

  private:
    std::atomic<int> running_{0};
};

TEST(HandOverGate, LetsOneHandOverThroughAtATime) {
    OverlapDispatcher inner;
    HandOverGate gate(inner);
    std::atomic<bool> cancel{false};
    int sum = 0;  // touched by the hand-overs only
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) gate.RunSync([&] { ++sum; }, cancel);
        });
    for (std::thread& t : workers) t.join();
    EXPECT_FALSE(inner.overlapped);
    EXPECT_EQ(sum, 200);
    cancel = true;
    EXPECT_FALSE(gate.RunSync([&] { ++sum; }, cancel));
    EXPECT_EQ(sum, 200);
}

}  // namespace
}  // namespace gathor::test
