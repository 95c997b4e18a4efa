/*
 * Forwards every ZipArchive call to a source object, which the separately loaded zip module
 * creates in the constructor. When there is no such object, the calls are answered here: opening
 * and writing fail, queries come back empty, and errorString() names the module as the reason. The
 * wrapper keeps no archive state of its own, so mode, errors and entries are those of the source.
 */
#include "ziparchive_p.h"
#include "ziparchivesource_p.h"

#include "util/modulelibrary_p.h"

using namespace Trivaro::Archive;

struct ZipArchive::Private
{
    /// Null when the zip module cannot be loaded: then nothing opens.
    std::unique_ptr<Internal::ZipArchiveSource> source;
};

namespace {
std::unique_ptr<Internal::ZipArchiveSource> createSource(const QString &fileName, QIODevice *device)
{
    // Looked up once: the module stays loaded for the process.
    static const auto create = Trivaro::Internal::moduleFunction<Internal::ZipArchiveCreator>("zip", TRIVARO_ZIP_ARCHIVE_ENTRY);
    // The creator hands over a raw owning pointer, so it is wrapped at once. A missing creator
    // gives null, which the methods below check for before they forward.
    return std::unique_ptr<Internal::ZipArchiveSource>(create ? create(fileName, device) : nullptr);
}
}

ZipArchive::ZipArchive(const QString &fileName)
    : d(std::make_unique<Private>())
{
    d->source = createSource(fileName, nullptr);
}

ZipArchive::ZipArchive(QIODevice *device)
    : d(std::make_unique<Private>())
{
    d->source = createSource(QString(), device);
}

ZipArchive::~ZipArchive() = default;

void ZipArchive::setMaximumEntryCount(int count)
{
    if (d->source) {
        d->source->setMaximumEntryCount(count);
    }
}

bool ZipArchive::open(Mode mode)
{
    return d->source && d->source->open(mode);
}

bool ZipArchive::close()
{
    // Without a source there is nothing to write out, so closing succeeds although open() fails.
    return !d->source || d->source->close();
}

bool ZipArchive::isOpen() const
{
    return d->source && d->source->isOpen();
}

ZipArchive::Mode ZipArchive::mode() const
{
    // Read is only a fallback here; isOpen() is false in that case.
    return d->source ? d->source->mode() : Mode::Read;
}

QString ZipArchive::errorString() const
{
    return d->source ? d->source->errorString() : QStringLiteral("The zip module cannot be loaded");
}

QStringList ZipArchive::fileNames(const QString &directory) const
{
    return d->source ? d->source->fileNames(directory) : QStringList();
}

QStringList ZipArchive::directoryNames(const QString &directory) const
{
    return d->source ? d->source->directoryNames(directory) : QStringList();
}

bool ZipArchive::hasFile(const QString &path) const
{
    return d->source && d->source->hasFile(path);
}

QByteArray ZipArchive::readFile(const QString &path, qint64 maximumSize) const
{
    return d->source ? d->source->readFile(path, maximumSize) : QByteArray();
}

bool ZipArchive::writeFile(const QString &path, const QByteArray &data)
{
    return d->source && d->source->writeFile(path, data);
}
