#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

namespace Trivaro::Internal {

/// What the MIME classes read of one parsed part. The MIME parser and the dozen libraries it
/// pulls in live in a module (trivaro-mime) loaded on the first message, so that programs and
/// documents without e-mail do not map them at start; this is the module's side of the line.
class MimePartSource
{
public:
    struct ContentType
    {
        QString mediaType;
        QString subType;
        QVector<QPair<QString, QString>> parameters;
    };

    virtual ~MimePartSource() = default;

    /// Whether the part has a header of that name; for a message, the message's headers and
    /// then those of its body part, which holds the Content-* headers.
    virtual bool hasHeader(const char *name) const = 0;
    /// The decoded value of the first such header; null when absent, empty when it has none.
    virtual QString headerValue(const char *name) const = 0;
    /// Whether the body part has a Content-Type header of its own (the parser assumes a default).
    virtual bool hasContentType() const = 0;
    /// The Content-Type as declared, types in lower case; none when the parser has none.
    virtual std::optional<ContentType> contentType() const = 0;
    /// The body's charset, also the parser's default when none is declared; null when unknown.
    virtual QString charset() const = 0;
    /// The Content-Disposition "filename" parameter; null when absent.
    virtual QString dispositionFileName() const = 0;
    /// The Content-ID without angle brackets; null when absent.
    virtual QByteArray contentId() const = 0;
    /// The "Date" header with its UTC offset; invalid when absent or unreadable.
    virtual QDateTime date() const = 0;
    /// The body with its transfer encoding removed; false, with @p content empty, when the body
    /// is larger than @p maximumSize decoded. Empty for multiparts and attached messages.
    virtual bool decodedContent(qint64 maximumSize, QByteArray &content) const = 0;

    /// The parts of a multipart, each null when the parser holds none there; empty otherwise.
    virtual int partCount() const = 0;
    virtual std::unique_ptr<MimePartSource> part(int index) const = 0;
    /// The message a message/rfc822 part holds; null for every other part.
    virtual std::unique_ptr<MimePartSource> attachedMessage() const = 0;
};

/// The module's entry point: parses a message (LF line ends, in mbox format when @p isMbox);
/// the caller owns the result, null when the parser finds no message.
using MimeMessageParser = MimePartSource *(*)(const QByteArray &data, bool isMbox);

}

/// The name under which the module exports its MimeMessageParser.
#define TRIVARO_MIME_PARSER_ENTRY "trivaroParseMimeMessage"
