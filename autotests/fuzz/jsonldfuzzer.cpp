// JSON-LD: the import filter, the reader, the validator, the writer, and apply() of
// neighbouring results onto each other. What the writer writes must read back the same.
#include "fuzzsetup.h"

#include "jsonld/jsonlddocument.h"
#include "jsonld/jsonldpreprocessor_p.h"
#include "util/extractorvalidator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <cstdlib>

using namespace Trivaro;

static QJsonValue withoutNullElements(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const auto &element : value.toArray()) {
            if (!element.isNull()) {
                array.push_back(withoutNullElements(element));
            }
        }
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject original = value.toObject();
        for (auto it = original.begin(); it != original.end(); ++it) {
            const QJsonValue member = withoutNullElements(*it);
            if (!member.isNull() && (!member.isArray() || !member.toArray().isEmpty())) {
                object.insert(it.key(), member);
            }
        }
        // Like the writer: nothing but "@type" is nothing.
        return object.size() < 2 ? QJsonValue() : QJsonValue(object);
    }
    return value;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(Fuzz::bytes(data, size));
    QVector<QVariant> values;
    if (document.isArray()) {
        values = JsonLdDocument::fromJson(document.array());
    } else if (document.isObject()) {
        const QJsonObject object = document.object();
        (void)JsonLdPreprocessor::normalize(object);
        (void)JsonLdDocument::fromJsonSingular(object);
        values = JsonLdDocument::fromJson(object);
    } else {
        return 0;
    }

    ExtractorValidator validator;
    ExtractorValidator lenient;
    lenient.setAcceptOnlyCompleteElements(false);
    for (const auto &value : values) {
        (void)validator.isValidElement(value);
        (void)lenient.isValidElement(value);
        (void)JsonLdDocument::toJson(value);
    }
    for (int i = 1; i < values.size(); ++i) {
        (void)JsonLdDocument::toJson(JsonLdDocument::apply(values[i - 1], values[i]));
    }
    // What is written reads back as the same values: written again, they give the same JSON,
    // but for the JSON null that stands in a list for an element with nothing to write, which
    // the reader skips; a list of nothing but such elements, and then an object of nothing but
    // such lists, are not written the second time.
    const QJsonArray written = JsonLdDocument::toJson(values);
    if (JsonLdDocument::toJson(JsonLdDocument::fromJson(written)) != withoutNullElements(written).toArray()) {
        std::abort();
    }
    (void)QJsonDocument(written).toJson(QJsonDocument::Compact);
    return 0;
}
