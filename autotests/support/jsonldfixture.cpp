/*
 * Converts the text to UTF-8, parses it with jsonObject() and has JsonLdDocument read the object
 * as a single value.
 */
#include "jsonldfixture.h"

#include "jsonfixture.h"

#include "jsonld/jsonlddocument.h"

namespace Trivaro::Test {

QVariant jsonLdValue(const QString &text)
{
    const QByteArray data = text.toUtf8();
    const QVariant value = JsonLdDocument::fromJsonSingular(jsonObject(data.constData()));
    if (!value.isValid()) {
        qFatal("JSON-LD fixture reads as nothing: %s", data.constData());
    }
    return value;
}

}
