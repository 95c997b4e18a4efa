#pragma once

#include "trivaro_export.h"

#include "engine/abstractextractor.h"

#include <memory>
#include <vector>

class QJsonObject;

namespace Trivaro {

class ExtractorFilter;
class ScriptExtractorPrivate;

/// A vendor's JavaScript function with the metadata that says which document nodes it applies
/// to: a MIME type and filters, read from one definition of a metadata file.
class TRIVARO_EXPORT ScriptExtractor : public AbstractExtractor
{
public:
    ScriptExtractor();
    ~ScriptExtractor() override;

    /// The metadata file's name up to its first dot, with ":" and the definition's index appended
    /// when the file holds several definitions.
    QString name() const override;
    /// True for a node of the extractor's MIME type when it has no filters or one of them matches.
    bool canHandle(const ExtractorDocumentNode &node) const override;
    /// Calls the script's function once for each node that a filter of a scope other than
    /// Current finds (a node found twice counts twice), or else once with @p node as its own
    /// trigger. Every failure is logged and gives an empty result.
    ExtractorResult extract(const ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;

    QString mimeType() const;
    void setMimeType(const QString &mimeType);
    /// Canonical path of the metadata file the definition came from.
    QString fileName() const;
    QString scriptFileName() const;
    void setScriptFileName(const QString &scriptFileName);
    QString scriptFunction() const;
    void setScriptFunction(const QString &scriptFunction);
    const std::vector<ExtractorFilter> &filters() const;
    void setFilters(const std::vector<ExtractorFilter> &filters);
    void setFilters(std::vector<ExtractorFilter> &&filters);

    /// Reads one definition of the metadata file @p fileName; @p index is its position in the
    /// file's array, -1 when the file holds only this one. False without a MIME type, without a
    /// valid filter, with an invalid filter, or with a script file that is missing or lies
    /// outside the metadata file's directory.
    bool load(const QJsonObject &obj, const QString &fileName, int index = -1);
    /// The definition in metadata form; the script is named relative to the metadata file when it
    /// lies beside it.
    QJsonObject toJson() const;

private:
    std::unique_ptr<ScriptExtractorPrivate> d;
};

}
