// The post-processor: JSON-LD arrays read into value objects, normalised, merged, folded and
// sorted by ExtractorPostprocessor, then validated and written, so that merging and sorting meet
// hostile values. Arrays separated by a record separator (0x1E) are processed one after the
// other into one collection, as the documents of one trip are. Asking for the result a second
// time must give the same elements.
#include "fuzzsetup.h"

#include "jsonld/jsonlddocument.h"
#include "post/extractorpostprocessor.h"
#include "util/extractorvalidator.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ExtractorPostprocessor postprocessor;
    postprocessor.setContextDate(QDateTime({2024, 3, 1}, {12, 0}));
    for (const auto &part : Fuzz::bytes(data, size).split('\x1e')) {
        const QJsonDocument document = QJsonDocument::fromJson(part);
        if (document.isArray()) {
            postprocessor.process(JsonLdDocument::fromJson(document.array()));
        } else if (document.isObject()) {
            postprocessor.process(JsonLdDocument::fromJson(document.object()));
        }
    }

    const QVector<QVariant> result = postprocessor.result();
    const QJsonArray written = JsonLdDocument::toJson(result);
    if (JsonLdDocument::toJson(postprocessor.result()) != written) {
        std::abort();
    }
    ExtractorValidator validator;
    ExtractorValidator lenient;
    lenient.setAcceptOnlyCompleteElements(false);
    for (const auto &element : result) {
        (void)validator.isValidElement(element);
        (void)lenient.isValidElement(element);
    }
    (void)QJsonDocument(written).toJson(QJsonDocument::Compact);
    return 0;
}
