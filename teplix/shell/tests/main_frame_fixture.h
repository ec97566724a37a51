// The main window offscreen against the meter simulator on the in-process line, with the
// settings in a temporary file, the templates of the repository, recorded messages, scripted
// file dialogs and modal dialogs answered from a single-shot timer.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "sim/archive/archive_generator.h"
#include "sim/meter/meter_device.h"
#include "sim/meter/meter_line.h"
#include "sim/meter/meter_memory_map.h"
#include "teplix/link/tests/sim_meter_line.h"
#include "teplix/shell/ui/main_frame.h"

namespace teplix::testing {

struct ScriptedFiles final : FileChooser {
    std::optional<QString> ChooseFileToOpen(const OpenFileRequest& request) override {
        return Next(request);
    }
    std::optional<QString> ChooseFileToSave(const OpenFileRequest& request) override {
        return Next(request);
    }
    std::optional<QString> Next(const OpenFileRequest& request) {
        requests.push_back(request);
        if (onAsk) onAsk();
        if (answers.empty()) return std::nullopt;
        const QString a = answers.front();
        answers.pop_front();
        if (a.isEmpty()) return std::nullopt;
        return a;
    }
    std::deque<QString> answers;  // an empty name stands for a cancelled dialog
    std::vector<OpenFileRequest> requests;
    std::function<void()> onAsk;  // runs while the dialog would be open
};

// Runs `answer` on the modal widget once one is shown, looking again every 5 ms.
inline void AnswerModalWhenShown(const std::function<void(QWidget*)>& answer) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        answer(modal);
        return;
    }
    QTimer::singleShot(5, [answer] { AnswerModalWhenShown(answer); });
}

// Runs `answer` on the next modal widget, waiting for one to appear.
inline void AnswerNextModal(std::function<void(QWidget*)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] { AnswerModalWhenShown(answer); });
}

inline void Accept(QWidget* w) {
    static_cast<QDialog*>(w)->accept();
}
inline void Reject(QWidget* w) {
    static_cast<QDialog*>(w)->reject();
}

class MainFrameTest : public ::testing::Test {
  protected:
    // A month of scheme 3 ending a day before the virtual "now", so "Всё" and the preset
    // range both find records.
    static constexpr DateTime kNow{2026, 12, 2, 12, 0, 0};

    explicit MainFrameTest(int meterType = 1) : meter_(meterType, 0, 9600) {}

    void SetUp() override {
        sim::ArchiveOptions options;
        options.schemeCode = 3;
        options.start = {2026, 11, 1, 0, 0, 0};
        options.days = 30;
        archive_ = sim::GenerateArchive(options);
        LoadMeter();
        line_.Attach(&meter_);
        clock_.SetLocalNow(kNow);
        settings_.programFolder = TG_SOURCE_DIR "/teplix/";
        settings_.dataFolder = (dir_.path() + "/").toStdString();
    }

    virtual void LoadMeter() { ASSERT_TRUE(sim::LoadType1Dump(meter_, sim::DumpImage(archive_))); }

    std::unique_ptr<QSettings> OpenSettings() const {
        return std::make_unique<QSettings>(dir_.filePath("teplix.ini"), QSettings::IniFormat);
    }

    CMainFrame& Start() {
        CMainFrame::Environment env;
        env.opener = otherOpener_ ? otherOpener_ : &opener_;
        env.clock = &clock_;
        env.openSettings = [this] { return OpenSettings(); };
        env.messages = &messages_;
        env.files = &files_;
        env.portResolver = portResolver_;
        env.sysClassTty = sysClassTty_;
        frame_ = std::make_unique<CMainFrame>(settings_, env);
        frame_->Core().Chains().SetOutputDir(dir_.path().toStdString());
        frame_->PlaceWindow(QRect(0, 0, 1280, 800));
        frame_->ShowAsStored();
        // Keys reach the window's shortcuts only while it is the active window.
        QApplication::setActiveWindow(frame_.get());
        return *frame_;
    }

    void TearDown() override {
        if (frame_) frame_->Core().Chains().ResetExchange();
        frame_.reset();
    }

    void Trigger(int id) { frame_->Action(id)->trigger(); }

    // Lets the events run until the chain has ended (a worker and its messages included).
    void WaitIdle(int timeoutMs = 30000) {
        QElapsedTimer timer;
        timer.start();
        ExchangeChains& chains = frame_->Core().Chains();
        while ((chains.Busy() || chains.WorkerRunning()) && timer.elapsed() < timeoutMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        ASSERT_FALSE(chains.WorkerRunning()) << "the exchange did not end";
    }
    void WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(done());
    }

    int Children(ChildKind kind) const {
        int n = 0;
        for (QMdiSubWindow* w : frame_->Area()->subWindowList())
            n += w->isVisible() && frame_->KindOf(w) == kind;
        return n;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& s : messages_.shown) texts.push_back(s.text);
        return texts;
    }

    QTemporaryDir dir_;
    VirtualClock clock_;
    sim::ArchiveResult archive_;
    sim::MeterDevice meter_;
    sim::MeterLine line_;
    SimLineOpener opener_{line_, clock_};
    SerialLineOpener* otherOpener_ = nullptr;  // a line other than the meter's, when set
    // What the port choosers find: by default no tty folder, so no ports.
    ComPortResolver portResolver_;
    std::string sysClassTty_;
    SettingsStore settings_;
    RecordingMessages messages_;
    ScriptedFiles files_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace teplix::testing
