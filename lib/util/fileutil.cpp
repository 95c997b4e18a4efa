/*
 * Reads a whole file into memory under a size limit, reporting failures as an empty optional and
 * an optional message. Resource paths go through QFile; other paths are opened with POSIX calls,
 * checked on the open descriptor and read in a loop that copes with files that grow or shrink
 * meanwhile. An empty file is a success and gives an empty array.
 */
#include "fileutil_p.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Trivaro {
namespace FileUtil {

namespace {

void setError(QString *errorString, const QString &text)
{
    if (errorString) {
        *errorString = text;
    }
}

// Closes the descriptor on each way out of readRegularFile(). Copying is disabled because two
// owners would close the same number twice; a negative value from a failed open is not closed.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString tooLarge(qint64 maximumSize)
{
    return QStringLiteral("larger than %1 bytes").arg(maximumSize);
}

std::optional<QByteArray> readResource(const QString &path, qint64 maximumSize, QString *errorString)
{
    QFile file(path);
    if (!file.open(QFile::ReadOnly)) {
        setError(errorString, file.errorString());
        return {};
    }
    if (file.size() > maximumSize) {
        setError(errorString, tooLarge(maximumSize));
        return {};
    }
    return file.readAll();
}

}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maximumSize, QString *errorString)
{
    if (path.startsWith(QLatin1Char(':'))) {
        return readResource(path, maximumSize, errorString);
    }
    // Non-blocking, so that opening a FIFO returns at once; the type is checked on the open
    // descriptor, so a file swapped after a check by name is still caught.
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        setError(errorString, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        setError(errorString, QStringLiteral("not a regular file"));
        return {};
    }
    // Tested before the buffer is allocated. Sizes are cast to int below, so maximumSize has to
    // fit in one.
    if (info.st_size > maximumSize) {
        setError(errorString, tooLarge(maximumSize));
        return {};
    }

    // The size may change while reading: never read past the limit whatever stat said.
    QByteArray data;
    data.resize(static_cast<int>(info.st_size));
    qint64 total = 0;
    for (;;) {
        if (total == data.size()) {
            // The buffer is full at the limit, so reading one more byte tells whether the file
            // goes beyond it.
            if (total >= maximumSize) {
                char probe;
                const auto extra = ::read(fd.get(), &probe, 1);
                if (extra > 0) {
                    setError(errorString, tooLarge(maximumSize));
                    return {};
                }
                break;
            }
            // A 100-byte file fills its buffer, which grows to 4096; the next read returns 0 and
            // ends the loop. As total is below the limit here, the buffer does grow, and a
            // zero-length read cannot pass for the end of the file.
            data.resize(static_cast<int>(std::min<qint64>(maximumSize, std::max<qint64>(total * 2, 4096))));
        }
        const auto count = ::read(fd.get(), data.data() + total, static_cast<size_t>(data.size() - total));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            setError(errorString, QString::fromLocal8Bit(std::strerror(errno)));
            return {};
        }
        if (count == 0) {
            break;
        }
        total += count;
    }
    // Drops the unfilled tail of the buffer, whose bytes were not initialized.
    data.resize(static_cast<int>(total));
    return data;
}

}
}
