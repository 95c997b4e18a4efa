/*
 * Optionally writes a seed file, then compares the file with the expected bytes.
 */
#include "fuzzseed.h"

#include <QFile>

namespace Trivaro::Test {

QString checkFuzzSeed(const QString &target, const QString &fileName, const QByteArray &seed)
{
    const QString path = QLatin1String(TRIVARO_FUZZ_CORPUS_DIR "/") + target + QLatin1Char('/') + fileName;
    // The block closes the file and so flushes it before the read below, which puts a fresh seed
    // through the same comparison.
    if (qEnvironmentVariableIntValue("TRIVARO_WRITE_FUZZ_SEEDS") == 1) {
        QFile out(path);
        if (!out.open(QFile::WriteOnly | QFile::Truncate) || out.write(seed) != seed.size()) {
            return QLatin1String("cannot write ") + path;
        }
    }
    QFile file(path);
    if (!file.open(QFile::ReadOnly)) {
        return QLatin1String("missing seed ") + path;
    }
    if (file.readAll() != seed) {
        // Differing content is reported, not repaired, unless writing was requested.
        return QLatin1String("stale seed ") + path + QLatin1String(": run with TRIVARO_WRITE_FUZZ_SEEDS=1 to write it anew");
    }
    return {};
}

}
