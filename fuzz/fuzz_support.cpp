#include "fuzz/fuzz_support.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace fuzz {
namespace {

int argc = 1;
char name[] = "fuzz";
char* argv[] = {name, nullptr};

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void Prepare() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(Quiet);
}

}  // namespace

void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    Prepare();
    new QGuiApplication(argc, argv);  // lives as long as the process
}

void EnsureCoreApplication() {
    if (QCoreApplication::instance()) return;
    Prepare();
    new QCoreApplication(argc, argv);
}

const std::string& ScratchFolder() {
    static const QTemporaryDir dir;
    static const std::string path = dir.path().toStdString();
    return path;
}

}  // namespace fuzz
