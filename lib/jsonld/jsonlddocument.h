#pragma once

#include "trivaro_export.h"

#include <QVariant>
#include <QVector>

class QJsonArray;
class QJsonObject;
class QJsonValue;
struct QMetaObject;

namespace Trivaro {

/// Conversion between the value classes and schema.org JSON-LD, and reflective access to the
/// properties of values held in variants. Works on any Qt gadget through its meta-object.
namespace JsonLdDocument {

/// Reads every object of @p array (non-objects count as empty objects); unknown types yield nothing.
TRIVARO_EXPORT QVector<QVariant> fromJson(const QJsonArray &array);
/// Reads one top-level object after import normalisation, which may turn it into several values.
TRIVARO_EXPORT QVector<QVariant> fromJson(const QJsonObject &obj);
/// The first value @p obj normalises into; a null variant when there is none.
TRIVARO_EXPORT QVariant fromJsonSingular(const QJsonObject &obj);

/// One value as JSON; JSON null for a value with nothing present or a type that cannot be written.
TRIVARO_EXPORT QJsonValue toJsonValue(const QVariant &value);
/// One value as a top-level object with "@context"; an empty object when it has nothing to write.
TRIVARO_EXPORT QJsonObject toJson(const QVariant &value);
/// The values that write as objects, each with "@context"; the others are dropped.
TRIVARO_EXPORT QJsonArray toJson(const QVector<QVariant> &values);

/// Makes the reader create values of the gadget type @p metaTypeId for the JSON-LD type
/// @p typeName, which must have static storage. A name registered before is kept and a warning
/// logged. Not synchronised: register before the reader is used from several threads.
TRIVARO_EXPORT void registerType(const char *typeName, const QMetaObject *metaObject, int metaTypeId);

/// The property @p name of the gadget in @p obj; a null variant when there is no such property.
TRIVARO_EXPORT QVariant readProperty(const QVariant &obj, const char *name);
/// Sets the property @p name of the gadget in @p obj, converting @p value to the property's
/// type where the meta-type system can; a null @p value resets it to its type's default.
TRIVARO_EXPORT void writeProperty(QVariant &obj, const char *name, const QVariant &value);
/// writeProperty() on the gadget at @p obj described by @p metaObject.
TRIVARO_EXPORT void writePropertyImpl(const QMetaObject *metaObject, void *obj, const char *name, const QVariant &value);
/// Resets the property @p name of the gadget in @p obj to its type's default.
TRIVARO_EXPORT void removeProperty(QVariant &obj, const char *name);
/// @p lhs with every present property of @p rhs laid over it, nested values merged recursively.
/// Values of different types give a null variant and a warning.
TRIVARO_EXPORT QVariant apply(const QVariant &lhs, const QVariant &rhs);

}
}
