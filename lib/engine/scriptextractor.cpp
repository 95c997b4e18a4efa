/*
 * Binds one metadata definition to a script and decides which document nodes that script runs on.
 * load() fills the private data from JSON and refuses a script outside the metadata file's
 * directory. canHandle() then tests a node's MIME type and filters, and extract() passes the node
 * and its triggers to the engine's script runtime without repeating those tests. The setters
 * change the same data without the checks that load() makes, and toJson() writes it back in
 * metadata form.
 */
#include "scriptextractor.h"

#include "engine/extractordocumentnode.h"
#include "engine/extractorengine_p.h"
#include "engine/extractorfilter.h"
#include "engine/scriptruntime_p.h"
#include "util/logging_p.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Trivaro;

namespace Trivaro {
class ScriptExtractorPrivate
{
public:
    QString mimeType;
    QString fileName;
    // The metadata file's directory joined with the script's name after load(). It is empty when
    // the definition names no script; the runtime then gives an empty result.
    QString scriptFileName;
    QString scriptFunction;
    std::vector<ExtractorFilter> filters;
    int index = -1;
    // Derived from fileName and index; asked for on every sorted insertion and lookup.
    QString name;
};
}

// Metadata may come from anywhere: its script must be a file beside it or below it.
static bool isInside(const QString &path, const QString &directory)
{
    const QFileInfo info(path);
    // Resources have no symbolic links; on disk the script's real location counts.
    const bool isResource = path.startsWith(QLatin1Char(':'));
    // canonicalFilePath() follows links and is empty for a file that does not exist, so a missing
    // file on disk never counts as inside.
    const QString resolvedPath = isResource ? QDir::cleanPath(path) : info.canonicalFilePath();
    const QString resolvedDirectory = isResource ? QDir::cleanPath(directory) : QFileInfo(directory).canonicalFilePath();
    // The added slash keeps out a sibling whose name merely begins alike: "/a/bc/x.js" starts with
    // "/a/b" but not with "/a/b/".
    return !resolvedPath.isEmpty() && !resolvedDirectory.isEmpty()
        && resolvedPath.startsWith(resolvedDirectory + QLatin1Char('/'));
}

ScriptExtractor::ScriptExtractor()
    : d(std::make_unique<ScriptExtractorPrivate>())
{ }

ScriptExtractor::~ScriptExtractor() = default;

QString ScriptExtractor::name() const
{
    return d->name;
}

bool ScriptExtractor::canHandle(const ExtractorDocumentNode &node) const
{
    if (node.mimeType() != d->mimeType) {
        return false;
    }
    // any_of() is false for an empty list, so the case without filters needs its own test. load()
    // fails without filters, but setFilters() can leave none.
    return d->filters.empty() || std::any_of(d->filters.begin(), d->filters.end(), [&node](const ExtractorFilter &filter) {
        return filter.matches(node);
    });
}

ExtractorResult ScriptExtractor::extract(const ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    if (!engine) {
        return {};
    }
    QVector<ExtractorDocumentNode> triggers;
    for (const auto &filter : d->filters) {
        if (filter.scope() != ExtractorFilter::Current) {
            filter.allMatches(node, triggers);
        }
    }

    const auto enginePrivate = ExtractorEnginePrivate::get(engine);
    if (triggers.isEmpty()) {
        return enginePrivate->scriptRuntime()->runScriptExtractor(*this, node, node);
    }
    ExtractorResult result;
    // Each trigger is a script call of its own on the same node: three triggers give three calls,
    // joined in trigger order. They share the runtime's time budget, and calls made after it is
    // spent add nothing.
    for (const auto &trigger : triggers) {
        result.append(enginePrivate->scriptRuntime()->runScriptExtractor(*this, node, trigger));
    }
    return result;
}

QString ScriptExtractor::mimeType() const
{
    return d->mimeType;
}

void ScriptExtractor::setMimeType(const QString &mimeType)
{
    d->mimeType = mimeType;
}

QString ScriptExtractor::fileName() const
{
    return d->fileName;
}

QString ScriptExtractor::scriptFileName() const
{
    return d->scriptFileName;
}

void ScriptExtractor::setScriptFileName(const QString &scriptFileName)
{
    d->scriptFileName = scriptFileName;
}

QString ScriptExtractor::scriptFunction() const
{
    return d->scriptFunction;
}

void ScriptExtractor::setScriptFunction(const QString &scriptFunction)
{
    d->scriptFunction = scriptFunction;
}

const std::vector<ExtractorFilter> &ScriptExtractor::filters() const
{
    return d->filters;
}

void ScriptExtractor::setFilters(const std::vector<ExtractorFilter> &filters)
{
    d->filters = filters;
}

void ScriptExtractor::setFilters(std::vector<ExtractorFilter> &&filters)
{
    d->filters = std::move(filters);
}

bool ScriptExtractor::load(const QJsonObject &obj, const QString &fileName, int index)
{
    // The fields are overwritten before anything is checked, so after a false return the object
    // holds a partly read definition.
    d->fileName = fileName;
    d->index = index;
    const QString baseName = QFileInfo(fileName).baseName();
    // "/x/acme.json" with index 2 gives "acme:2", and with index -1 just "acme".
    d->name = index < 0 ? baseName : baseName + QLatin1Char(':') + QString::number(index);
    d->mimeType = obj.value(QLatin1String("mimeType")).toString();

    const auto filters = obj.value(QLatin1String("filter")).toArray();
    d->filters.clear();
    d->filters.reserve(filters.size());
    for (const auto &filterValue : filters) {
        ExtractorFilter filter;
        if (!filter.load(filterValue.toObject())) {
            qCDebug(generalLogCategory) << "invalid filter expression:" << fileName;
            return false;
        }
        d->filters.push_back(std::move(filter));
    }

    const auto script = obj.value(QLatin1String("script")).toString();
    d->scriptFileName.clear();
    if (!script.isEmpty()) {
        // This looks at the text alone, so a harmless name such as "a..b.js" is refused as well.
        if (QDir::isAbsolutePath(script) || script.contains(QLatin1String(".."))) {
            qCWarning(generalLogCategory) << "Script file name refused:" << script;
            return false;
        }
        const QString directory = QFileInfo(fileName).path();
        d->scriptFileName = directory + QLatin1Char('/') + script;
        // isInside() would refuse a missing file too, but the log would then blame its location.
        if (!QFileInfo::exists(d->scriptFileName)) {
            qCWarning(generalLogCategory) << "Script file not found:" << d->scriptFileName;
            return false;
        }
        // Catches a link that lies in the directory but leads out of it, which the test of the
        // text cannot see.
        if (!isInside(d->scriptFileName, directory)) {
            qCWarning(generalLogCategory) << "Script file outside the extractor directory:" << d->scriptFileName;
            return false;
        }
    }

    const auto function = obj.value(QLatin1String("function"));
    // A missing or non-string value falls back to "main"; an empty string is kept as it is.
    d->scriptFunction = function.isString() ? function.toString() : QStringLiteral("main");

    return !d->filters.empty() && !d->mimeType.isEmpty();
}

QJsonObject ScriptExtractor::toJson() const
{
    QJsonObject obj;
    obj.insert(QLatin1String("mimeType"), d->mimeType);
    if (!d->scriptFileName.isEmpty()) {
        const QFileInfo scriptInfo(d->scriptFileName);
        // Canonical paths are compared so that two spellings of one directory count as the same.
        // The bare name is joined to that directory again by load().
        const bool besideMetadata = scriptInfo.canonicalPath() == QFileInfo(d->fileName).canonicalPath();
        obj.insert(QLatin1String("script"), besideMetadata ? scriptInfo.fileName() : d->scriptFileName);
    }
    obj.insert(QLatin1String("function"), d->scriptFunction);
    QJsonArray filters;
    for (const auto &filter : d->filters) {
        filters.push_back(filter.toJson());
    }
    obj.insert(QLatin1String("filter"), filters);
    return obj;
}
