#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro::Test {

/// Made-up documents for engine tests: "7root|8a|8b" is a node holding that text, with a child
/// made from each part after the first "|". Tests derive from it to record or to find things.
class TreeProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
};

/// "8name": a leaf that behaves like the tree processor @p Tree otherwise.
template <typename Tree>
class LeafProcessor : public Tree
{
public:
    bool canHandle(const QByteArray &data, QStringView) const override { return data.startsWith('8'); }
    void expand(ExtractorDocumentNode &, const ExtractorEngine *) const override { }
};

}
