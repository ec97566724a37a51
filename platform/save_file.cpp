#include "platform/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <system_error>

namespace platform {
namespace {

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

QString Reason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("нет места на диске");
        case EFBIG:
            return QStringLiteral("файл превышает допустимый размер");
        case EACCES:
        case EPERM:
            return QStringLiteral("нет доступа на запись");
        case EROFS:
            return QStringLiteral("диск доступен только для чтения");
        case ENOENT:
            return QStringLiteral("папка не существует");
        case EISDIR:
            return QStringLiteral("это папка, а не файл");
        default:
            return QString::fromStdString(
                std::error_code(error, std::generic_category()).message());
    }
}

const char16_t* const kNotRegular = u"это не обычный файл (устройство, канал или сокет)";

// The path a link chain ends at (the path itself when it is no link); links are followed as
// the system would when opening, up to the same depth.
bool FollowLinks(const QString& path, QString& target, int& error) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(Native(target).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        const QString next = QFile::symLinkTarget(target);
        if (next.isEmpty()) break;
        target = next;
    }
    error = ELOOP;
    return false;
}

// Beside the target, hidden, and short enough for any name the target itself may have.
QString TemporaryName(const QString& target) {
    const QFileInfo info(target);
    return info.dir().filePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(info.fileName().left(100))
            .arg(qulonglong{QRandomGenerator::global()->generate()}, 8, 16, QChar(u'0')));
}

}  // namespace

SaveFile::SaveFile(QString path, SpecialTarget special)
    : path_(std::move(path)), special_(special) {}

SaveFile::~SaveFile() {
    Cancel();
}

void SaveFile::Fail(int error) {
    Fail(Reason(error));
}

void SaveFile::Fail(const QString& text) {
    if (error_.isEmpty()) error_ = text;
}

bool SaveFile::Open() {
    error_.clear();
    // What the name stands for, as opening it would find it (links followed, also those of
    // /proc/self/fd that name pipes and terminals).
    struct stat st {};
    const bool exists = stat(Native(path_).constData(), &st) == 0;
    if (!exists && errno != ENOENT) {
        Fail(errno);
        return false;
    }
    if (exists && S_ISDIR(st.st_mode)) {
        Fail(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        if (special_ == SpecialTarget::Refuse) {
            Fail(QString::fromUtf16(kNotRegular));
            return false;
        }
        // Written in place as any tool writes to a device or a pipe.
        target_ = path_;
        fd_ = ::open(Native(path_).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } else {
        // A regular file, or none yet: replaced or made where its links lead.
        int error = 0;
        if (!FollowLinks(path_, target_, error)) {
            Fail(error);
            return false;
        }
        if (exists && access(Native(target_).constData(), W_OK) != 0) {
            Fail(errno);
            return false;
        }
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            temporary_ = TemporaryName(target_);
            fd_ = ::open(Native(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                         0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        // The replacement keeps the permissions of the file it replaces.
        if (fd_ >= 0 && exists) fchmod(fd_, st.st_mode & 07777);
    }
    if (fd_ < 0) {
        Fail(errno);
        temporary_.clear();
        return false;
    }
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 SaveFile::writeData(const char* data, qint64 size) {
    if (Failed() || fd_ < 0) return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail(n < 0 ? errno : EIO);
            return -1;
        }
        done += n;
    }
    return done;
}

bool SaveFile::seek(qint64 pos) {
    if (Failed() || fd_ < 0 || lseek(fd_, pos, SEEK_SET) < 0) return false;
    return QIODevice::seek(pos);
}

bool SaveFile::Commit() {
    if (!isOpen()) {
        Fail(QStringLiteral("файл не открыт"));
        return false;
    }
    QIODevice::close();
    // On the disk before it replaces the old file: a crash right after leaves one or the other.
    if (!Failed() && !temporary_.isEmpty() && fsync(fd_) != 0) Fail(errno);
    if (::close(fd_) != 0) Fail(errno);
    fd_ = -1;
    if (!Failed() && !temporary_.isEmpty() &&
        ::rename(Native(temporary_).constData(), Native(target_).constData()) != 0)
        Fail(errno);
    if (Failed()) {
        Discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void SaveFile::Cancel() {
    if (isOpen()) QIODevice::close();
    Discard();
}

void SaveFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty()) ::unlink(Native(temporary_).constData());
    temporary_.clear();
}

bool MoveIntoPlace(const QString& written, const QString& target, QString* error) {
    // A rename would put the file in the place of a device, a pipe or a link itself.
    struct stat st {};
    if (lstat(Native(target).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (error) *error = S_ISDIR(st.st_mode) ? Reason(EISDIR) : QString::fromUtf16(kNotRegular);
        return false;
    }
    const int fd = ::open(Native(written).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && fsync(fd) == 0;
    const int syncError = errno;
    if (fd >= 0) ::close(fd);
    if (synced && ::rename(Native(written).constData(), Native(target).constData()) == 0)
        return true;
    if (error) *error = Reason(synced ? errno : syncError);
    return false;
}

bool SaveWholeFile(const QString& path, QByteArrayView bytes, QString* error,
                   SpecialTarget special) {
    SaveFile file(path, special);
    const bool saved =
        file.Open() && file.write(bytes.data(), bytes.size()) == bytes.size() && file.Commit();
    if (!saved && error) *error = file.ErrorText();
    return saved;
}

}  // namespace platform
