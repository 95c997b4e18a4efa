/*
 * Implements a value type over shared data: copies refer to one MimeContentTypePrivate, kept alive
 * by its reference count. Having no private object is the null state, which the accessors check
 * before reading and answer with a null string or false.
 */
#include "mimecontenttype_p.h"

namespace Trivaro {

MimeContentType::MimeContentType() = default;
MimeContentType::MimeContentType(MimeContentTypePrivate *dd)
    : d(dd)
{ }
MimeContentType::MimeContentType(const MimeContentType &other) = default;
MimeContentType::MimeContentType(MimeContentType &&other) noexcept = default;
MimeContentType::~MimeContentType() = default;
MimeContentType &MimeContentType::operator=(const MimeContentType &other) = default;
MimeContentType &MimeContentType::operator=(MimeContentType &&other) noexcept = default;

bool MimeContentType::isNull() const
{
    return !d;
}

QString MimeContentType::mimeType() const
{
    // Without the check a null type would give "/" rather than an empty string.
    return d ? d->mediaType + QLatin1Char('/') + d->subType : QString();
}

QString MimeContentType::mediaType() const
{
    return d ? d->mediaType : QString();
}

QString MimeContentType::subType() const
{
    return d ? d->subType : QString();
}

QString MimeContentType::parameter(const QString &name) const
{
    if (!d) {
        return {};
    }
    // With duplicate names the first parameter wins.
    for (const auto &parameter : d->parameters) {
        if (parameter.name.compare(name, Qt::CaseInsensitive) == 0) {
            return parameter.value;
        }
    }
    return {};
}

bool MimeContentType::isMultipart() const
{
    // Compares case-sensitively, relying on the media type being stored in lower case.
    return d && d->mediaType == QLatin1String("multipart");
}

bool MimeContentType::isText() const
{
    return d && d->mediaType == QLatin1String("text");
}

bool MimeContentType::isPlainText() const
{
    // isText() is true only when d is set, so d can be dereferenced after it.
    return isText() && d->subType == QLatin1String("plain");
}

bool MimeContentType::isHtmlText() const
{
    return isText() && d->subType == QLatin1String("html");
}

}
