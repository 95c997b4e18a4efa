#pragma once

#include "mimecontent.h"
#include "mimepartsource_p.h"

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
    /// A part of a message.
    static MimeContent *createPart(std::unique_ptr<Internal::MimePartSource> &&part, MimeContent *parent, int messageDepth,
        MimePartBudget &budget);
    /// A message, owned by @p owner.
    static MimeMessage *createMessage(std::unique_ptr<Internal::MimePartSource> &&message, MimeContent *parent,
        QObject *owner, int messageDepth, MimePartBudget &budget);

    /// Null when the content has no Content-Type header of its own.
    MimeContentType contentType() const;

    std::unique_ptr<Internal::MimePartSource> source;
    MimeContent *parentContent = nullptr;
    QVector<MimeContent *> contents;
    MimeMessage *attachedMessage = nullptr;

private:
    void createChildren(MimeContent *self, int messageDepth, MimePartBudget &budget);
};

}
