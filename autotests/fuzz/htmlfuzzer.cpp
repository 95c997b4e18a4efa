// HTML: the document model over every element (attributes, both text renderings, XPath of each
// result type), then the HTML processor with its structured data through the extraction engine.
#include "fuzzsetup.h"

#include "engine/extractorengine.h"
#include "html/htmldocument.h"
#include "html/htmlelement.h"

#include <QJsonDocument>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    Fuzz::useFuzzScripts();
    return 0;
}

static void touch(const HtmlElement &element)
{
    (void)element.name();
    (void)element.parent();
    for (const auto &name : element.attributes()) {
        (void)element.attribute(name);
        (void)element.hasAttribute(name.toUpper());
    }
    (void)element.attribute(QStringLiteral("itemprop"));
    (void)element.content();
    (void)element.recursiveContent();
}

static void evalAll(const HtmlDocument &document)
{
    // A node set, a number, a string and a boolean; the node set includes attribute and text nodes.
    for (const char *xpath : { "//script[@type='application/ld+json']", "//@*", "//text()", "count(//*)",
                               "string(//title)", "boolean(//table)", "//*[@itemtype]/@itemprop", "((" }) {
        const QVariant result = document.eval(QLatin1String(xpath));
        for (const auto &value : result.toList()) {
            touch(value.value<HtmlElement>());
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    std::unique_ptr<HtmlDocument> document(HtmlDocument::fromData(input));
    if (document) {
        (void)document->rawData();
        std::vector<HtmlElement> pending { document->root() };
        while (!pending.empty()) {
            const HtmlElement element = pending.back();
            pending.pop_back();
            if (element.isNull()) {
                continue;
            }
            touch(element);
            pending.push_back(element.nextSibling());
            pending.push_back(element.firstChild());
        }
        evalAll(*document);
        (void)document->root().eval(QStringLiteral("./*[1]"));
    }

    ExtractorEngine engine;
    engine.setData(input, {}, u"text/html");
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
