#pragma once

#include "trivaro_export.h"

#include <QStringView>
#include <QVariant>

class QJsonObject;
struct QMetaObject;

namespace Trivaro {

namespace Internal {

/// One JSON-LD type the reader can create. The name is not owned.
struct JsonLdTypeEntry
{
    const char *name;
    const QMetaObject *metaObject;
    int metaTypeId;
};

/// The registered type named @p typeName, or null.
TRIVARO_AUTOTEST_EXPORT const JsonLdTypeEntry *findJsonLdType(QStringView typeName);

/// The meta-object of a gadget type; null for every other type (QObject pointers and
/// enumerations have meta-objects too, but their data is no gadget).
const QMetaObject *gadgetMetaObject(int userType);

/// The class name of @p metaObject without its namespace: the "@type" a value of the class is
/// written with where its "className" property names none.
QString bareClassName(const QMetaObject *metaObject);
/// True for our own classes, whose enumeration values are written as schema.org terms; foreign
/// gadgets keep their bare keys.
bool isOwnClass(const QMetaObject *metaObject);

}

namespace JsonLdDocument {

/// A value of the type named by the object's "@type".
TRIVARO_AUTOTEST_EXPORT QVariant valueFromJsonObject(const QJsonObject &obj);
/// A value of the registered type @p typeName filled from @p obj, a date-time for
/// "QDateTime", otherwise a null variant.
TRIVARO_AUTOTEST_EXPORT QVariant valueForTypeName(const QJsonObject &obj, QStringView typeName);
/// Writes the keys of @p obj into the properties of the gadget at @p value.
TRIVARO_AUTOTEST_EXPORT void populateFromJson(const QMetaObject *metaObject, void *value, const QJsonObject &obj);
/// True when every key but "@type" holds an object for which this holds again: such an object
/// names a type and carries no data.
TRIVARO_AUTOTEST_EXPORT bool hasOnlyTypeKeys(const QJsonObject &obj);

}
}
