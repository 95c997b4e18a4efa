#include "mimedocumentprocessor_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/extractorfilter.h"
#include "engine/ownedptr.h"
#include "engine/processorregistrar_p.h"
#include "platform/mime/mimemessage.h"

#include <vector>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<MimeDocumentProcessor> registration(
    QStringLiteral("message/rfc822"), { QStringLiteral("application/mbox") }, Internal::ProcessorKind::Fallback);

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A header name (possibly empty) and its colon at the very start.
bool startsWithHeaderName(const QByteArray &data)
{
    for (const char c : data) {
        if (!isAsciiLetter(c) && c != '-') {
            return c == ':';
        }
    }
    return false;
}

// The nearest "Date" header, from the content itself up through the contents around it.
QDateTime contextDate(const MimeContent *content)
{
    for (; content; content = content->parentContent()) {
        if (content->hasHeader(QStringLiteral("Date"))) {
            return content->date();
        }
    }
    return {};
}

void setContextDate(ExtractorDocumentNode &node, const MimeContent *content)
{
    const auto date = contextDate(content);
    if (date.isValid()) {
        node.setContextDateTime(date);
    }
}

bool isHtmlWithRelatedParts(const MimeContentType &type, const QVector<MimeContent *> &parts)
{
    return type.isMultipart() && type.subType() == QLatin1String("related")
        && type.parameter(QStringLiteral("type")) == QLatin1String("text/html") && parts.size() > 1
        && parts.first()->contentType().isHtmlText();
}

// Turns the body parts of one content into child nodes.
class PartWalk
{
public:
    explicit PartWalk(const ExtractorDocumentNodeFactory &factory)
        : m_factory(factory)
    { }

    // The leaves of nested multipart containers become children of @p parent, in order; the
    // containers themselves do not.
    void expand(ExtractorDocumentNode &parent, MimeContent *content) const
    {
        // Depth first on a stack of its own: hostile input nests containers thousands deep.
        std::vector<MimeContent *> pending { content };
        while (!pending.empty()) {
            MimeContent *current = pending.back();
            pending.pop_back();
            const auto type = current->contentType();
            const auto parts = current->contents();
            if (type.isNull() || parts.isEmpty()) {
                auto child = nodeForPart(current);
                parent.appendChild(child);
            } else if (isHtmlWithRelatedParts(type, parts)) {
                expandRelated(parent, parts);
            } else {
                pending.insert(pending.end(), parts.rbegin(), parts.rend());
            }
        }
    }

private:
    // The images and other resources of an HTML part go below its node, located by Content-ID.
    void expandRelated(ExtractorDocumentNode &parent, const QVector<MimeContent *> &parts) const
    {
        auto html = nodeForPart(parts.first());
        parent.appendChild(html);
        // Without an HTML node the resources would be lost: they stay with the message then.
        auto &owner = html.isNull() ? parent : html;
        for (auto it = parts.begin() + 1; it != parts.end(); ++it) {
            auto child = nodeForPart(*it);
            const QByteArray contentId = (*it)->contentId();
            if (!contentId.isNull()) {
                child.setLocation(contentId);
            }
            owner.appendChild(child);
        }
    }

    ExtractorDocumentNode nodeForPart(const MimeContent *part) const
    {
        const QString fileName = part->fileName();
        const auto type = part->contentType();
        if (!type.isNull()) {
            // A named text part is an attachment: probing decides what it is.
            if (type.isPlainText() && fileName.isEmpty()) {
                return textNode(part, u"text/plain");
            }
            if (type.isHtmlText()) {
                return textNode(part, u"text/html");
            }
        } else if (!part->parentContent()) {
            return textNode(part, u"text/plain");
        }
        if (MimeMessage *message = part->attachedMessage()) {
            return m_factory.createNode(QVariant::fromValue<MimeContent *>(message), u"message/rfc822");
        }
        return m_factory.createNode(part->decodedContent(), fileName);
    }

    ExtractorDocumentNode textNode(const MimeContent *part, QStringView mimeType) const
    {
        return m_factory.createNode(QVariant(part->decodedText()), mimeType);
    }

    const ExtractorDocumentNodeFactory &m_factory;
};

}

bool MimeDocumentProcessor::canHandle(const QByteArray &data, QStringView fileName) const
{
    return startsWithHeaderName(data) || data.startsWith("From ") || fileName.endsWith(u".eml", Qt::CaseInsensitive)
        || fileName.endsWith(u".mbox", Qt::CaseInsensitive);
}

ExtractorDocumentNode MimeDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    if (MimeMessage *message = MimeMessage::fromData(data)) {
        node.setContent(QVariant::fromValue(Internal::OwnedPtr<MimeContent>(message)));
        setContextDate(node, message);
    }
    return node;
}

ExtractorDocumentNode MimeDocumentProcessor::nodeFromContent(const QVariant &content) const
{
    ExtractorDocumentNode node;
    // Messages are contents too; an owned pointer given here is only lent.
    if (auto *mimeContent = content.value<MimeContent *>()) {
        node.setContent(QVariant::fromValue(mimeContent));
        setContextDate(node, mimeContent);
    }
    return node;
}

void MimeDocumentProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    auto *content = node.content().value<MimeContent *>();
    if (!content) {
        return;
    }
    // A caller that expands a node itself has no engine; a factory of its own does then.
    if (engine) {
        PartWalk(*engine->documentNodeFactory()).expand(node, content);
    } else {
        PartWalk(ExtractorDocumentNodeFactory()).expand(node, content);
    }
}

bool MimeDocumentProcessor::matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const
{
    const auto *content = node.content().value<MimeContent *>();
    if (!content) {
        return false;
    }
    const QString value = content->findHeader(filter.fieldName());
    return !value.isNull() && filter.matches(value);
}

void MimeDocumentProcessor::releaseContent(ExtractorDocumentNode &node) const
{
    if (const auto message = node.content().value<Internal::OwnedPtr<MimeContent>>()) {
        delete message.get();
    }
}
