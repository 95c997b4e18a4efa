/*
 * Builds one process-wide set of extractors and tells which of them apply to a node. The set is
 * created when the first repository object is, from the compiled-in extractors and then from the
 * script metadata files in a list of directories. All of them pass through insert(), which keeps
 * the set sorted by name and lets the first holder of a name win, so the loading order is the
 * order of precedence. Lookups by name rely on that sorting. New search paths take effect with
 * reload(), which destroys the extractors and so invalidates pointers handed out before.
 */
#include "extractorrepository.h"

#include "engine/abstractextractor.h"
#include "engine/extractordocumentnode.h"
#include "engine/extractorregistrar_p.h"
#include "engine/scriptextractor.h"
#include "util/fileutil_p.h"
#include "util/logging_p.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

using namespace Trivaro;

namespace Trivaro {
class ExtractorRepositoryData
{
public:
    ExtractorRepositoryData();
    ~ExtractorRepositoryData();

    void load();
    void loadCompiledIn();
    void loadScriptsFrom(const QString &directory);
    void loadScriptFile(const QString &filePath);
    void insert(std::unique_ptr<AbstractExtractor> &&extractor);

    // Owns the extractors, sorted by name and without duplicates. extractorByName() searches by
    // bisection, so a name must not change while its extractor is in here.
    std::vector<std::unique_ptr<AbstractExtractor>> extractors;
    QStringList additionalSearchPaths;
};
}

namespace {
// Metadata files are small; a link to a device must not be read until memory runs out.
constexpr qint64 maximumMetadataFileSize = 1024 * 1024;

// Filled by the registrars while the library and the program load.
std::vector<Internal::ExtractorCreator> &compiledInExtractors()
{
    // A function-local static is constructed by the first call, so registrars in other source
    // files may run before this file's own statics are initialised.
    static std::vector<Internal::ExtractorCreator> creators;
    return creators;
}

// Null until loading has finished and again after destruction, so that addCompiledInExtractor()
// can tell whether there is a set to add to without creating one.
std::atomic<ExtractorRepositoryData *> s_data { nullptr };

ExtractorRepositoryData *repositoryData()
{
    static ExtractorRepositoryData data;
    return &data;
}

const QString &builtInDirectory()
{
    static const QString directory = QStringLiteral(":/org.norvel.orvenna/trivaro/extractors");
    return directory;
}

bool nameLess(const AbstractExtractor *lhs, const AbstractExtractor *rhs)
{
    return lhs->name() < rhs->name();
}
}

void Internal::addCompiledInExtractor(ExtractorCreator create)
{
    compiledInExtractors().push_back(create);
    // Before the set exists, queueing is enough, as loadCompiledIn() goes through the list.
    // Calling repositoryData() here would load all scripts while static objects are still being
    // initialised.
    if (const auto data = s_data.load()) {
        data->insert(create());
    }
}

ExtractorRepositoryData::ExtractorRepositoryData()
{
    // The library's resource bundles register themselves when it is loaded.
    load();
    s_data = this;
}

ExtractorRepositoryData::~ExtractorRepositoryData()
{
    s_data = nullptr;
}

// Goes from high to low precedence: compiled-in extractors, additional paths, the data directories
// as Qt ranks them, built-in resources. An "a" in a data directory therefore wins over a built-in
// "a". Expects an empty set, since names already present would win over all of these.
void ExtractorRepositoryData::load()
{
    loadCompiledIn();
    QStringList directories = additionalSearchPaths;
    const auto dataDirectories = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const auto &dataDirectory : dataDirectories) {
        directories.push_back(dataDirectory + QLatin1String("/trivaro/extractors"));
    }
    directories.push_back(builtInDirectory());
    for (const auto &directory : directories) {
        loadScriptsFrom(directory);
    }
}

void ExtractorRepositoryData::loadCompiledIn()
{
    for (const auto create : compiledInExtractors()) {
        insert(create());
    }
}

void ExtractorRepositoryData::loadScriptsFrom(const QString &directory)
{
    // Sorted here, so that which of two files defining one name wins does not depend on the
    // file system; QDir's name filters would also ignore the case of ".json".
    QStringList fileNames;
    // A directory that does not exist gives an empty list, so absent data directories need no
    // check.
    const auto entries = QDir(directory).entryInfoList(QDir::Files, QDir::NoSort);
    for (const auto &entry : entries) {
        if (entry.fileName().endsWith(QLatin1String(".json"))) {
            fileNames.push_back(entry.fileName());
        }
    }
    // The order is by character code, so "B.json" is loaded before "a.json".
    std::sort(fileNames.begin(), fileNames.end());
    for (const auto &fileName : fileNames) {
        loadScriptFile(directory + QLatin1Char('/') + fileName);
    }
}

void ExtractorRepositoryData::loadScriptFile(const QString &filePath)
{
    QString readError;
    const auto data = FileUtil::readRegularFile(filePath, maximumMetadataFileSize, &readError);
    if (!data) {
        qCWarning(generalLogCategory) << "Extractor loading error:" << filePath << readError;
        return;
    }
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(generalLogCategory) << "Extractor loading error:" << filePath << error.errorString();
        return;
    }

    // Resolves links, so that a file is known by the same path however it was reached. The result
    // is empty when the path cannot be resolved; the given path then serves instead.
    QString canonicalPath = QFileInfo(filePath).canonicalFilePath();
    if (canonicalPath.isEmpty()) {
        canonicalPath = filePath;
    }
    // A definition that fails to load is logged and skipped; the rest of the file still loads.
    const auto loadOne = [this, &canonicalPath](const QJsonObject &obj, int index) {
        auto extractor = std::make_unique<ScriptExtractor>();
        if (extractor->load(obj, canonicalPath, index)) {
            insert(std::move(extractor));
        } else {
            qCWarning(generalLogCategory) << "failed to load extractor:" << canonicalPath;
        }
    };

    if (doc.isObject()) {
        loadOne(doc.object(), -1);
    } else if (doc.isArray()) {
        const auto definitions = doc.array();
        for (int i = 0; i < definitions.size(); ++i) {
            // Three definitions get the indexes 0, 1 and 2, while an array of one counts like a
            // lone object and gets -1. An entry that is not an object reaches load() as an empty
            // one.
            loadOne(definitions.at(i).toObject(), definitions.size() == 1 ? -1 : i);
        }
    } else {
        qCWarning(generalLogCategory) << "Invalid extractor meta-data:" << filePath;
    }
}

void ExtractorRepositoryData::insert(std::unique_ptr<AbstractExtractor> &&extractor)
{
    const auto name = extractor->name();
    // Finds the first extractor whose name is not less: with "a" and "c" present, "b" goes in
    // before "c", while a second "c" meets its namesake and is dropped.
    const auto it = std::lower_bound(extractors.begin(), extractors.end(), name,
        [](const std::unique_ptr<AbstractExtractor> &lhs, const QString &rhs) { return lhs->name() < rhs; });
    // The first one loaded under a name wins.
    if (it != extractors.end() && (*it)->name() == name) {
        return;
    }
    // Shifts the owning pointers, not the extractors, so raw pointers handed out earlier stay
    // valid.
    extractors.insert(it, std::move(extractor));
}

ExtractorRepository::ExtractorRepository()
    : d(repositoryData())
{ }

ExtractorRepository::ExtractorRepository(const ExtractorRepository &other) = default;
ExtractorRepository::ExtractorRepository(ExtractorRepository &&other) noexcept = default;
ExtractorRepository::~ExtractorRepository() = default;
ExtractorRepository &ExtractorRepository::operator=(const ExtractorRepository &other) = default;
ExtractorRepository &ExtractorRepository::operator=(ExtractorRepository &&other) noexcept = default;

// Refers to the shared set itself, so a reload() through another repository object changes it
// under the caller.
const std::vector<std::unique_ptr<AbstractExtractor>> &ExtractorRepository::extractors() const
{
    return d->extractors;
}

// Merges into a list that may already hold extractors and must then be sorted by name. The
// pointers added belong to the repository and dangle after reload().
void ExtractorRepository::extractorsForNode(
    const ExtractorDocumentNode &node, std::vector<const AbstractExtractor *> &extractors) const
{
    if (node.isNull()) {
        return;
    }
    for (const auto &extractor : d->extractors) {
        if (!extractor->canHandle(node) || std::find(extractors.begin(), extractors.end(), extractor.get()) != extractors.end()) {
            continue;
        }
        // Goes behind entries of the same name, so an extractor the caller put in keeps its place
        // ahead of a repository one of that name.
        extractors.insert(std::upper_bound(extractors.begin(), extractors.end(), extractor.get(), nameLess), extractor.get());
    }
}

const AbstractExtractor *ExtractorRepository::extractorByName(QStringView name) const
{
    const auto it = std::lower_bound(d->extractors.begin(), d->extractors.end(), name,
        [](const std::unique_ptr<AbstractExtractor> &lhs, QStringView rhs) { return QStringView(lhs->name()) < rhs; });
    // Without an exact match the search stops at the next greater name or the end, hence both
    // checks.
    return it != d->extractors.end() && (*it)->name() == name ? it->get() : nullptr;
}

// The set must be emptied before loading: insert() keeps the present holder of a name, so old
// definitions would shut out changed files.
void ExtractorRepository::reload()
{
    // Last first, as they were built.
    while (!d->extractors.empty()) {
        d->extractors.pop_back();
    }
    d->load();
}

QStringList ExtractorRepository::additionalSearchPaths() const
{
    return d->additionalSearchPaths;
}

// Stored in the data that repository objects share; the directories are read at the next reload().
void ExtractorRepository::setAdditionalSearchPaths(const QStringList &searchPaths)
{
    d->additionalSearchPaths = searchPaths;
}

// Builds the whole content of the file that @p extractor belongs to, with @p extractor in place of
// its loaded namesake or, without one, at the end. If "a" and "b" were loaded from the file, a
// changed "b" gives "a" and the new "b", and "c" gives "a", "b", "c". Loaded definitions come out
// in name order, not in that of the file.
QJsonValue ExtractorRepository::extractorToJson(const ScriptExtractor *extractor) const
{
    QJsonArray definitions;
    bool placed = false;
    for (const auto &candidate : d->extractors) {
        const auto scriptExtractor = dynamic_cast<const ScriptExtractor *>(candidate.get());
        if (!scriptExtractor || scriptExtractor->fileName() != extractor->fileName()) {
            continue;
        }
        if (scriptExtractor->name() == extractor->name()) {
            if (!placed) {
                definitions.push_back(extractor->toJson());
                placed = true;
            }
        } else {
            definitions.push_back(scriptExtractor->toJson());
        }
    }
    if (!placed) {
        definitions.push_back(extractor->toJson());
    }
    // A lone definition becomes a plain object, which loadScriptFile() reads with the same index
    // -1 as an array of one.
    return definitions.size() == 1 ? QJsonValue(definitions.at(0)) : QJsonValue(definitions);
}
