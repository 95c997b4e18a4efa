/*
 * Builds the tree of contents from parsed part sources and answers queries on it. createPart() and
 * createMessage() each wrap one source and call createChildren(), which recurses through them; a
 * single MimePartBudget, passed by reference, limits the whole tree. Nodes keep their source and
 * read headers, dates and bodies from it on demand, so nothing decoded is cached here. QObject
 * parents own the nodes, while the pointers in MimeContentPrivate only refer to them.
 */
#include "mimecontent_p.h"
#include "mimecontenttype_p.h"
#include "mimemessage.h"

#include "util/logging_p.h"

#include <QTextCodec>

#include <optional>

namespace Trivaro {

bool MimePartBudget::take()
{
    if (m_remaining > 0) {
        --m_remaining;
        return true;
    }
    // The flag matters because take() is called again after the budget is spent, as the recursion
    // unwinds through the enclosing contents.
    if (!m_warned) {
        m_warned = true;
        qCWarning(generalLogCategory) << "Message holds more than" << int(MimeMessage::MaximumPartCount) << "parts, skipping the rest";
    }
    return false;
}

MimeContent *MimeContentPrivate::createPart(
    std::unique_ptr<Internal::MimePartSource> &&part, MimeContent *parent, int messageDepth, MimePartBudget &budget)
{
    auto dd = std::make_unique<MimeContentPrivate>();
    dd->source = std::move(part);
    dd->parentContent = parent;
    auto *content = new MimeContent(std::move(dd), parent);
    // The children need the finished content as their QObject parent and parentContent, so they
    // can only be created after it.
    content->d->createChildren(content, messageDepth, budget);
    return content;
}

MimeMessage *MimeContentPrivate::createMessage(std::unique_ptr<Internal::MimePartSource> &&message, MimeContent *parent,
    QObject *owner, int messageDepth, MimePartBudget &budget)
{
    auto dd = std::make_unique<MimeContentPrivate>();
    dd->source = std::move(message);
    dd->parentContent = parent;
    // Owner and parent differ at the top, where the parent is null but the caller may supply an
    // owner. For an attached message both are the part that holds it.
    auto *content = new MimeMessage(std::move(dd), owner);
    content->d->createChildren(content, messageDepth, budget);
    return content;
}

void MimeContentPrivate::createChildren(MimeContent *self, int messageDepth, MimePartBudget &budget)
{
    const int count = source->partCount();
    for (int i = 0; i < count; ++i) {
        auto part = source->part(i);
        // Checked before take(), so a missing part uses up none of the budget.
        if (!part) {
            continue;
        }
        if (!budget.take()) {
            break;
        }
        // The depth is passed on unchanged: nested multiparts do not count as message levels, only
        // attached messages do.
        contents.push_back(createPart(std::move(part), self, messageDepth, budget));
    }
    auto message = source->attachedMessage();
    if (!message) {
        return;
    }
    // Each level is a node of the extraction tree, and hostile input nests thousands.
    if (messageDepth >= MimeMessage::MaximumNestingDepth) {
        qCWarning(generalLogCategory) << "Attached messages nested deeper than" << int(MimeMessage::MaximumNestingDepth)
                                      << "levels, skipping the rest";
        return;
    }
    // The top message has depth 0, so attached messages are built at depths 1 to
    // MaximumNestingDepth. Each also takes one from the budget its own parts will draw on.
    if (budget.take()) {
        attachedMessage = createMessage(std::move(message), self, self, messageDepth + 1, budget);
    }
}

// Declared charsets are trusted when known; without one (or with plain ASCII declared for
// 8-bit text) UTF-8 is taken when the bytes are valid UTF-8, else Windows-1252.
static QString decodeText(const QByteArray &data, const QString &charset)
{
    const bool unspecified = charset.isEmpty() || charset.compare(QLatin1String("us-ascii"), Qt::CaseInsensitive) == 0;
    if (!unspecified) {
        // A charset that Qt has no codec for falls through to the guess below.
        if (QTextCodec *codec = QTextCodec::codecForName(charset.toLatin1())) {
            return codec->toUnicode(data);
        }
    }
    QTextCodec::ConverterState state;
    // MIB 106 is UTF-8. Passing a state makes the codec report invalid input, which otherwise
    // would only show as replacement characters.
    const QString utf8 = QTextCodec::codecForMib(106)->toUnicode(data.constData(), data.size(), &state);
    if (state.invalidChars == 0) {
        return utf8;
    }
    if (QTextCodec *codec = QTextCodec::codecForName("windows-1252")) {
        return codec->toUnicode(data);
    }
    // Latin-1 maps each byte to a character, so this last resort cannot fail.
    return QString::fromLatin1(data);
}

MimeContentType MimeContentPrivate::contentType() const
{
    std::optional<Internal::MimePartSource::ContentType> declared;
    // A header can be present and still yield no value; the result is then null although
    // hasContentType() is true.
    if (!source->hasContentType() || !(declared = source->contentType())) {
        return {};
    }
    auto &type = *declared;
    // The returned MimeContentType takes ownership through its shared pointer.
    auto *dd = new MimeContentTypePrivate;
    dd->mediaType = std::move(type.mediaType);
    dd->subType = std::move(type.subType);
    for (auto &parameter : type.parameters) {
        dd->parameters.push_back({ std::move(parameter.first), std::move(parameter.second) });
    }
    return MimeContentType(dd);
}

MimeContent::MimeContent(std::unique_ptr<MimeContentPrivate> &&dd, QObject *parent)
    : QObject(parent)
    , d(std::move(dd))
{ }

// Defined here because unique_ptr needs the complete MimeContentPrivate to delete it.
MimeContent::~MimeContent() = default;

MimeContent *MimeContent::parentContent() const
{
    return d->parentContent;
}

QVector<MimeContent *> MimeContent::contents() const
{
    return d->contents;
}

MimeMessage *MimeContent::attachedMessage() const
{
    return d->attachedMessage;
}

bool MimeContent::hasHeader(const QString &name) const
{
    return d->source->hasHeader(name.toUtf8().constData());
}

QString MimeContent::header(const QString &name) const
{
    return d->source->headerValue(name.toUtf8().constData());
}

QString MimeContent::findHeader(const QString &name) const
{
    const QByteArray headerName = name.toUtf8();
    // The search crosses message borders, since the parent of an attached message is the part
    // holding it. A header that is present but empty still ends the search.
    for (const MimeContent *content = this; content; content = content->parentContent()) {
        if (content->d->source->hasHeader(headerName.constData())) {
            return content->d->source->headerValue(headerName.constData());
        }
    }
    return {};
}

MimeContentType MimeContent::contentType() const
{
    return d->contentType();
}

bool MimeContent::hasContentType() const
{
    return d->source->hasContentType();
}

QString MimeContent::mimeType() const
{
    return contentType().mimeType();
}

QString MimeContent::fileName() const
{
    QString name = contentType().parameter(QStringLiteral("name"));
    // An empty "name" counts as missing, so a file name from the disposition can replace it.
    if (name.isEmpty()) {
        const QString dispositionName = d->source->dispositionFileName();
        if (!dispositionName.isNull()) {
            name = dispositionName;
        }
    }
    return name;
}

QByteArray MimeContent::contentId() const
{
    return d->source->contentId();
}

QDateTime MimeContent::date() const
{
    return d->source->date();
}

QByteArray MimeContent::decodedContent() const
{
    QByteArray content;
    if (!d->source->decodedContent(MaximumDecodedSize, content)) {
        qCWarning(generalLogCategory) << "MIME part larger than" << MimeContent::MaximumDecodedSize << "bytes when decoded, skipped";
    }
    return content;
}

QString MimeContent::decodedText() const
{
    const QByteArray data = decodedContent();
    // Returns before the charset is looked up, so an empty or refused body gives a null string.
    if (data.isEmpty()) {
        return {};
    }
    // The charset of a message's body comes from the body part, whose Content-Type GMime always knows.
    return decodeText(data, d->source->charset());
}

}
