#include "mimemessage.h"
#include "mimecontent_p.h"

namespace Trivaro {

using namespace GMimeSupport;

MimeMessage::MimeMessage(std::unique_ptr<MimeContentPrivate> &&dd, QObject *parent)
    : MimeContent(std::move(dd), parent)
{ }

MimeMessage::~MimeMessage() = default;

static bool hasHeaderBlockAndBody(const QByteArray &data, int headerStart)
{
    if (headerStart >= data.size() || data.at(headerStart) == '\n') {
        return false;
    }
    const int separator = data.indexOf("\n\n", headerStart);
    return separator >= 0 && separator + 2 < data.size();
}

MimeMessage *MimeMessage::fromData(const QByteArray &data, QObject *parent)
{
    QByteArray normalized = data;
    normalized.replace("\r\n", "\n");

    const bool isMbox = normalized.startsWith("From ");
    int headerStart = 0;
    if (isMbox) {
        headerStart = normalized.indexOf('\n');
        if (headerStart < 0) {
            return nullptr;
        }
        ++headerStart;
    }
    if (!hasHeaderBlockAndBody(normalized, headerStart)) {
        return nullptr;
    }

    ensureInitialized();
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(normalized.constData(), size_t(normalized.size())));
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), isMbox ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
    GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message) {
        return nullptr;
    }
    return MimeContentPrivate::createMessage(message.get(), nullptr, parent, 0);
}

}
