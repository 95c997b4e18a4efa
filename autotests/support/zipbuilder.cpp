/*
 * Serialises ZIP archives in memory and reads their central directory back. The add functions
 * queue entries, and build() walks the queue once, writing local headers and data to one buffer
 * while it collects the matching directory records in another. The directory and the end records
 * follow the last entry, because they need offsets known only then. readZipDirectory() goes the
 * other way, from the end record to the directory and from there to each local header.
 */
#include "zipbuilder.h"

#include <QFile>

#include <zlib.h>

using namespace Trivaro::Test;

namespace {

// Low byte first, as ZIP requires; bits above the lower 16 are dropped, so a longer name length
// would wrap.
void put16(QByteArray &out, uint32_t value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

void put32(QByteArray &out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void put64(QByteArray &out, uint64_t value)
{
    put32(out, uint32_t(value & 0xFFFFFFFFu));
    put32(out, uint32_t(value >> 32));
}

// The cast to an unsigned byte keeps values from 0x80 up from being sign-extended where char is
// signed. The caller checks the bounds.
uint32_t get16(const QByteArray &in, int offset)
{
    return uint8_t(in[offset]) | (uint32_t(uint8_t(in[offset + 1])) << 8);
}

uint32_t get32(const QByteArray &in, int offset)
{
    return get16(in, offset) | (get16(in, offset + 2) << 16);
}

QByteArray rawDeflate(const QByteArray &data)
{
    // Zeroed fields select zlib's default allocator. The negative window size asks for a raw
    // stream without zlib header and checksum, which is the form ZIP stores.
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The bound covers the worst case, so a single deflate() call with Z_FINISH can complete the
    // stream; the buffer is cut to the real length afterwards.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

}

ZipBuilder &ZipBuilder::add(const QByteArray &name, const QByteArray &data)
{
    Entry entry;
    entry.name = name;
    entry.data = data;
    return addEntry(entry);
}

ZipBuilder &ZipBuilder::addDirectory(const QByteArray &name)
{
    Entry entry;
    entry.name = name.endsWith('/') ? name : name + '/';
    entry.deflate = false;
    // The upper half is the Unix mode of a directory with permissions 0755, and 0x10 is the MS-DOS
    // directory attribute.
    entry.externalAttributes = (040755u << 16) | 0x10;
    return addEntry(entry);
}

ZipBuilder &ZipBuilder::addEntry(const Entry &entry)
{
    m_entries.push_back(entry);
    return *this;
}

QByteArray ZipBuilder::build() const
{
    QByteArray out;
    QByteArray directory;
    for (const auto &entry : m_entries) {
        const QByteArray stored = entry.deflate ? rawDeflate(entry.data) : entry.data;
        // The checksum covers the uncompressed data, whichever method stores it, and stays true
        // even when the declared size does not.
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size())));
        const uint32_t size = entry.declaredSize < 0 ? uint32_t(entry.data.size()) : uint32_t(entry.declaredSize);
        // Must be taken before the local header is written, since the directory record points at
        // the header's first byte.
        const uint32_t offset = uint32_t(out.size());
        const uint16_t method = entry.deflate ? 8 : 0;

        put32(out, 0x04034b50);
        put16(out, 20);
        // This flag marks the name as UTF-8.
        put16(out, 0x0800);
        put16(out, method);
        put16(out, entry.dosTime);
        put16(out, entry.dosDate);
        put32(out, crc);
        put32(out, uint32_t(stored.size()));
        put32(out, size);
        put16(out, uint32_t(entry.name.size()));
        put16(out, 0);
        out.append(entry.name).append(stored);

        put32(directory, 0x02014b50);
        // The high byte 3 names Unix as the creating system, which is what gives the upper half of
        // the external attributes its meaning as a file mode.
        put16(directory, (3 << 8) | 20);
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, method);
        put16(directory, entry.dosTime);
        put16(directory, entry.dosDate);
        put32(directory, crc);
        put32(directory, uint32_t(stored.size()));
        put32(directory, size);
        put16(directory, uint32_t(entry.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, entry.externalAttributes);
        put32(directory, offset);
        directory.append(entry.name);
    }
    const uint64_t directoryOffset = uint64_t(out.size());
    out.append(directory);
    const uint64_t count = uint64_t(m_entries.size());
    const bool zip64 = count > 0xFFFF;
    if (zip64) {
        const uint64_t recordOffset = uint64_t(out.size());
        put32(out, 0x06064b50);
        // Counts the record's bytes after this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
        put64(out, 44);
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, count);
        put64(out, count);
        put64(out, uint64_t(directory.size()));
        put64(out, directoryOffset);
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, recordOffset);
        put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // 0xFFFF sends a reader to the 64-bit record for the real count.
    put16(out, zip64 ? 0xFFFF : uint32_t(count));
    put16(out, zip64 ? 0xFFFF : uint32_t(count));
    put32(out, uint32_t(directory.size()));
    put32(out, uint32_t(directoryOffset));
    put16(out, 0);
    return out;
}

bool ZipBuilder::writeTo(const QString &fileName) const
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(build()) >= 0;
}

QVector<ZipDirectoryEntry> Trivaro::Test::readZipDirectory(const QByteArray &archive)
{
    // The search runs backwards because the end record is the last structure. Its fixed part is 22
    // bytes, which must fit behind the signature found.
    const int end = archive.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > archive.size()) {
        return {};
    }
    const int count = int(get16(archive, end + 10));
    int offset = int(get32(archive, end + 16));
    QVector<ZipDirectoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        // 46 bytes is the fixed part of a directory record. One bad record discards the whole
        // result, so a caller never gets a partial list.
        if (offset < 0 || offset + 46 > archive.size() || get32(archive, offset) != 0x02014b50) {
            return {};
        }
        ZipDirectoryEntry entry;
        entry.madeByOperatingSystem = uint8_t(get16(archive, offset + 4) >> 8);
        entry.flags = uint16_t(get16(archive, offset + 8));
        entry.dosTime = uint16_t(get16(archive, offset + 12));
        entry.dosDate = uint16_t(get16(archive, offset + 14));
        const int nameLength = int(get16(archive, offset + 28));
        entry.extraFieldLength = uint16_t(get16(archive, offset + 30));
        const int commentLength = int(get16(archive, offset + 32));
        entry.externalAttributes = get32(archive, offset + 38);
        const int localOffset = int(get32(archive, offset + 42));
        if (offset + 46 + nameLength > archive.size() || localOffset < 0 || localOffset + 30 > archive.size()) {
            return {};
        }
        entry.name = archive.mid(offset + 46, nameLength);
        // The local header has an extra field length of its own, which may differ from the one in
        // the directory.
        entry.localExtraFieldLength = uint16_t(get16(archive, localOffset + 28));
        entries.push_back(entry);
        // The name, extra field and comment follow the fixed part, so all three lengths are needed
        // to reach the next record.
        offset += 46 + nameLength + entry.extraFieldLength + commentLength;
    }
    return entries;
}
