// A test with one profile file, "devices.ini", in a folder of its own: written as raw bytes
// and read back whole, so a test sees exactly what the code under test left on disk.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace platform::testing {

class IniFileTest : public ::testing::Test {
  protected:
    QString Path() const { return dir.filePath("devices.ini"); }
    void Write(const QByteArray& bytes) {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Contents() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

}  // namespace platform::testing
