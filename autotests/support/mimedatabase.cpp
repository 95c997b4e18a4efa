#include "mimedatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace Trivaro::Test {

bool useSystemMimeDatabase()
{
    static const QString systemDatabase = QStringLiteral("/usr/share/mime");
    if (!QFile::exists(systemDatabase + QLatin1String("/mime.cache"))) {
        return false;
    }
    // A data directory holding only a link to the database; it lives until the process ends.
    static QTemporaryDir dataDir;
    const QString link = dataDir.path() + QLatin1String("/mime");
    if (!dataDir.isValid() || (!QFile::exists(link) && !QFile::link(systemDatabase, link))) {
        return false;
    }
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDir.path()));
    return true;
}

}
