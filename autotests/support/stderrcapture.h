#pragma once

#include <QByteArray>
#include <QTemporaryFile>

namespace Trivaro::Test {

/// Records what is written to the standard error stream at the file-descriptor level while it
/// exists, where C libraries (libxml2, GLib) write their diagnostics past Qt's message handler.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    /// Stops the capture and returns what was written.
    QByteArray text();

private:
    void restore();

    QTemporaryFile m_file;
    int m_savedDescriptor = -1;
};

}
