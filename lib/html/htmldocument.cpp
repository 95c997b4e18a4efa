#include "htmldocument.h"
#include "libxmlsupport_p.h"

#include <libxml/HTMLparser.h>

namespace Trivaro {

class HtmlDocumentPrivate
{
public:
    struct DocumentDeleter
    {
        void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
    };
    std::unique_ptr<xmlDoc, DocumentDeleter> document;
    QByteArray rawData;
};

HtmlDocument::HtmlDocument(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<HtmlDocumentPrivate>())
{ }

HtmlDocument::~HtmlDocument() = default;

HtmlDocument *HtmlDocument::fromData(const QByteArray &data, QObject *parent)
{
    ensureLibXmlInitialized();
    constexpr int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NOBLANKS
        | HTML_PARSE_NONET | HTML_PARSE_COMPACT;
    LibXmlErrorSilencer silencer;
    xmlDoc *document = htmlReadMemory(data.constData(), data.size(), nullptr, "utf-8", options);
    if (!document) {
        return nullptr;
    }
    auto *htmlDocument = new HtmlDocument(parent);
    htmlDocument->d->document.reset(document);
    htmlDocument->d->rawData = data;
    return htmlDocument;
}

HtmlDocument *HtmlDocument::fromString(const QString &data, QObject *parent)
{
    return fromData(data.toUtf8(), parent);
}

HtmlElement HtmlDocument::root() const
{
    return HtmlNodeAccess::wrap(xmlDocGetRootElement(d->document.get()));
}

QString HtmlDocument::rawData() const
{
    if (d->rawData.isEmpty()) {
        return {};
    }
    return QString::fromUtf8(d->rawData.constData(), int(qstrnlen(d->rawData.constData(), uint(d->rawData.size()))));
}

QVariant HtmlDocument::eval(const QString &xpath) const
{
    return root().eval(xpath);
}

}
