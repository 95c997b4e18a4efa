#pragma once

#include "trivaro_export.h"

#include "platform/mime/mimecontent.h"

class QByteArray;

namespace Trivaro {

/// An e-mail message: the top of a content tree, or a message attached to a part of another one.
class TRIVARO_EXPORT MimeMessage : public MimeContent
{
    Q_OBJECT
public:
    /// Attached messages nested deeper than this are not opened.
    static constexpr int MaximumNestingDepth = 32;
    /// Parts beyond this many in one message, those of attached messages included, are skipped.
    static constexpr int MaximumPartCount = 1000;

    ~MimeMessage() override;

    /// Parses a message from raw bytes (CRLF or LF line ends, optionally after an mbox "From " line).
    /// Null when the data has no header block or no body. The caller owns the result.
    static MimeMessage *fromData(const QByteArray &data, QObject *parent = nullptr);

private:
    friend class MimeContentPrivate;
    TRIVARO_NO_EXPORT MimeMessage(std::unique_ptr<MimeContentPrivate> &&dd, QObject *parent);
};

}
