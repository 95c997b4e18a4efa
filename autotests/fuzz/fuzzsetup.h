// Process setup shared by the fuzz targets.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QVariant>

#include <cstddef>
#include <cstdint>

namespace Trivaro::Fuzz {

// Diagnostics, ours and Qt's, cost more than the parsing they describe; images need a platform
// without a display.
inline void quietSetup()
{
    QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro*=false\ndefault=false"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// The test environment hides the host's shared data; a real program guesses MIME types with the
// system database, so a data directory holding only that database is put in place.
inline void useSystemMimeDatabase()
{
    static const QString systemDatabase = QStringLiteral("/usr/share/mime");
    if (!QFile::exists(systemDatabase + QLatin1String("/mime.cache"))) {
        return;
    }
    static QTemporaryDir dataDir;
    const QString link = dataDir.path() + QLatin1String("/mime");
    if (dataDir.isValid() && (QFile::exists(link) || QFile::link(systemDatabase, link))) {
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDir.path()));
    }
}

// Reads every property of a gadget as text, so that lazily decoded fields are decoded too.
template<typename Gadget>
void readProperties(const Gadget &gadget)
{
    const auto &metaObject = Gadget::staticMetaObject;
    for (int i = 0; i < metaObject.propertyCount(); ++i) {
        (void)metaObject.property(i).readOnGadget(&gadget).toString();
    }
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

}
