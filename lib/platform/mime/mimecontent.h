#pragma once

#include "trivaro_export.h"

#include "platform/mime/mimecontenttype.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

namespace Trivaro {

class MimeContentPrivate;
class MimeMessage;

/// One part of a MIME message: its headers and either sub-contents (multipart),
/// an attached message (message/rfc822) or a body.
/// Contents belong to the message they were parsed from and live as long as it does.
class TRIVARO_EXPORT MimeContent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString mimeType READ mimeType CONSTANT)
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
    Q_PROPERTY(QByteArray contentId READ contentId CONSTANT)
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(QString decodedText READ decodedText CONSTANT)
public:
    /// Decoded bodies larger than this are refused.
    static constexpr int MaximumDecodedSize = 10'000'000;

    ~MimeContent() override;

    /// The enclosing content; for an attached message the part that holds it, null at the top.
    MimeContent *parentContent() const;
    /// The parts of a multipart content, in order; empty for every other content.
    QVector<MimeContent *> contents() const;
    /// The message that a message/rfc822 part holds, or null.
    MimeMessage *attachedMessage() const;

    /// Whether this content itself has a header of that name (compared without regard to case).
    bool hasHeader(const QString &name) const;
    /// The decoded text of the first header of that name in this content; null when absent.
    Q_INVOKABLE QString header(const QString &name) const;
    /// As header(), looked up in this content and then in each enclosing content, nearest first.
    Q_INVOKABLE QString findHeader(const QString &name) const;

    /// Null when the content has no Content-Type header of its own.
    MimeContentType contentType() const;
    bool hasContentType() const;
    /// contentType().mimeType(): empty without a Content-Type header.
    QString mimeType() const;
    /// The Content-Type "name" parameter, or else the Content-Disposition "filename".
    QString fileName() const;
    /// The Content-ID without angle brackets; null when absent.
    QByteArray contentId() const;
    /// The "Date" header of this content; invalid when absent or unreadable.
    QDateTime date() const;

    /// The body with its transfer encoding removed; empty for multipart contents and attached messages.
    QByteArray decodedContent() const;
    /// The decoded body converted from its charset, untrimmed.
    QString decodedText() const;

protected:
    TRIVARO_NO_EXPORT MimeContent(std::unique_ptr<MimeContentPrivate> &&dd, QObject *parent);

private:
    friend class MimeContentPrivate;
    std::unique_ptr<MimeContentPrivate> d;
};

}
