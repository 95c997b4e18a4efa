#pragma once

#include "gmimesupport_p.h"
#include "mimecontent.h"

namespace Trivaro {

/// The contents that one parsed message may still hold, attached messages and their parts
/// included: hostile input holds hundreds of thousands of tiny parts.
class MimePartBudget
{
public:
    explicit MimePartBudget(int count) : m_remaining(count) { }
    /// Takes one content from the budget; false, with one warning, once it is spent.
    bool take();

private:
    int m_remaining;
    bool m_warned = false;
};

class MimeContentPrivate
{
public:
    /// A part of a message; @p headerObject and @p bodyObject are the same GMime object.
    static MimeContent *createPart(GMimeObject *part, MimeContent *parent, int messageDepth, MimePartBudget &budget);
    /// A message; its headers live in @p message, its Content-* headers and body in the message's part.
    static MimeMessage *createMessage(GMimeMessage *message, MimeContent *parent, QObject *owner, int messageDepth,
        MimePartBudget &budget);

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
    void createChildren(MimeContent *self, int messageDepth, MimePartBudget &budget);
};

}
