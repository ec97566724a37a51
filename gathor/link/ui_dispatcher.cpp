#include "gathor/link/ui_dispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace gathor {

bool QtUiDispatcher::RunSync(const std::function<void()>& fn, const std::atomic<bool>& cancel) {
    QCoreApplication* app = QCoreApplication::instance();
    if (cancel || !app) return false;
    if (QThread::currentThread() == app->thread()) {
        fn();
        return true;
    }
    struct Handover {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        std::function<void()> work;
    };
    auto handover = std::make_shared<Handover>();
    handover->work = fn;
    QMetaObject::invokeMethod(
        app,
        [handover] {
            std::unique_lock lock(handover->mutex);
            if (handover->abandoned) return;
            lock.unlock();
            handover->work();
            lock.lock();
            handover->finished = true;
            handover->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(handover->mutex);
    while (!handover->finished) {
        if (cancel) {
            // Either the work has not started (it never will) or it runs now. Not waiting in
            // the second case either: the user-interface thread finishes it on its own, and it
            // may be that very work (a handler closing the port) that is stopping us.
            handover->abandoned = true;
            return false;
        }
        handover->done.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace gathor
