#pragma once

#include "trivaro_export.h"

#include "engine/extractordocumentnode.h"

#include <QByteArray>
#include <QJSValue>
#include <QStringView>
#include <QVariant>

class QJSEngine;

namespace Trivaro {

class ExtractorEngine;
class ExtractorFilter;

/// The handling of one input format: recognising and parsing raw data, expanding a node into
/// child nodes, results of its own, and filter tests on its nodes. One instance per format
/// lives in the process-wide registry, so a processor keeps no per-document state.
class TRIVARO_EXPORT ExtractorDocumentProcessor
{
public:
    virtual ~ExtractorDocumentProcessor();

    /// Whether @p data, or a file of that name, looks like this processor's format; false by default,
    /// so the processor is reached only by its MIME type.
    virtual bool canHandle(const QByteArray &data, QStringView fileName) const;
    /// A node holding the parsed data; a node without content rejects the data.
    virtual ExtractorDocumentNode nodeFromData(const QByteArray &data) const;
    /// A node holding an already parsed object; by default @p content as it is.
    virtual ExtractorDocumentNode nodeFromContent(const QVariant &content) const;
    /// Appends the node's child nodes; nothing by default.
    virtual void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const;
    /// Takes the children's results over; by default all of them in child order, with the
    /// extractor name of the last child that has one.
    virtual void reduce(ExtractorDocumentNode &node) const;
    /// Adds results derived from the node itself, before the extractors run; nothing by default.
    virtual void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const;
    /// Whether the node's content has a field value that @p filter's pattern matches. By default
    /// an object's property named by the field, or a gadget's dotted property path.
    virtual bool matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const;
    /// Completes the results after the extractors ran; nothing by default.
    virtual void refineResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const;
    /// The node's content as a script value; by default the engine's conversion of the variant.
    virtual QJSValue contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const;
    /// Deletes content the node owns (an Internal::OwnedPtr this processor created), once neither
    /// the node nor any of its descendants has a handle. @p node then holds only MIME type and
    /// content. Nothing by default.
    virtual void releaseContent(ExtractorDocumentNode &node) const;
};

}
