// The trivaro-mime module: MIME parts read with GMime, behind the library's MimePartSource.

#include "gmimesupport_p.h"

#include "platform/mime/mimepartsource_p.h"

namespace Trivaro::Internal {
namespace {

using namespace GMimeSupport;

// The header belongs to the object's list and must not be freed; a null object simply has no
// headers.
GMimeHeader *ownHeader(GMimeObject *object, const char *name)
{
    return object ? g_mime_header_list_get_header(g_mime_object_get_header_list(object), name) : nullptr;
}

// Keeps a header or parameter that exists without a value apart from a missing one, for which
// callers return a null text.
QString utf8OrEmpty(const char *value)
{
    return value ? QString::fromUtf8(value) : QStringLiteral("");
}

// Presents one GMime object as a part, through two pointers: one for the headers, one for the
// body. For an ordinary part they are equal; for a message they differ, because GMime splits its
// headers between the message and its body part. Header lookups go through findHeader(), which
// consults both, while type and content come from the body object. Nested parts and messages are
// wrapped in new sources on request.
class GMimePartSource : public MimePartSource
{
public:
    /// A part of a message: header and body object are the same.
    explicit GMimePartSource(GMimeObject *part)
        : m_headerObject(retain(part))
        , m_bodyObject(retain(part))
    { }

    /// A message: its own headers, and its part with the Content-* headers and the body.
    explicit GMimePartSource(GMimeMessage *message)
        : m_headerObject(retain(GMIME_OBJECT(message)))
        , m_bodyObject(retain(g_mime_message_get_mime_part(message)))
    { }

    bool hasHeader(const char *name) const override
    {
        return findHeader(name);
    }

    QString headerValue(const char *name) const override
    {
        GMimeHeader *header = findHeader(name);
        return header ? utf8OrEmpty(g_mime_header_get_value(header)) : QString();
    }

    bool hasContentType() const override
    {
        // GMime gives every part a default content type: only a header of its own counts.
        return m_bodyObject && g_mime_header_list_contains(g_mime_object_get_header_list(m_bodyObject.get()), "Content-Type");
    }

    // Also reports GMime's default type for a part without the header, so hasContentType() has to
    // be asked to tell the two apart. Empty when there is no body object.
    std::optional<ContentType> contentType() const override
    {
        GMimeContentType *type = m_bodyObject ? g_mime_object_get_content_type(m_bodyObject.get()) : nullptr;
        if (!type) {
            return std::nullopt;
        }
        ContentType result;
        // Type names are case-insensitive in MIME, so they are lower-cased for plain comparison;
        // parameter names and values below keep their case.
        result.mediaType = QString::fromUtf8(g_mime_content_type_get_media_type(type)).toLower();
        result.subType = QString::fromUtf8(g_mime_content_type_get_media_subtype(type)).toLower();
        GMimeParamList *parameters = g_mime_content_type_get_parameters(type);
        const int count = parameters ? g_mime_param_list_length(parameters) : 0;
        for (int i = 0; i < count; ++i) {
            GMimeParam *parameter = g_mime_param_list_get_parameter_at(parameters, i);
            result.parameters.push_back(
                { QString::fromUtf8(g_mime_param_get_name(parameter)), utf8OrEmpty(g_mime_param_get_value(parameter)) });
        }
        return result;
    }

    // The charset as declared, in its original case; a null text when none is declared, with no
    // default filled in.
    QString charset() const override
    {
        GMimeContentType *type = m_bodyObject ? g_mime_object_get_content_type(m_bodyObject.get()) : nullptr;
        const char *charset = type ? g_mime_content_type_get_parameter(type, "charset") : nullptr;
        return charset ? QString::fromUtf8(charset) : QString();
    }

    // Only the disposition's "filename" parameter counts; a name given in the content type is not
    // consulted.
    QString dispositionFileName() const override
    {
        if (!m_bodyObject || !findHeader("Content-Disposition")) {
            return {};
        }
        GMimeContentDisposition *disposition = g_mime_object_get_content_disposition(m_bodyObject.get());
        const char *fileName = disposition ? g_mime_content_disposition_get_parameter(disposition, "filename") : nullptr;
        return fileName ? QString::fromUtf8(fileName) : QString();
    }

    QByteArray contentId() const override
    {
        if (!m_bodyObject || !findHeader("Content-ID")) {
            return {};
        }
        const char *id = g_mime_object_get_content_id(m_bodyObject.get());
        // A header whose identifier GMime cannot supply gives an empty array, a missing header a
        // null one.
        return id ? QByteArray(id) : QByteArray("");
    }

    QDateTime date() const override
    {
        GMimeHeader *header = findHeader("Date");
        const char *value = header ? g_mime_header_get_value(header) : nullptr;
        if (!value) {
            return {};
        }
        std::unique_ptr<GDateTime, decltype(&g_date_time_unref)> dateTime(g_mime_utils_header_decode_date(value), &g_date_time_unref);
        return toDateTime(dateTime.get());
    }

    // Returns false only when the decoded data exceeds the maximum, and then leaves the content
    // empty. Multiparts, attached messages and parts without data succeed with empty content.
    bool decodedContent(qint64 maximumSize, QByteArray &content) const override
    {
        content.clear();
        if (!GMIME_IS_PART(m_bodyObject.get())) {
            return true;
        }
        GMimeDataWrapper *wrapper = g_mime_part_get_content(GMIME_PART(m_bodyObject.get()));
        GMimeStream *source = wrapper ? g_mime_data_wrapper_get_stream(wrapper) : nullptr;
        if (!source) {
            return true;
        }
        GObjectPtr<GMimeStream> stream(g_mime_stream_filter_new(source));
        const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(wrapper);
        // The other encodings carry the bytes unchanged and need no filter.
        if (encoding == GMIME_CONTENT_ENCODING_BASE64 || encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE
            || encoding == GMIME_CONTENT_ENCODING_UUENCODE) {
            // FALSE selects decoding; TRUE would encode.
            GObjectPtr<GMimeFilter> filter(g_mime_filter_basic_new(encoding, FALSE));
            g_mime_stream_filter_add(GMIME_STREAM_FILTER(stream.get()), filter.get());
        }
        // The part owns this stream and an earlier call may have left it at its end; without the
        // rewind a second call would find nothing to read.
        g_mime_stream_reset(source);

        char buffer[16384];
        for (;;) {
            const ssize_t read = g_mime_stream_read(stream.get(), buffer, sizeof(buffer));
            if (read <= 0) {
                break;
            }
            // Tested before appending, so the content never grows past the limit. With a maximum
            // of 20000, reads of 16384 and 3616 bytes just fit; one more byte fails. The limit
            // applies to decoded bytes, and the sum is formed in 64 bits.
            if (qint64(content.size()) + read > maximumSize) {
                content.clear();
                return false;
            }
            content.append(buffer, int(read));
        }
        return true;
    }

    // Zero for anything but a multipart. An attached message is not counted; it is reached through
    // attachedMessage().
    int partCount() const override
    {
        GMimeObject *body = m_bodyObject.get();
        return GMIME_IS_MULTIPART(body) ? g_mime_multipart_get_count(GMIME_MULTIPART(body)) : 0;
    }

    // Indexes run from 0 to partCount() - 1. Each call creates a new source that the caller owns.
    std::unique_ptr<MimePartSource> part(int index) const override
    {
        GMimeObject *body = m_bodyObject.get();
        GMimeObject *part = GMIME_IS_MULTIPART(body) ? g_mime_multipart_get_part(GMIME_MULTIPART(body), index) : nullptr;
        return part ? std::make_unique<GMimePartSource>(part) : nullptr;
    }

    // Uses the message constructor, so the result shows the inner message's headers and not those
    // of the part that encloses it.
    std::unique_ptr<MimePartSource> attachedMessage() const override
    {
        GMimeObject *body = m_bodyObject.get();
        GMimeMessage *message = GMIME_IS_MESSAGE_PART(body) ? g_mime_message_part_get_message(GMIME_MESSAGE_PART(body)) : nullptr;
        return message ? std::make_unique<GMimePartSource>(message) : nullptr;
    }

private:
    GMimeHeader *findHeader(const char *name) const
    {
        // The object's own headers win. The second lookup is for messages only, as both pointers
        // are equal for a part; a message without a body passes null, which ownHeader() accepts.
        if (GMimeHeader *header = ownHeader(m_headerObject.get(), name)) {
            return header;
        }
        // GMime keeps a message's Content-* headers with the message's body part.
        return m_bodyObject != m_headerObject ? ownHeader(m_bodyObject.get(), name) : nullptr;
    }

    // A message object for messages, else the part itself.
    GObjectPtr<GMimeObject> m_headerObject;
    // The part that holds the body and the Content-* headers; null for a message without one.
    GObjectPtr<GMimeObject> m_bodyObject;
};

}
}

// Returns a source that the caller owns, or null when no message can be parsed. Only one message
// is constructed, so of an mbox only the first is read.
extern "C" Q_DECL_EXPORT Trivaro::Internal::MimePartSource *trivaroParseMimeMessage(const QByteArray &data, bool isMbox)
{
    using namespace Trivaro::GMimeSupport;
    // Has to precede the first GMime object.
    ensureInitialized();
    // The stream copies the bytes.
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.constData(), size_t(data.size())));
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    // The format has to be set before parsing starts; the mbox format expects the "From " line
    // ahead of the message.
    g_mime_parser_set_format(parser.get(), isMbox ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
    GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message) {
        return nullptr;
    }
    // The local pointer lets go of the message on return, so the source depends on the references
    // its constructor takes.
    return new Trivaro::Internal::GMimePartSource(message.get());
}
