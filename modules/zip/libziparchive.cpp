// The trivaro-zip module: ZIP archives read and written with libzip, behind the library's
// ZipArchiveSource.

#include "zipdevicesource_p.h"
#include "zipentryindex_p.h"

#include "platform/archive/ziparchivesource_p.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace Trivaro::Archive {
namespace {

QString errorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// Holds its state in Private, where a non-null zip means that an archive is open. Each open() goes
// through openDevice(), then openZip() and, for reading, buildIndex(); each close() ends in
// releaseDevice(). The zip handle goes before the device, because libzip reaches the device
// through its source.
class LibzipArchive : public Internal::ZipArchiveSource
{
public:
    using Mode = ZipArchive::Mode;

    LibzipArchive(const QString &fileName, QIODevice *device);
    ~LibzipArchive() override;

    void setMaximumEntryCount(int count) override;
    bool open(Mode mode) override;
    bool close() override;
    bool isOpen() const override;
    Mode mode() const override;
    QString errorString() const override;
    QStringList fileNames(const QString &directory) const override;
    QStringList directoryNames(const QString &directory) const override;
    bool hasFile(const QString &path) const override;
    QByteArray readFile(const QString &path, qint64 maximumSize) const override;
    bool writeFile(const QString &path, const QByteArray &data) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}

struct LibzipArchive::Private
{
    QString fileName;
    QIODevice *device = nullptr;
    // The QFile or QSaveFile made from fileName for one open archive; null while the caller's
    // device is used.
    std::unique_ptr<QIODevice> ownDevice;
    // Set only when openDevice() opened the device itself, so that a device the caller had already
    // opened stays open after close().
    bool closeDevice = false;
    int maximumEntryCount = ZipArchive::DefaultMaximumEntryCount;

    zip_t *zip = nullptr;
    Mode mode = Mode::Read;
    ZipEntryIndex index;
    // Mutable because readFile() is const and still has to report why it failed.
    mutable QString error;

    QIODevice *openDevice(Mode mode);
    bool openZip(Mode mode);
    bool buildIndex();
    bool releaseDevice(bool written);

    void setZipError()
    {
        error = errorText(zip_get_error(zip));
    }
};

// Returns the device to work on, opened as needed, or null with error set. The caller's device
// takes precedence over the file name, and is not owned.
QIODevice *LibzipArchive::Private::openDevice(Mode openMode)
{
    if (!device) {
        if (openMode == Mode::Read) {
            // Only regular files: a FIFO or a device file would block or never end.
            const QFileInfo info(fileName);
            if (!info.isFile()) {
                error = info.exists() ? QStringLiteral("Not a regular file") : QStringLiteral("No such file");
                return nullptr;
            }
            ownDevice = std::make_unique<QFile>(fileName);
        } else {
            auto file = std::make_unique<QSaveFile>(fileName);
            // Where no temporary file can be made beside it, the file is written in place.
            file->setDirectWriteFallback(true);
            ownDevice = std::move(file);
        }
    }
    QIODevice *target = device ? device : ownDevice.get();
    const QIODevice::OpenMode wanted = openMode == Mode::Read ? QIODevice::ReadOnly : QIODevice::WriteOnly;
    if (!target->isOpen()) {
        // QBuffer keeps its old contents without Truncate.
        const QIODevice::OpenMode flags = openMode == Mode::Read ? wanted : (wanted | QIODevice::Truncate);
        if (!target->open(flags)) {
            // Fetched before the reset, which destroys the target when it is our own file.
            error = target->errorString();
            ownDevice.reset();
            return nullptr;
        }
        closeDevice = true;
    } else if ((target->openMode() & wanted) != wanted) {
        // A device the caller opened is neither reopened nor closed here; its mode has to include
        // the wanted one already. ReadWrite passes for both modes.
        error = openMode == Mode::Read ? QStringLiteral("Device not readable") : QStringLiteral("Device not writable");
        return nullptr;
    }
    // Reading starts from the directory at the archive's end and jumps between entries, so the
    // device must be able to seek.
    if (openMode == Mode::Read && target->isSequential()) {
        error = QStringLiteral("Device is sequential");
        releaseDevice(false);
        return nullptr;
    }
    return target;
}

// Opens the device, wraps it in a libzip source and opens the archive on it. On failure zip is
// null again, the device is released and error is set.
bool LibzipArchive::Private::openZip(Mode openMode)
{
    QIODevice *target = openDevice(openMode);
    if (!target) {
        return false;
    }
    zip_error_t zipError;
    zip_error_init(&zipError);
    const auto sourceMode = openMode == Mode::Read ? ZipDeviceSource::Mode::Read : ZipDeviceSource::Mode::Write;
    zip_source_t *source = ZipDeviceSource::create(target, sourceMode, &zipError);
    if (source) {
        zip = zip_open_from_source(source, openMode == Mode::Read ? ZIP_RDONLY : (ZIP_CREATE | ZIP_TRUNCATE), &zipError);
        if (!zip) {
            // libzip takes over the source only when opening succeeds. Until then it is ours, and
            // freeing it also deletes the object behind it.
            zip_source_free(source);
        }
    }
    if (!zip) {
        error = errorText(&zipError);
        zip_error_fini(&zipError);
        releaseDevice(false);
        return false;
    }
    zip_error_fini(&zipError);
    mode = openMode;
    // An archive being written has no index: the listing and lookup methods answer as if it were
    // empty.
    return openMode == Mode::Write || buildIndex();
}

// Fills the index with the names in archive order, each with its libzip entry number. The limit is
// checked before the first name is stored: with a maximum of 3, an archive of 3 entries opens and
// one of 4 is refused.
bool LibzipArchive::Private::buildIndex()
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count > maximumEntryCount) {
        error = QStringLiteral("Too many entries");
        // Nothing was changed, so the handle is discarded rather than closed, and this comes
        // before the device is released.
        zip_discard(zip);
        zip = nullptr;
        releaseDevice(false);
        return false;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        // libzip gives every name in UTF-8, converting those the archive keeps in CP437.
        if (const char *name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS)) {
            index.addEntry(QString::fromUtf8(name), static_cast<uint64_t>(i));
        }
    }
    return true;
}

// Gives up the device after success and failure alike. Only a failed commit of a written archive
// returns false; the caller's device is closed if openDevice() opened it, and otherwise left
// alone.
bool LibzipArchive::Private::releaseDevice(bool written)
{
    bool released = true;
    if (auto *saveFile = qobject_cast<QSaveFile *>(ownDevice.get())) {
        // A save file is never closed, only committed: unless the archive was written, that
        // keeps the file as it was.
        if (!written) {
            saveFile->cancelWriting();
        }
        // After cancelWriting() the commit fails by design, so its result counts only when the
        // archive was written.
        if (!saveFile->commit() && written) {
            error = saveFile->errorString();
            released = false;
        }
    } else if (closeDevice) {
        QIODevice *target = device ? device : ownDevice.get();
        target->close();
    }
    closeDevice = false;
    ownDevice.reset();
    return released;
}

// Only stores the arguments: no file or device is touched before open().
LibzipArchive::LibzipArchive(const QString &fileName, QIODevice *device)
    : d(std::make_unique<Private>())
{
    d->fileName = fileName;
    d->device = device;
}

// An archive still open for writing is written out here, but its result is lost. Call close()
// first to learn whether writing succeeded.
LibzipArchive::~LibzipArchive()
{
    close();
}

// Takes effect at the next open() for reading; an index already built is not checked again.
void LibzipArchive::setMaximumEntryCount(int count)
{
    d->maximumEntryCount = count;
}

bool LibzipArchive::open(Mode mode)
{
    // An archive still open is finished first, which writes it if it was open for writing.
    // Clearing the error afterwards keeps that archive's failure out of this one's errorString().
    close();
    d->error.clear();
    d->index = ZipEntryIndex();
    if (!d->device && d->fileName.isEmpty()) {
        d->error = QStringLiteral("No file name or device");
        return false;
    }
    return d->openZip(mode);
}

// Writing happens here: writeFile() only queues entries, and zip_close() assembles them and
// commits them to the device. Closing a closed archive succeeds and does nothing.
bool LibzipArchive::close()
{
    if (!d->zip) {
        return true;
    }
    bool written = true;
    if (d->mode == Mode::Write) {
        if (zip_close(d->zip) != 0) {
            d->setZipError();
            // A failed zip_close() leaves the handle valid, so it still has to be discarded, after
            // its error text has been taken.
            zip_discard(d->zip);
            written = false;
        }
    } else {
        zip_discard(d->zip);
    }
    d->zip = nullptr;
    d->index = ZipEntryIndex();
    // The save file replaces the old one only if libzip succeeded. Both steps must succeed: the
    // archive may be complete and the commit to disk still fail.
    const bool released = d->releaseDevice(d->mode == Mode::Write && written);
    return written && released;
}

bool LibzipArchive::isOpen() const
{
    return d->zip;
}

ZipArchive::Mode LibzipArchive::mode() const
{
    return d->mode;
}

QString LibzipArchive::errorString() const
{
    return d->error;
}

QStringList LibzipArchive::fileNames(const QString &directory) const
{
    return d->zip && d->mode == Mode::Read ? d->index.fileNames(directory) : QStringList();
}

QStringList LibzipArchive::directoryNames(const QString &directory) const
{
    return d->zip && d->mode == Mode::Read ? d->index.directoryNames(directory) : QStringList();
}

bool LibzipArchive::hasFile(const QString &path) const
{
    return d->zip && d->mode == Mode::Read && d->index.fileIndex(path) >= 0;
}

// Returns a null array on failure and an empty but non-null one for an empty file, so callers can
// tell them apart with isNull(). A file of exactly maximumSize bytes is accepted.
QByteArray LibzipArchive::readFile(const QString &path, qint64 maximumSize) const
{
    if (!d->zip || d->mode != Mode::Read) {
        d->error = QStringLiteral("Archive not open for reading");
        return {};
    }
    const int64_t index = d->index.fileIndex(path);
    if (index < 0) {
        d->error = QStringLiteral("No such file");
        return {};
    }
    zip_file_t *file = zip_fopen_index(d->zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        d->setZipError();
        return {};
    }
    // The data is read as it comes, in chunks: the size in the directory may lie both ways.
    QByteArray data("");
    char chunk[16384];
    std::optional<QString> failure;
    while (!failure) {
        const zip_int64_t count = zip_fread(file, chunk, sizeof(chunk));
        if (count < 0) {
            failure = errorText(zip_file_get_error(file));
        } else if (count == 0) {
            break;
        } else if (count > maximumSize - data.size()) {
            // Compared with the room left before appending, so data never outgrows the limit. With
            // a maximum of 20000, a first chunk of 16384 leaves 3616; a second chunk of 5000 is
            // refused.
            failure = QStringLiteral("File too large");
        } else {
            data.append(chunk, static_cast<int>(count));
        }
    }
    zip_fclose(file);
    if (failure) {
        d->error = *failure;
        return {};
    }
    return data;
}

// Queues one entry; an existing entry of the same name is replaced. The data is copied because
// libzip reads it only in close(), when the caller's array may be gone.
bool LibzipArchive::writeFile(const QString &path, const QByteArray &data)
{
    if (!d->zip || d->mode != Mode::Write) {
        d->error = QStringLiteral("Archive not open for writing");
        return false;
    }
    // libzip takes names as C strings.
    if (path.isEmpty() || path.contains(QChar(0))) {
        d->error = QStringLiteral("Invalid file name");
        return false;
    }
    // libzip frees the copy with the source, once the archive is written or the entry replaced;
    // it keeps no buffer for an empty file.
    void *copy = nullptr;
    if (!data.isEmpty()) {
        copy = std::malloc(static_cast<size_t>(data.size()));
        if (!copy) {
            d->error = QStringLiteral("Out of memory");
            return false;
        }
        std::memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
    }
    zip_source_t *source = zip_source_buffer(d->zip, copy, static_cast<zip_uint64_t>(data.size()), copy ? 1 : 0);
    if (!source) {
        // Without a source nobody else owns the copy. Once the source exists, freeing the source
        // frees the copy too.
        std::free(copy);
        d->setZipError();
        return false;
    }
    const QByteArray name = path.toUtf8();
    const zip_int64_t index = zip_file_add(d->zip, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // zip_file_add() takes the source over only on success.
        zip_source_free(source);
        d->setZipError();
        return false;
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // Fixed permissions and time keep the output independent of the clock. The Unix mode belongs
    // in the upper 16 bits of the external attributes, hence the shift.
    if (zip_file_set_external_attributes(d->zip, entry, 0, ZIP_OPSYS_UNIX, ZipArchive::EntryPermissions << 16) != 0
        || zip_file_set_dostime(d->zip, entry, ZipArchive::EntryDosTime, ZipArchive::EntryDosDate, 0) != 0) {
        d->setZipError();
        return false;
    }
    return true;
}
}

// Exported with C linkage, so the symbol has an unmangled name to look it up by. The caller owns
// the returned object.
extern "C" Q_DECL_EXPORT Trivaro::Archive::Internal::ZipArchiveSource *trivaroCreateZipArchive(const QString &fileName, QIODevice *device)
{
    return new Trivaro::Archive::LibzipArchive(fileName, device);
}
