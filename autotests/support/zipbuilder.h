#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

namespace Trivaro::Test {

/// Writes ZIP archives byte by byte, independently of the library's archive layer, so a test can
/// state every field, including the ones hostile archives lie about.
class ZipBuilder
{
public:
    struct Entry
    {
        QByteArray name;
        QByteArray data;
        bool deflate = true;
        /// The uncompressed size written to the headers; -1 for the true one.
        int64_t declaredSize = -1;
        uint32_t externalAttributes = 0100644u << 16;
        uint16_t dosTime = 0;
        uint16_t dosDate = (1 << 5) | 1;
    };

    ZipBuilder &add(const QByteArray &name, const QByteArray &data);
    /// A directory entry: @p name with a trailing '/'.
    ZipBuilder &addDirectory(const QByteArray &name);
    ZipBuilder &addEntry(const Entry &entry);

    /// The archive; with more than 65535 entries it carries the 64-bit end records.
    QByteArray build() const;
    bool writeTo(const QString &fileName) const;

private:
    QVector<Entry> m_entries;
};

/// What the central directory of an archive says about each entry, read without the library.
struct ZipDirectoryEntry
{
    QByteArray name;
    uint8_t madeByOperatingSystem = 0;
    uint16_t flags = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t externalAttributes = 0;
    uint16_t extraFieldLength = 0;
    uint16_t localExtraFieldLength = 0;
};
/// The entries of the central directory, in order; empty when the archive cannot be read this
/// simply (a 64-bit archive or a damaged one).
QVector<ZipDirectoryEntry> readZipDirectory(const QByteArray &archive);

}
