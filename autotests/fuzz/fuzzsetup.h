// Process setup shared by the fuzz targets.
#pragma once

#include "engine/extractorrepository.h"
#include "engine/scriptextractor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

// The JavaScript engine of the script extractors refuses to start without an application
// object; like a program's, it lives until the process ends.
inline void applicationSetup()
{
    if (QCoreApplication::instance()) {
        return;
    }
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    new QCoreApplication(argc, argv);
}

// The extractor scripts written for the engine targets (autotests/fuzz/scripts, compiled in as
// resources), so that script filters, the script runtime and the script API meet the documents
// too. They are searched before the built-in ones.
inline void useFuzzScripts()
{
    applicationSetup();
    const QString directory = QStringLiteral(":/trivaro-fuzz/extractors");
    ExtractorRepository repository;
    repository.setAdditionalSearchPaths({ directory });
    repository.reload();

    // A definition or a script that fails to load would only narrow what campaigns reach,
    // silently; the replay of the corpus fails instead.
    int loaded = 0;
    for (const auto &extractor : repository.extractors()) {
        const auto script = dynamic_cast<const ScriptExtractor *>(extractor.get());
        loaded += script && script->fileName().startsWith(directory) ? 1 : 0;
    }
    QFile metadata(directory + QLatin1String("/fuzz.json"));
    QFile script(directory + QLatin1String("/fuzz.js"));
    if (!metadata.open(QIODevice::ReadOnly) || !script.open(QIODevice::ReadOnly)) {
        std::abort();
    }
    const int definitions = QJsonDocument::fromJson(metadata.readAll()).array().size();
    QJSEngine engine;
    const QJSValue evaluated = engine.evaluate(QString::fromUtf8(script.readAll()), script.fileName());
    if (loaded != definitions || evaluated.isError()) {
        std::fprintf(stderr, "fuzz scripts: %d of %d definitions loaded; %s\n", loaded, definitions,
            qPrintable(evaluated.isError() ? evaluated.toString() : QStringLiteral("script evaluated")));
        std::abort();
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
