#pragma once

#include "trivaro_export.h"

#include <QJsonArray>
#include <QJsonValue>

namespace Trivaro {

class PListReader;

/// The object graph of a keyed archive as JSON: archived dictionaries become objects, arrays
/// arrays, integers numbers and strings strings; anything else, and references that lead
/// nowhere, in a cycle or too deep, become null. Null for a property list that is no keyed
/// archive.
TRIVARO_AUTOTEST_EXPORT QJsonValue unarchiveKeyedArchive(const PListReader &reader);

/// Appends to @p result the objects in @p value that have a "@type", outermost first in
/// document order; the members of a typed object are not searched.
TRIVARO_AUTOTEST_EXPORT void collectTypedObjects(const QJsonValue &value, QJsonArray &result);

}
