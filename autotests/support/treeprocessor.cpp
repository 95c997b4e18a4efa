/*
 * Handles made-up text documents by their first byte and splits them at "|", with the engine's
 * node factory turning each later part into a child node of its own.
 */
#include "treeprocessor.h"

#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"

namespace Trivaro::Test {

bool TreeProcessor::canHandle(const QByteArray &data, QStringView) const
{
    return data.startsWith('7');
}

ExtractorDocumentNode TreeProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    node.setContent(QString::fromUtf8(data));
    return node;
}

void TreeProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    const auto parts = node.content().toString().split(QLatin1Char('|'));
    // Part 0 is the node's own text, so a document without "|" gets no children.
    for (int i = 1; i < parts.size(); ++i) {
        auto child = engine->documentNodeFactory()->createNode(parts.at(i).toUtf8());
        node.appendChild(child);
    }
}

}
