#pragma once

#include "gmimesupport_p.h"
#include "mimecontent.h"

namespace Trivaro {

class MimeContentPrivate
{
public:
    /// A part of a message; @p headerObject and @p bodyObject are the same GMime object.
    static MimeContent *createPart(GMimeObject *part, MimeContent *parent, int messageDepth);
    /// A message; its headers live in @p message, its Content-* headers and body in the message's part.
    static MimeMessage *createMessage(GMimeMessage *message, MimeContent *parent, QObject *owner, int messageDepth);

    GMimeHeader *findHeader(const char *name) const;
    bool hasContentType() const;
    QString headerValue(const char *name) const;
    MimeContentType contentType() const;
    QByteArray decodedContent() const;

    // A message object for messages, else the part itself.
    GMimeSupport::GObjectPtr<GMimeObject> headerObject;
    // The part that holds the body and the Content-* headers; null for a message without one.
    GMimeSupport::GObjectPtr<GMimeObject> bodyObject;
    MimeContent *parentContent = nullptr;
    QVector<MimeContent *> contents;
    MimeMessage *attachedMessage = nullptr;

private:
    void createChildren(MimeContent *self, int messageDepth);
};

}
