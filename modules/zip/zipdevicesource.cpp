/*
 * Lets libzip read and write an archive through a QIODevice by answering its source commands.
 * libzip calls one static callback, which forwards each command to a DeviceSource object. Reading
 * goes straight to the device at a position kept here. Writing collects the archive in a byte
 * array, because libzip goes back to patch headers, and hands it to the device in one piece on
 * commit. Failures are stored in the object and fetched by libzip with a separate error command.
 */
#include "zipdevicesource_p.h"

#include <QByteArray>
#include <QIODevice>

#include <zip.h>

#include <cstring>
#include <limits>

using namespace Trivaro::Archive;

namespace {

// End of central directory record of an archive with no entries.
constexpr char EmptyArchive[22] = {'P', 'K', 5, 6};

// Archives are assembled in a QByteArray before they reach the device.
constexpr zip_int64_t MaximumWrittenSize = std::numeric_limits<int>::max() / 2;

// Lives on the heap and belongs to libzip once the source is created; the free command ends its
// life. The device is only borrowed.
class DeviceSource
{
public:
    DeviceSource(QIODevice *device, ZipDeviceSource::Mode mode)
        : m_device(device)
        , m_mode(mode)
    {
        zip_error_init(&m_error);
    }
    ~DeviceSource() { zip_error_fini(&m_error); }

    // Freeing is handled apart from the other commands, since no member may be touched after the
    // delete.
    static zip_int64_t callback(void *userData, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *source = static_cast<DeviceSource *>(userData);
        if (command == ZIP_SOURCE_FREE) {
            delete source;
            return 0;
        }
        return source->handle(data, length, command);
    }

private:
    zip_int64_t handle(void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return supportedCommands();
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_STAT:
            return stat(data, length);
        case ZIP_SOURCE_OPEN:
            // Only the position is reset: the device is already open, and stays open when libzip
            // closes the source.
            m_readPosition = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read(data, length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_SEEK:
            return seek(m_readPosition, size(), data, length);
        case ZIP_SOURCE_TELL:
            return m_readPosition;
        case ZIP_SOURCE_BEGIN_WRITE:
            // Starts from nothing, so output left by an earlier attempt cannot leak into this one.
            m_output.clear();
            m_writePosition = 0;
            return 0;
        case ZIP_SOURCE_WRITE:
            return write(data, length);
        case ZIP_SOURCE_SEEK_WRITE:
            return seek(m_writePosition, m_output.size(), data, length);
        case ZIP_SOURCE_TELL_WRITE:
            return m_writePosition;
        case ZIP_SOURCE_COMMIT_WRITE:
            return commit(m_output);
        case ZIP_SOURCE_ROLLBACK_WRITE:
            // The device has seen none of the output yet, so dropping the buffer undoes the write.
            m_output.clear();
            return 0;
        case ZIP_SOURCE_ACCEPT_EMPTY:
            // No bytes are no archive: an archive without entries still has its end record.
            return 0;
        case ZIP_SOURCE_REMOVE:
            // libzip removes an archive that has no entries left; ours stays a valid, empty one.
            return commit(QByteArray::fromRawData(EmptyArchive, sizeof(EmptyArchive)));
        default:
            return fail(ZIP_ER_OPNOTSUPP);
        }
    }

    zip_int64_t supportedCommands() const
    {
        const zip_int64_t acceptEmpty = ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
        if (m_mode == ZipDeviceSource::Mode::Read) {
            return ZIP_SOURCE_SUPPORTS_SEEKABLE | acceptEmpty;
        }
        return ZIP_SOURCE_SUPPORTS_WRITABLE | acceptEmpty;
    }

    // When writing, the source counts as empty whatever the device holds, as the old contents are
    // not read.
    zip_int64_t size() const { return m_mode == ZipDeviceSource::Mode::Read ? m_device->size() : 0; }

    zip_int64_t stat(void *data, zip_uint64_t length)
    {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
        if (!st) {
            return -1;
        }
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(size());
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }

    zip_int64_t read(void *data, zip_uint64_t length)
    {
        // The device may have been moved since the last read, so its position is checked each
        // time, and the seek is skipped when it already fits.
        if (m_device->pos() != m_readPosition && !m_device->seek(m_readPosition)) {
            return fail(ZIP_ER_SEEK);
        }
        const qint64 wanted = static_cast<qint64>(std::min<zip_uint64_t>(length, std::numeric_limits<int>::max()));
        const qint64 count = m_device->read(static_cast<char *>(data), wanted);
        if (count < 0) {
            return fail(ZIP_ER_READ);
        }
        m_readPosition += count;
        return count;
    }

    // Serves both positions. libzip works out the target from its arguments and rejects one
    // outside 0 to size; position then keeps its value.
    zip_int64_t seek(zip_int64_t &position, zip_int64_t size, void *data, zip_uint64_t length)
    {
        const zip_int64_t offset = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(position),
                                                                  static_cast<zip_uint64_t>(size), data, length, &m_error);
        if (offset < 0) {
            return -1;
        }
        position = offset;
        return 0;
    }

    zip_int64_t write(const void *data, zip_uint64_t length)
    {
        // Comparing with the room left avoids an overflow in the sum, and makes the casts to int
        // below lossless.
        if (length > static_cast<zip_uint64_t>(MaximumWrittenSize - m_writePosition)) {
            return fail(ZIP_ER_MEMORY);
        }
        const int count = static_cast<int>(length);
        const int end = static_cast<int>(m_writePosition) + count;
        // Grows the buffer but never shrinks it. With 100 bytes stored, 20 bytes at position 10
        // overwrite in place; at position 90 they extend it to 110.
        if (end > m_output.size()) {
            m_output.resize(end);
        }
        std::memcpy(m_output.data() + m_writePosition, data, static_cast<size_t>(count));
        m_writePosition = end;
        return count;
    }

    zip_int64_t commit(const QByteArray &archive)
    {
        // A short write counts as failure too. The buffer is cleared only afterwards, because
        // archive may refer to m_output itself.
        if (m_device->write(archive) != archive.size()) {
            return fail(ZIP_ER_WRITE);
        }
        m_output.clear();
        return 0;
    }

    // Keeps the error for the command that asks for it; -1 tells libzip to ask.
    zip_int64_t fail(int code)
    {
        zip_error_set(&m_error, code, 0);
        return -1;
    }

    QIODevice *const m_device;
    const ZipDeviceSource::Mode m_mode;
    zip_error_t m_error;
    zip_int64_t m_readPosition = 0;
    QByteArray m_output;
    zip_int64_t m_writePosition = 0;
};

}

zip_source *ZipDeviceSource::create(QIODevice *device, Mode mode, zip_error *error)
{
    auto *source = new DeviceSource(device, mode);
    zip_source_t *zipSource = zip_source_function_create(&DeviceSource::callback, source, error);
    if (!zipSource) {
        // No source exists to send the free command, so the object is deleted here.
        delete source;
    }
    return zipSource;
}
