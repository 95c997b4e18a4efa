#pragma once

#include "trivaro_export.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

#include <vector>

class QJsonArray;

namespace Trivaro {

/// Rewrites JSON-LD found in documents (the whole schema.org vocabulary, older property names,
/// arrays where one value is meant, URL properties instead of actions) onto the library's types.
namespace JsonLdPreprocessor {

/// Normalises one top-level object; may split it into several (type lists, "@graph",
/// several "reservationFor" elements).
TRIVARO_AUTOTEST_EXPORT QJsonArray normalize(const QJsonObject &obj);

/// One object that normalising gives.
struct NormalizedObject {
    QJsonObject object;
    /// The keys of the object's top level in the order of its entries, where normalising read
    /// them and then left the object as it was; empty otherwise. Saves reading them again.
    QVector<QString> keys;
};
/// As normalize(), appending to @p result.
TRIVARO_AUTOTEST_EXPORT void normalizeInto(const QJsonObject &obj, std::vector<NormalizedObject> &result);

/// Replaces a non-empty array under @p key by its first element.
TRIVARO_AUTOTEST_EXPORT void unwrapSingleElementArray(QJsonObject &obj, const char *key);
/// Turns the URL under @p key into a "potentialAction" entry of type @p actionType,
/// unless an action of that type is already there.
TRIVARO_AUTOTEST_EXPORT void urlPropertyToAction(QJsonObject &obj, const char *key, const char *actionType, bool removeSource);

}
}
