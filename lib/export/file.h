#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QIODevice;

namespace Trivaro {

class FilePrivate;
namespace Wallet {
class Pass;
}

/// A bundle of an application's travel data in one ZIP archive: reservations as JSON-LD,
/// wallet passes, documents with their meta data, and opaque application data by scope.
///
/// Every name that goes into a path inside the archive (ids, scopes, pass type identifiers, file
/// names) must be one safe path segment: not empty, not "." or "..", without '/', '\', NUL or
/// control characters; pass type identifiers and scopes consist of [A-Za-z0-9._-] only. Calls
/// with other names are refused with a warning, and names read back from a bundle that break
/// these rules are skipped.
class TRIVARO_EXPORT File
{
public:
    enum OpenMode {
        Read = 0,
        Write = 1,
    };

    /// Reservation and document meta data files larger than this are not read.
    static constexpr qint64 MaximumJsonSize = 16 << 20;
    /// Passes, documents and custom data larger than this are not read.
    static constexpr qint64 MaximumDataSize = 128 << 20;

    File();
    explicit File(const QString &fileName);
    /// A bundle on @p device, which must outlive this object.
    explicit File(QIODevice *device);
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    ~File();

    /// The file the next open() uses when there is no device.
    void setFileName(const QString &fileName);
    /// Opens the bundle for reading, or for writing a new one in its place.
    bool open(OpenMode mode);
    /// Null when the bundle is open or was never opened; the reason open() failed otherwise.
    QString errorString() const;
    /// Closes the bundle; a written one is complete only then.
    void close();

    /// The ids of the stored reservations.
    QStringList reservations() const;
    /// A null variant when there is none or it cannot be read.
    QVariant reservation(const QString &id) const;
    /// Stores @p reservation under a new id, which is returned; null when nothing was stored.
    QString addReservation(const QVariant &reservation);
    bool addReservation(const QString &id, const QVariant &reservation);

    /// The pass type identifier, "/" and the serial number in URL-safe Base64 with padding;
    /// null when either is empty or the identifier is not a safe name.
    static QString passId(const Wallet::Pass *pass);
    static QString passId(const QString &passTypeIdentifier, const QString &serialNumber);
    QStringList passes() const;
    QByteArray passData(const QString &passId) const;
    bool addPass(const Wallet::Pass *pass, const QByteArray &rawData);
    bool addPass(const QString &passId, const QByteArray &rawData);

    QStringList documents() const;
    /// The document's meta data, a CreativeWork or a subclass of it.
    QVariant documentInfo(const QString &id) const;
    QByteArray documentData(const QString &id) const;
    /// @p name as the file name a document is stored under: the part after the last '/', with
    /// characters unfit for file names replaced by '_'; "file" for names that would be empty,
    /// "meta.json", "." or "..".
    static QString normalizeDocumentFileName(const QString &name);
    /// Stores a document under @p id with @p docInfo, a CreativeWork whose name is the file name.
    bool addDocument(const QString &id, const QVariant &docInfo, const QByteArray &docData);

    QStringList listCustomData(const QString &scope) const;
    QByteArray customData(const QString &scope, const QString &id) const;
    bool addCustomData(const QString &scope, const QString &id, const QByteArray &data);

private:
    std::unique_ptr<FilePrivate> d;
};

}
