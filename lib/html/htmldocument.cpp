#include "htmldocument.h"
#include "libxmlsupport_p.h"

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

// Well-formed UTF-8 as Qt's codec takes it: no overlong forms, surrogates or code points past
// U+10FFFF, no sequence cut short at the end. Checked in place, without decoding the document.
bool isValidUtf8(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const auto *end = p + data.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        char32_t minimum = 0;
        char32_t c = 0;
        if ((*p & 0xe0) == 0xc0) {
            length = 2;
            minimum = 0x80;
            c = *p & 0x1f;
        } else if ((*p & 0xf0) == 0xe0) {
            length = 3;
            minimum = 0x800;
            c = *p & 0x0f;
        } else if ((*p & 0xf8) == 0xf0) {
            length = 4;
            minimum = 0x10000;
            c = *p & 0x07;
        } else {
            return false;
        }
        if (end - p < length) {
            return false;
        }
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80) {
                return false;
            }
            c = (c << 6) | (p[i] & 0x3f);
        }
        if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
            return false;
        }
        p += length;
    }
    return true;
}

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
    if (isValidUtf8(data)) {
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
