#pragma once

#include "trivaro_export.h"

#include <QJsonValue>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace Trivaro {

class AbstractExtractor;
class ExtractorDocumentNode;
class ExtractorRepositoryData;
class ScriptExtractor;

/// The process-wide extractors, sorted by name: the compiled-in ones, then the script extractors
/// of the search directories (the additional search paths, each generic data directory followed
/// by "/trivaro/extractors", the built-in resources). The first extractor loaded under a name wins.
///
/// A handle: copies share the one set of extractors, which is loaded when the first handle is
/// made. Not synchronised: reloads and search-path changes must not overlap extraction.
class TRIVARO_EXPORT ExtractorRepository
{
public:
    ExtractorRepository();
    ExtractorRepository(const ExtractorRepository &other);
    ExtractorRepository(ExtractorRepository &&other) noexcept;
    ~ExtractorRepository();
    ExtractorRepository &operator=(const ExtractorRepository &other);
    ExtractorRepository &operator=(ExtractorRepository &&other) noexcept;

    /// Sorted by name.
    const std::vector<std::unique_ptr<AbstractExtractor>> &extractors() const;
    /// Adds the extractors that apply to @p node to @p extractors, keeping a list sorted by name
    /// sorted, and leaving out those already in it.
    void extractorsForNode(const ExtractorDocumentNode &node, std::vector<const AbstractExtractor *> &extractors) const;
    /// The extractor of exactly that name; null when there is none.
    const AbstractExtractor *extractorByName(QStringView name) const;

    /// Loads all extractors anew; pointers to the previous ones become invalid.
    void reload();

    QStringList additionalSearchPaths() const;
    /// Takes effect at the next reload(), or when the extractors are first loaded.
    void setAdditionalSearchPaths(const QStringList &searchPaths);

    /// The content of @p extractor's metadata file with its definition as it is now: the file's
    /// other definitions come from the repository. One object, or an array for several.
    QJsonValue extractorToJson(const ScriptExtractor *extractor) const;

private:
    ExtractorRepositoryData *d;
};

}
