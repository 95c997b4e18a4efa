#include "htmldocument.h"
#include "libxmlsupport_p.h"
#include "util/utf8validation_p.h"

#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>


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

namespace {

// A byte-order mark, which libxml2 follows without naming an encoding in the document.
bool hasByteOrderMark(const QByteArray &data)
{
    return data.startsWith("\xef\xbb\xbf") || data.startsWith("\xff\xfe") || data.startsWith("\xfe\xff")
        || data.startsWith(QByteArray::fromRawData("\0\0\xfe\xff", 4));
}

// True when the document names an encoding (meta charset or http-equiv) that libxml2 can decode.
bool declaresKnownEncoding(const xmlDoc *document)
{
    if (!document->encoding) {
        return false;
    }
    xmlCharEncodingHandler *handler = xmlFindCharEncodingHandler(reinterpret_cast<const char *>(document->encoding));
    if (!handler) {
        return false;
    }
    xmlCharEncCloseFunc(handler);
    return true;
}

xmlDoc *parse(const QByteArray &data, const char *encoding)
{
    constexpr int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NOBLANKS
        | HTML_PARSE_NONET | HTML_PARSE_COMPACT;
    return htmlReadMemory(data.constData(), data.size(), nullptr, encoding, options);
}

// UTF-8 as it is; other bytes in the encoding they declare. Without a declaration libxml2 reads
// them as ISO 8859-1, which has control characters where windows-1252, what such pages are
// written in, has letters and punctuation (the euro sign, typographic quotes and dashes).
xmlDoc *parseInDeclaredEncoding(const QByteArray &data)
{
    if (Utf8::isValid(data.constData(), data.size())) {
        return parse(data, "utf-8");
    }
    xmlDoc *document = parse(data, nullptr);
    if (!document || hasByteOrderMark(data) || declaresKnownEncoding(document)) {
        return document;
    }
    xmlFreeDoc(document);
    return parse(data, "windows-1252");
}

}

HtmlDocument *HtmlDocument::fromData(const QByteArray &data, QObject *parent)
{
    ensureLibXmlInitialized();
    LibXmlErrorSilencer silencer;
    xmlDoc *document = parseInDeclaredEncoding(data);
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
