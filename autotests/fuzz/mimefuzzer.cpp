// E-mails: our MIME layer over every part, header and body, then the e-mail processor
// with everything below it through the extraction engine.
#include "fuzzsetup.h"

#include "engine/extractorengine.h"
#include "platform/mime/mimecontent.h"
#include "platform/mime/mimemessage.h"

#include <QJsonDocument>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    // Creates the application object the script engine needs and aborts the process if a script
    // definition fails to load, so it runs here, ahead of the first input.
    Fuzz::useFuzzScripts();
    return 0;
}

static void touchContentType(const MimeContentType &type)
{
    (void)type.mimeType();
    (void)type.parameter(QStringLiteral("charset"));
    (void)type.parameter(QStringLiteral("name"));
    (void)type.parameter(QStringLiteral("type"));
    (void)type.isMultipart();
    (void)type.isPlainText();
    (void)type.isHtmlText();
}

// Depth-first over an explicit stack, so deep nesting grows the vector and not the call stack. The
// pointers are borrowed: nothing is deleted here, and the caller keeps the tree alive.
static void walk(MimeContent *top)
{
    std::vector<MimeContent *> pending { top };
    while (!pending.empty()) {
        MimeContent *content = pending.back();
        pending.pop_back();
        const auto parts = content->contents();
        // The last name is one that inputs rarely carry, which exercises the lookup of an absent
        // header.
        for (const char *name : { "Subject", "From", "To", "Content-Transfer-Encoding", "X-Missing" }) {
            (void)content->hasHeader(QLatin1String(name));
            (void)content->header(QLatin1String(name));
            // Looked up from the leaves, like the filters on the nodes that the parts become.
            if (parts.isEmpty()) {
                (void)content->findHeader(QLatin1String(name));
            }
        }
        touchContentType(content->contentType());
        (void)content->fileName();
        (void)content->contentId();
        (void)content->date();
        (void)content->decodedContent();
        (void)content->decodedText();
        // An attached message joins the stack like a part, so its own headers and parts get the
        // same reads.
        if (MimeMessage *message = content->attachedMessage()) {
            pending.push_back(message);
        }
        // Taken from the back: of parts A and B, B is visited first.
        pending.insert(pending.end(), parts.begin(), parts.end());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    // Null skips the walk only; the engine below still gets the raw bytes.
    std::unique_ptr<MimeMessage> message(MimeMessage::fromData(input));
    if (message) {
        walk(message.get());
    }

    ExtractorEngine engine;
    engine.setData(input, {}, u"message/rfc822");
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
