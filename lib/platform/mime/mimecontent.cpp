#include "mimecontent_p.h"
#include "mimecontenttype_p.h"
#include "mimemessage.h"

#include "util/logging_p.h"

#include <QTextCodec>

namespace Trivaro {

using namespace GMimeSupport;

bool MimePartBudget::take()
{
    if (m_remaining > 0) {
        --m_remaining;
        return true;
    }
    if (!m_warned) {
        m_warned = true;
        qCWarning(generalLogCategory) << "Message holds more than" << int(MimeMessage::MaximumPartCount) << "parts, skipping the rest";
    }
    return false;
}

MimeContent *MimeContentPrivate::createPart(GMimeObject *part, MimeContent *parent, int messageDepth, MimePartBudget &budget)
{
    auto dd = std::make_unique<MimeContentPrivate>();
    dd->headerObject = retain(part);
    dd->bodyObject = retain(part);
    dd->parentContent = parent;
    auto *content = new MimeContent(std::move(dd), parent);
    content->d->createChildren(content, messageDepth, budget);
    return content;
}

MimeMessage *MimeContentPrivate::createMessage(GMimeMessage *message, MimeContent *parent, QObject *owner, int messageDepth,
    MimePartBudget &budget)
{
    auto dd = std::make_unique<MimeContentPrivate>();
    dd->headerObject = retain(GMIME_OBJECT(message));
    dd->bodyObject = retain(g_mime_message_get_mime_part(message));
    dd->parentContent = parent;
    auto *content = new MimeMessage(std::move(dd), owner);
    content->d->createChildren(content, messageDepth, budget);
    return content;
}

void MimeContentPrivate::createChildren(MimeContent *self, int messageDepth, MimePartBudget &budget)
{
    GMimeObject *body = bodyObject.get();
    if (GMIME_IS_MULTIPART(body)) {
        auto *multipart = GMIME_MULTIPART(body);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i) {
            GMimeObject *part = g_mime_multipart_get_part(multipart, i);
            if (!part) {
                continue;
            }
            if (!budget.take()) {
                break;
            }
            contents.push_back(createPart(part, self, messageDepth, budget));
        }
    } else if (GMIME_IS_MESSAGE_PART(body)) {
        GMimeMessage *message = g_mime_message_part_get_message(GMIME_MESSAGE_PART(body));
        if (!message) {
            return;
        }
        // Each level is a node of the extraction tree, and hostile input nests thousands.
        if (messageDepth >= MimeMessage::MaximumNestingDepth) {
            qCWarning(generalLogCategory) << "Attached messages nested deeper than" << int(MimeMessage::MaximumNestingDepth)
                                          << "levels, skipping the rest";
            return;
        }
        if (budget.take()) {
            attachedMessage = createMessage(message, self, self, messageDepth + 1, budget);
        }
    }
}

static GMimeHeader *ownHeader(GMimeObject *object, const char *name)
{
    return object ? g_mime_header_list_get_header(g_mime_object_get_header_list(object), name) : nullptr;
}

GMimeHeader *MimeContentPrivate::findHeader(const char *name) const
{
    if (GMimeHeader *header = ownHeader(headerObject.get(), name)) {
        return header;
    }
    // GMime keeps a message's Content-* headers with the message's body part.
    return bodyObject != headerObject ? ownHeader(bodyObject.get(), name) : nullptr;
}

bool MimeContentPrivate::hasContentType() const
{
    // GMime gives every part a default content type: only a header of its own counts.
    return bodyObject && g_mime_header_list_contains(g_mime_object_get_header_list(bodyObject.get()), "Content-Type");
}

QString MimeContentPrivate::headerValue(const char *name) const
{
    GMimeHeader *header = findHeader(name);
    if (!header) {
        return {};
    }
    const char *value = g_mime_header_get_value(header);
    return value ? QString::fromUtf8(value) : QStringLiteral("");
}

MimeContentType MimeContentPrivate::contentType() const
{
    if (!hasContentType()) {
        return {};
    }
    GMimeContentType *type = g_mime_object_get_content_type(bodyObject.get());
    if (!type) {
        return {};
    }
    auto *dd = new MimeContentTypePrivate;
    dd->mediaType = QString::fromUtf8(g_mime_content_type_get_media_type(type)).toLower();
    dd->subType = QString::fromUtf8(g_mime_content_type_get_media_subtype(type)).toLower();
    GMimeParamList *parameters = g_mime_content_type_get_parameters(type);
    const int count = parameters ? g_mime_param_list_length(parameters) : 0;
    for (int i = 0; i < count; ++i) {
        GMimeParam *parameter = g_mime_param_list_get_parameter_at(parameters, i);
        const char *value = g_mime_param_get_value(parameter);
        dd->parameters.push_back(
            { QString::fromUtf8(g_mime_param_get_name(parameter)), value ? QString::fromUtf8(value) : QStringLiteral("") });
    }
    return MimeContentType(dd);
}

QByteArray MimeContentPrivate::decodedContent() const
{
    if (!GMIME_IS_PART(bodyObject.get())) {
        return {};
    }
    GMimeDataWrapper *wrapper = g_mime_part_get_content(GMIME_PART(bodyObject.get()));
    GMimeStream *source = wrapper ? g_mime_data_wrapper_get_stream(wrapper) : nullptr;
    if (!source) {
        return {};
    }
    GObjectPtr<GMimeStream> stream(g_mime_stream_filter_new(source));
    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(wrapper);
    if (encoding == GMIME_CONTENT_ENCODING_BASE64 || encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE
        || encoding == GMIME_CONTENT_ENCODING_UUENCODE) {
        GObjectPtr<GMimeFilter> filter(g_mime_filter_basic_new(encoding, FALSE));
        g_mime_stream_filter_add(GMIME_STREAM_FILTER(stream.get()), filter.get());
    }
    g_mime_stream_reset(source);

    QByteArray decoded;
    char buffer[16384];
    for (;;) {
        const ssize_t read = g_mime_stream_read(stream.get(), buffer, sizeof(buffer));
        if (read <= 0) {
            break;
        }
        if (qint64(decoded.size()) + read > MimeContent::MaximumDecodedSize) {
            qCWarning(generalLogCategory) << "MIME part larger than" << MimeContent::MaximumDecodedSize
                                          << "bytes when decoded, skipped";
            return {};
        }
        decoded.append(buffer, int(read));
    }
    return decoded;
}

// Declared charsets are trusted when known; without one (or with plain ASCII declared for
// 8-bit text) UTF-8 is taken when the bytes are valid UTF-8, else Windows-1252.
static QString decodeText(const QByteArray &data, const QString &charset)
{
    const bool unspecified = charset.isEmpty() || charset.compare(QLatin1String("us-ascii"), Qt::CaseInsensitive) == 0;
    if (!unspecified) {
        if (QTextCodec *codec = QTextCodec::codecForName(charset.toLatin1())) {
            return codec->toUnicode(data);
        }
    }
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForMib(106)->toUnicode(data.constData(), data.size(), &state);
    if (state.invalidChars == 0) {
        return utf8;
    }
    if (QTextCodec *codec = QTextCodec::codecForName("windows-1252")) {
        return codec->toUnicode(data);
    }
    return QString::fromLatin1(data);
}

MimeContent::MimeContent(std::unique_ptr<MimeContentPrivate> &&dd, QObject *parent)
    : QObject(parent)
    , d(std::move(dd))
{ }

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
    return d->findHeader(name.toUtf8().constData());
}

QString MimeContent::header(const QString &name) const
{
    return d->headerValue(name.toUtf8().constData());
}

QString MimeContent::findHeader(const QString &name) const
{
    const QByteArray headerName = name.toUtf8();
    for (const MimeContent *content = this; content; content = content->parentContent()) {
        if (content->d->findHeader(headerName.constData())) {
            return content->d->headerValue(headerName.constData());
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
    return d->hasContentType();
}

QString MimeContent::mimeType() const
{
    return contentType().mimeType();
}

QString MimeContent::fileName() const
{
    QString name = contentType().parameter(QStringLiteral("name"));
    if (name.isEmpty() && d->bodyObject && d->findHeader("Content-Disposition")) {
        if (GMimeContentDisposition *disposition = g_mime_object_get_content_disposition(d->bodyObject.get())) {
            if (const char *fileName = g_mime_content_disposition_get_parameter(disposition, "filename")) {
                name = QString::fromUtf8(fileName);
            }
        }
    }
    return name;
}

QByteArray MimeContent::contentId() const
{
    if (!d->bodyObject || !d->findHeader("Content-ID")) {
        return {};
    }
    const char *id = g_mime_object_get_content_id(d->bodyObject.get());
    return id ? QByteArray(id) : QByteArray("");
}

QDateTime MimeContent::date() const
{
    GMimeHeader *header = d->findHeader("Date");
    const char *value = header ? g_mime_header_get_value(header) : nullptr;
    if (!value) {
        return {};
    }
    std::unique_ptr<GDateTime, decltype(&g_date_time_unref)> dateTime(g_mime_utils_header_decode_date(value), &g_date_time_unref);
    return toDateTime(dateTime.get());
}

QByteArray MimeContent::decodedContent() const
{
    return d->decodedContent();
}

QString MimeContent::decodedText() const
{
    const QByteArray data = d->decodedContent();
    if (data.isEmpty()) {
        return {};
    }
    // The charset of a message's body comes from the body part, whose Content-Type GMime always knows.
    GMimeContentType *type = d->bodyObject ? g_mime_object_get_content_type(d->bodyObject.get()) : nullptr;
    const char *charset = type ? g_mime_content_type_get_parameter(type, "charset") : nullptr;
    return decodeText(data, charset ? QString::fromUtf8(charset) : QString());
}

}
