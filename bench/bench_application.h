// The one Qt application of a benchmark process: offscreen unless the caller chose a
// platform, made on first use and kept until the process ends.
#pragma once

#include <QtGlobal>
#include <string>

namespace bench {

template <class Application>
Application& OffscreenApplication(const char* name) {
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    static Application* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new Application(argc, argv);
    }();
    return *app;
}

}  // namespace bench
