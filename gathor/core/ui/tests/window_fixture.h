// The main window on a home of its own: the settings file maps COM1 to a simulated controller
// on an in-process line, COM3 to a modem with a second controller behind it; time is virtual;
// message boxes, questions, file dialogs and started programs are recorded.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "gathor/core/tests/poll_fixture.h"
#include "gathor/core/ui/modem_main.h"

namespace gathor::test {

// Runs `drive` on the next modal dialog of type D once it is shown. The look is re-armed as a
// timer rather than waited for, because the dialog may open only after the code that fires
// the timer (a session letting the window process events) has gone on.
template <typename D>
void WhenModal(std::function<void(D&)> drive, int triesLeft = 500) {
    QTimer::singleShot(triesLeft == 500 ? 0 : 5, [drive, triesLeft] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            drive(*dialog);
        } else if (triesLeft > 0) {
            WhenModal<D>(drive, triesLeft - 1);
        } else {
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
}

template <typename W>
W* Child(QObject& parent, const char* name) {
    W* child = parent.findChild<W*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid() && program.isValid());
        ASSERT_TRUE(QFile::copy(GATHOR_PATTERN_DB, QDir(program.path()).filePath("data.dbk")));
        QDir(program.path()).mkdir("help");
        for (const QString& page : QDir(GATHOR_HELP_DIR).entryList(QDir::Files))
            QFile::copy(QDir(GATHOR_HELP_DIR).filePath(page),
                        QDir(program.path()).filePath("help/" + page));
        opener.Attach("sim:com1", direct);
        opener.Attach("sim:com3", viaModem);
        modem.Attach(&remote);
        WriteIni("[Ports]\r\nCOM1=sim:com1\r\nCOM3=sim:com3\r\n[Timings]\r\nSerialTimeout=200\r\n");
    }
    void TearDown() override { window.reset(); }

    void WriteIni(const QByteArray& text) {
        QFile ini(IniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    }
    QString IniPath() const { return QDir(home.path()).filePath("gathor.ini"); }
    QString HomeFile(const QString& name) const { return QDir(home.path()).filePath(name); }

    // Makes, starts and shows the window.
    void Open() {
        services = std::make_unique<ModemMainServices>(
            ModemMainServices{IniPath(), program.path(), clock, opener, &messages, &questions,
                              &files, &starter, HomeFile("placement.ini"), sysClassTty});
        window = std::make_unique<TModemMain>(*services);
        ASSERT_TRUE(window->Start());
        window->show();
        QApplication::processEvents();
    }

    QAction* Action(const char* name) { return Child<QAction>(*window, name); }
    template <typename W = QAbstractButton>
    W* Widget(const char* name) {
        return Child<W>(*window, name);
    }
    bool Logged(const QString& text) const {
        for (const QString& line : window->Log().Lines())
            if (line.endsWith("]  " + text)) return true;
        return false;
    }
    // A manual poll of the controller on COM1 from the tool bar.
    void PollFromToolbar() { Action("actManualPollButton")->trigger(); }

    QTemporaryDir home;
    QTemporaryDir program;
    VirtualClock clock{{2024, 11, 5, 13, 20, 30}};
    PipeLineOpener opener{clock};
    sim::ControllerSim controller{MeterImage(654321)};
    sim::ControllerSim remote{MeterImage(777)};
    sim::ModemSim modem;
    OverridePeer direct{controller};
    testing::SimPeer viaModem{modem};
    RecordingMessages messages;
    RecordingQuestions questions;
    RecordingFileChooser files;
    RecordingStarter starter;
    std::string sysClassTty;  // none: the port lists find no ports unless a test makes them
    std::unique_ptr<ModemMainServices> services;
    std::unique_ptr<TModemMain> window;
};

}  // namespace gathor::test
