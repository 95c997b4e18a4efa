// Binary property lists: every object through the reader and its array and dictionary views,
// the keyed-archive conversion with the search for typed objects, then the property-list
// processor through the extraction engine.
#include "fuzzsetup.h"

#include "engine/extractorengine.h"
#include "plist/keyedarchive_p.h"
#include "plist/plistarray_p.h"
#include "plist/plistdict_p.h"
#include "plist/plistreader_p.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdint>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    Fuzz::useFuzzScripts();
    return 0;
}

// The elements of a view are objects of their own, read in turn; a few per view exercise the
// reference reads without making the run quadratic in the input size.
constexpr int ElementsPerView = 64;

static void touch(const QVariant &object)
{
    if (object.userType() == qMetaTypeId<PListArray>()) {
        const auto array = object.value<PListArray>();
        for (int i = 0; i < std::min(array.size(), ElementsPerView); ++i) {
            (void)array.objectType(i);
            (void)array.value(i).toString();
        }
    } else if (object.userType() == qMetaTypeId<PListDict>()) {
        const auto dict = object.value<PListDict>();
        for (int i = 0; i < std::min(dict.size(), ElementsPerView); ++i) {
            (void)dict.value(dict.key(i).toString());
            (void)dict.value(i);
        }
    } else {
        (void)object.toString();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const PListReader reader(input);
    // The format check bounds the count by the size of the offset table.
    for (quint64 i = 0; i < reader.objectCount(); ++i) {
        (void)reader.objectType(i);
        touch(reader.object(i));
    }

    const QJsonValue archive = unarchiveKeyedArchive(reader);
    QJsonArray typedObjects;
    collectTypedObjects(archive, typedObjects);
    (void)QJsonDocument(typedObjects).toJson(QJsonDocument::Compact);

    ExtractorEngine engine;
    engine.setData(input, {}, u"application/x-plist");
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
