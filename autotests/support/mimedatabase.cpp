#include "mimedatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace Trivaro::Test {

QString systemMimeDataDirectory()
{
    static const QString systemDatabase = QStringLiteral("/usr/share/mime");
    if (!QFile::exists(systemDatabase + QLatin1String("/mime.cache"))) {
        return {};
    }
    // A data directory holding only a link to the database; it lives until the process ends.
    static QTemporaryDir dataDir;
    const QString link = dataDir.path() + QLatin1String("/mime");
    if (!dataDir.isValid() || (!QFile::exists(link) && !QFile::link(systemDatabase, link))) {
        return {};
    }
    return dataDir.path();
}

bool useSystemMimeDatabase()
{
    const auto directory = systemMimeDataDirectory();
    if (directory.isEmpty()) {
        return false;
    }
    qputenv("XDG_DATA_DIRS", QFile::encodeName(directory));
    return true;
}

}
