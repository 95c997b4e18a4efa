/*
 * Registers a ticket processor for the tests when its static object is constructed, and writes a
 * node tree as one line of text that tests can compare.
 */
#include "scantestprocessors.h"

#include "engine/extractordocumentprocessor.h"
#include "engine/processorregistrar_p.h"

#include <QJsonObject>
#include <QStringList>

using namespace Trivaro;

namespace {

class TestTicketProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView) const override { return data.startsWith("TKT"); }
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override
    {
        ExtractorDocumentNode node;
        node.setContent(QJsonObject({{QStringLiteral("ticket"), QString::fromLatin1(data)}}));
        return node;
    }
};

const Internal::ProcessorRegistrar<TestTicketProcessor> registration(Test::testTicketMimeType());

}

QString Test::nodeTree(const ExtractorDocumentNode &node)
{
    QStringList children;
    for (const auto &child : node.childNodes()) {
        children.push_back(nodeTree(child));
    }
    // A node without children is just its type, so a root a with children b and c, where c holds
    // d, gives a[b,c[d]].
    return children.isEmpty() ? node.mimeType() : node.mimeType() + QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
}
