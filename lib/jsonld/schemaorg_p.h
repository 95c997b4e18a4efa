#pragma once

#include "util/latin1literal_p.h"

#include <QString>
#include <QStringView>

namespace Trivaro::SchemaOrg {

/// Prefix of type names and enumeration values, in the plain-http form that the writer adds and
/// that stored files and peers read.
constexpr QLatin1String Prefix = latin1Literal("http://schema.org/");
/// The same prefix in the secure-scheme form, which schema.org's own documentation writes. Read
/// like Prefix, never written.
constexpr QLatin1String SecurePrefix = latin1Literal("https://schema.org/");
/// The "@context" value written on top-level objects.
constexpr QLatin1String Context = latin1Literal("http://schema.org");

/// The length of the schema.org prefix, in either form, that @p text begins with; 0 for none.
/// Case-sensitive, as the vocabulary's addresses are.
inline int prefixLength(QStringView text)
{
    if (text.startsWith(Prefix)) {
        return Prefix.size();
    }
    if (text.startsWith(SecurePrefix)) {
        return SecurePrefix.size();
    }
    return 0;
}

/// @p text without a leading schema.org prefix in either form.
inline QString withoutPrefix(QString text)
{
    text.remove(0, prefixLength(text));
    return text;
}

/// True when @p text is the schema.org URL of the term @p name, in either form.
inline bool isTerm(QStringView text, QLatin1String name)
{
    const int length = prefixLength(text);
    return length > 0 && text.mid(length) == name;
}

}
