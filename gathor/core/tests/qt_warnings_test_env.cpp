// A Qt warning from core code fails the test that caused it.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

namespace {

void FailOnWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    ADD_FAILURE() << "Qt warning: " << message.toStdString();
}

class QtWarningsFail final : public ::testing::Environment {
  public:
    void SetUp() override { qInstallMessageHandler(FailOnWarning); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtWarningsFail);

}  // namespace
