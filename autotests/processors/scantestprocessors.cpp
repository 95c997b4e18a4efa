#include "scantestprocessors.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/processorregistrar_p.h"
#include "engine/processorregistry_p.h"

#include <QJsonObject>
#include <QStringList>

#include <algorithm>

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

class TextStandIn : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView) const override
    {
        return std::all_of(data.begin(), data.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return (byte >= 0x20 && byte != 0x7f) || (byte >= 0x09 && byte <= 0x0d);
        });
    }
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override
    {
        ExtractorDocumentNode node;
        node.setContent(QString::fromUtf8(data));
        return node;
    }
};

class BinaryStandIn : public ExtractorDocumentProcessor
{
public:
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override
    {
        ExtractorDocumentNode node;
        node.setContent(data);
        return node;
    }
};

}

void Test::ensurePayloadProcessors()
{
    ExtractorDocumentNodeFactory factory;
    if (!ProcessorRegistry::instance()->find(u"text/plain")) {
        factory.registerProcessor(std::make_unique<TextStandIn>(), u"text/plain");
    }
    if (!ProcessorRegistry::instance()->find(u"application/octet-stream")) {
        factory.registerProcessor(std::make_unique<BinaryStandIn>(), u"application/octet-stream");
    }
}

QString Test::nodeTree(const ExtractorDocumentNode &node)
{
    QStringList children;
    for (const auto &child : node.childNodes()) {
        children.push_back(nodeTree(child));
    }
    return children.isEmpty() ? node.mimeType() : node.mimeType() + QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
}
