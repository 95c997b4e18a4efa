#pragma once

#include "platform/archive/ziparchive_p.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace Trivaro::Archive::Internal {

/// A ZIP archive as the zip module reads and writes it: what ZipArchive does, one call each.
/// libzip, with the crypto library it links, lives in a module (trivaro-zip) loaded on the first
/// archive, so that programs and documents without one do not map them at start.
class ZipArchiveSource
{
public:
    virtual ~ZipArchiveSource() = default;

    virtual void setMaximumEntryCount(int count) = 0;
    virtual bool open(ZipArchive::Mode mode) = 0;
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    virtual ZipArchive::Mode mode() const = 0;
    virtual QString errorString() const = 0;
    virtual QStringList fileNames(const QString &directory) const = 0;
    virtual QStringList directoryNames(const QString &directory) const = 0;
    virtual bool hasFile(const QString &path) const = 0;
    virtual QByteArray readFile(const QString &path, qint64 maximumSize) const = 0;
    virtual bool writeFile(const QString &path, const QByteArray &data) = 0;
};

/// The module's entry point: an archive in the file @p fileName, or on @p device when that is
/// not null, as ZipArchive's constructors describe them. The caller owns the result.
using ZipArchiveCreator = ZipArchiveSource *(*)(const QString &fileName, QIODevice *device);

}

/// The name under which the module exports its ZipArchiveCreator.
#define TRIVARO_ZIP_ARCHIVE_ENTRY "trivaroCreateZipArchive"
