#pragma once

#include "trivaro_export.h"

#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

namespace Trivaro {

class MimeContentTypePrivate;

/// The value of a Content-Type header: media type, subtype (both lower case) and parameters.
/// A null content type stands for a part that has no Content-Type header.
class TRIVARO_EXPORT MimeContentType
{
    Q_GADGET
    Q_PROPERTY(bool isNull READ isNull)
    Q_PROPERTY(QString mimeType READ mimeType)
    Q_PROPERTY(QString mediaType READ mediaType)
    Q_PROPERTY(QString subType READ subType)
public:
    MimeContentType();
    MimeContentType(const MimeContentType &other);
    MimeContentType(MimeContentType &&other) noexcept;
    ~MimeContentType();
    MimeContentType &operator=(const MimeContentType &other);
    MimeContentType &operator=(MimeContentType &&other) noexcept;

    bool isNull() const;
    /// "type/subtype", or an empty string for a null content type.
    QString mimeType() const;
    QString mediaType() const;
    QString subType() const;
    /// The decoded value of the parameter @p name (compared without regard to case); null when absent.
    Q_INVOKABLE QString parameter(const QString &name) const;

    bool isMultipart() const;
    /// Any "text/" type.
    bool isText() const;
    bool isPlainText() const;
    bool isHtmlText() const;

private:
    friend class MimeContentPrivate;
    TRIVARO_NO_EXPORT explicit MimeContentType(MimeContentTypePrivate *dd);
    QSharedDataPointer<MimeContentTypePrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::MimeContentType)
