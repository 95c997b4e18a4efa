#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QIODevice;

namespace Trivaro::Archive {

/// A ZIP archive, read from or written to a file or an I/O device.
///
/// Reading lists files and directories and reads one file at a time, with a size limit the
/// caller sets: the sizes an archive declares are never trusted. Writing collects the files and
/// writes the archive when it is closed; every entry gets the same permissions (0100644), no
/// owner and a fixed time, so equal contents give equal archives.
class TRIVARO_AUTOTEST_EXPORT ZipArchive
{
public:
    enum class Mode { Read, Write };

    /// The most entries an archive may have to be read: what a ZIP archive holds without its
    /// 64-bit extension.
    static constexpr int DefaultMaximumEntryCount = 65535;
    /// The time every written entry carries: 1980-01-01 00:00, the first a ZIP entry can have.
    static constexpr uint16_t EntryDosDate = (1 << 5) | 1;
    static constexpr uint16_t EntryDosTime = 0;
    static constexpr uint32_t EntryPermissions = 0100644;

    /// An archive in the file @p fileName. A file to read must be a regular file; a written
    /// archive replaces the file only once it is complete.
    explicit ZipArchive(const QString &fileName);
    /// An archive on @p device, which must outlive this object. A device that is not open is
    /// opened in the mode of open() (truncated for writing) and closed again by close(); an
    /// open one is used as it is: read from its start, written at its current position.
    explicit ZipArchive(QIODevice *device);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    /// Archives with more entries fail to open for reading.
    void setMaximumEntryCount(int count);

    bool open(Mode mode);
    /// Closes the archive; a written one is written out. False when that failed.
    bool close();
    bool isOpen() const;
    Mode mode() const;
    /// The last failure; null when there was none since open().
    QString errorString() const;

    /// The names of the files directly in @p directory ("" for the top of the archive).
    QStringList fileNames(const QString &directory) const;
    /// The names of the directories directly in @p directory, whether the archive has entries of
    /// their own or only files inside them.
    QStringList directoryNames(const QString &directory) const;
    bool hasFile(const QString &path) const;
    /// The contents of the file @p path; null when it is missing, larger than @p maximumSize
    /// bytes, damaged or encrypted.
    QByteArray readFile(const QString &path, qint64 maximumSize) const;

    /// Adds a file, or replaces the file written under that name before.
    bool writeFile(const QString &path, const QByteArray &data);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}
