// The store of a controller image into SQLite: the input fills a polled image (first byte
// even: the 2048-byte timer image at 256, 48 records from 2304) or a dump (odd: the timer image
// at 0x80000, records from slot 0), the remaining bytes erased, and the image is stored twice,
// the second time adding nothing. The meters it created are deleted again, so the database
// stays small over a long run.
#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "gathor/base/platform_names.h"
#include "gathor/core/device_database.h"
#include "gathor/core/message_log.h"

namespace {

struct Store {
    Store()
        : folder(QString::fromStdString(fuzz::ScratchFolder())),
          log(clock, folder),
          db(Config(folder), clock, log) {
        if (!db.Open().ok) std::abort();
    }
    static gathor::DatabaseConfig Config(const QString& folder) {
        gathor::DatabaseConfig config;
        config.file = folder + QStringLiteral("/data.db");
        config.patternFile = QStringLiteral(GATHOR_PATTERN_DB);
        config.backupFolder = folder + QStringLiteral("/Backup");
        return config;
    }
    int Rows() {
        int rows = 0;
        for (const gathor::DeviceRow& device : db.Devices())
            rows += db.RowCount(device.tableName + QStringLiteral("_S")).value_or(0) +
                    db.RowCount(device.tableName + QStringLiteral("_T")).value_or(0);
        return rows;
    }

    QString folder;
    gathor::VirtualClock clock{{2024, 11, 5, 13, 20, 30}};
    gathor::MessageLog log;
    gathor::DeviceDatabase db;
};

std::vector<std::uint8_t> FillImage(fuzz::Input& input, gathor::ImageForm form) {
    std::vector<std::uint8_t> image(gathor::kImageBufferSize, 0xFF);
    const gathor::ImageLayout& layout = gathor::LayoutOf(form);
    const auto timer = input.Take(gathor::kTimerImageSize);
    std::copy(timer.begin(), timer.end(), image.begin() + layout.timerOffset);
    const auto records = input.Take(gathor::kArchiveRecordSize * layout.recordCount);
    std::copy(records.begin(), records.end(), image.begin() + layout.recordsOffset);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnsureCoreApplication();
    static Store store;
    fuzz::Input input(data, size);
    const auto form = input.Byte() & 1 ? gathor::ImageForm::Dump : gathor::ImageForm::Polled;
    const std::vector<std::uint8_t> image = FillImage(input, form);
    // An import refuses what is no dump; what it lets through must store.
    if (form == gathor::ImageForm::Dump && gathor::DumpImageProblem(gathor::ImageOf(image)))
        return 0;
    gathor::Settings settings;
    store.log.ClearLog();
    store.db.StoreImage(gathor::ImageOf(image), form, settings);
    const int rows = store.Rows();
    store.db.StoreImage(gathor::ImageOf(image), form, settings);
    if (store.Rows() != rows) std::abort();
    for (const gathor::DeviceRow& device : store.db.Devices()) store.db.DeleteDevice(device);
    return 0;
}
