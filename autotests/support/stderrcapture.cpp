/*
 * Points the stderr descriptor at a temporary file and back again; the saved duplicate, -1 when
 * there is none, tells restore() whether anything is left to undo, so repeated calls do nothing.
 */
#include "stderrcapture.h"

#include <cstdio>
#include <unistd.h>

namespace Trivaro::Test {

StderrCapture::StderrCapture()
{
    if (!m_file.open()) {
        return;
    }
    // Text buffered earlier has to reach the old target before the switch.
    std::fflush(stderr);
    m_savedDescriptor = dup(STDERR_FILENO);
    dup2(m_file.handle(), STDERR_FILENO);
}

StderrCapture::~StderrCapture()
{
    restore();
}

QByteArray StderrCapture::text()
{
    restore();
    m_file.seek(0);
    return m_file.readAll();
}

void StderrCapture::restore()
{
    if (m_savedDescriptor < 0) {
        return;
    }
    std::fflush(stderr);
    dup2(m_savedDescriptor, STDERR_FILENO);
    close(m_savedDescriptor);
    m_savedDescriptor = -1;
}

}
