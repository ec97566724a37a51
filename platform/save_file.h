// The one way both programs write a whole file. Bytes go to a temporary file beside the target;
// every write, the flush to the disk and the close are checked, and only then is the temporary
// file renamed over the target. Any failure removes the temporary file and leaves the previous
// file byte for byte. (QSaveFile of Qt 6.4 renames even after a failed write or flush, so it
// does not serve.)
//
// A symbolic link is followed: the file it points to is replaced and the link stays. A target
// that exists and is not a regular file (a folder, a device, a pipe, a socket) is never
// replaced: it is refused, or, for the outputs of the command lines, written into directly as
// other tools do.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace platform {

enum class SpecialTarget {
    Refuse,        // a device, pipe or socket target fails the save
    WriteThrough,  // a device, pipe or socket target is written into directly
};

class SaveFile : public QIODevice {
  public:
    explicit SaveFile(QString path, SpecialTarget special = SpecialTarget::Refuse);
    ~SaveFile() override;  // an uncommitted save is cancelled
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Opens for writing; false with the reason in ErrorText().
    bool Open();
    // Flushes, closes and puts the file in place; false (and the old file kept) when any write
    // or the flush failed.
    bool Commit();
    // Drops what was written; the target is untouched.
    void Cancel();
    bool Failed() const { return !error_.isEmpty(); }
    // Why the save failed, in words for the user ("нет места на диске"), empty when it did not.
    const QString& ErrorText() const { return error_; }
    const QString& Path() const { return path_; }

    // Writers that seek (a PDF's cross references) seek within what they wrote.
    bool seek(qint64 pos) override;

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    void Fail(int error);
    void Fail(const QString& text);
    void Discard();

    QString path_;
    SpecialTarget special_;
    QString target_;     // the file the bytes end up in, after links are followed
    QString temporary_;  // empty when written directly
    int fd_ = -1;
    QString error_;
};

// The whole file in one call. False with `error` set to the reason when it failed.
bool SaveWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr,
                   SpecialTarget special = SpecialTarget::Refuse);

// Puts a file that another writer made (the database's copies) in place under its final name
// once it is on the disk. False, with the file left under its first name, when it cannot be
// or when the final name is taken by anything but a regular file (a link included).
bool MoveIntoPlace(const QString& written, const QString& target, QString* error = nullptr);

}  // namespace platform
