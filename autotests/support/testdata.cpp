/*
 * Reads a whole fixture from below the compiled-in data directory and ends the program if it
 * cannot be opened.
 */
#include "testdata.h"

#include <QFile>

namespace Trivaro::Test {

QByteArray testData(const char *relativePath)
{
    QFile file(QLatin1String(TRIVARO_TEST_DATA_DIR "/") + QLatin1String(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing test data %s", relativePath);
    }
    return file.readAll();
}

}
