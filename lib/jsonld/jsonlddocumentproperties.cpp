#include "jsonlddocument.h"
#include "jsonlddocument_p.h"

#include "datatypes/dynamicclass_p.h"
#include "jsonld.h"
#include "util/logging_p.h"

#include <QMetaProperty>

namespace Trivaro {

QVariant JsonLdDocument::readProperty(const QVariant &obj, const char *name)
{
    const QMetaObject *metaObject = Internal::gadgetMetaObject(obj.userType());
    if (!metaObject) {
        return {};
    }
    const int index = metaObject->indexOfProperty(name);
    if (index < 0) {
        return {};
    }
    return metaObject->property(index).readOnGadget(obj.constData());
}

void JsonLdDocument::writeProperty(QVariant &obj, const char *name, const QVariant &value)
{
    const QMetaObject *metaObject = Internal::gadgetMetaObject(obj.userType());
    if (!metaObject) {
        return;
    }
    // data() detaches the variant's copy of the handle; the setter then detaches the value's data.
    writePropertyImpl(metaObject, obj.data(), name, value);
}

void JsonLdDocument::writePropertyImpl(const QMetaObject *metaObject, void *obj, const char *name, const QVariant &value)
{
    const int index = metaObject->indexOfProperty(name);
    if (index < 0) {
        return;
    }
    const QMetaProperty property = metaObject->property(index);
    // The meta-object refuses to write an invalid variant into an enumeration; its default is 0.
    if (!value.isValid() && property.isEnumType()) {
        property.writeOnGadget(obj, 0);
        return;
    }
    property.writeOnGadget(obj, value);
}

void JsonLdDocument::removeProperty(QVariant &obj, const char *name)
{
    writeProperty(obj, name, QVariant());
}

// The right value's property, merged with the left one's where it holds a value class; absent
// where the right value has nothing.
static QVariant mergedProperty(const QMetaProperty &property, const void *lhs, const void *rhs)
{
    QVariant value = property.readOnGadget(rhs);
    if (Internal::gadgetMetaObject(value.userType())) {
        value = JsonLdDocument::apply(property.readOnGadget(lhs), value);
    }
    return value;
}

// The most derived class that both classes are or derive from.
static const QMetaObject *commonClass(const QMetaObject *lhs, const QMetaObject *rhs)
{
    for (const QMetaObject *candidate = lhs; candidate; candidate = candidate->superClass()) {
        if (rhs->inherits(candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

QVariant JsonLdDocument::apply(const QVariant &lhs, const QVariant &rhs)
{
    if (!rhs.isValid()) {
        return lhs;
    }
    if (!lhs.isValid()) {
        return rhs;
    }
    if (lhs.userType() != rhs.userType()) {
        qCWarning(generalLogCategory) << "type mismatch during merging:" << lhs << rhs;
        return {};
    }

    const QMetaObject *metaObject = Internal::gadgetMetaObject(rhs.userType());
    if (!metaObject) {
        return JsonLd::valueIsNull(rhs) ? lhs : rhs;
    }

    // Base-class handles may hold derived data (an Airport as a pick-up location): the two sides
    // merge along the class they share, and the result keeps the data of the more derived one.
    const QMetaObject *leftClass = Internal::dynamicMetaObject(metaObject, lhs.constData());
    const QMetaObject *rightClass = Internal::dynamicMetaObject(metaObject, rhs.constData());
    const QMetaObject *sharedClass = commonClass(leftClass, rightClass);
    if (!sharedClass) {
        sharedClass = metaObject;
    }
    const bool rightIsDerived = sharedClass == leftClass && rightClass != leftClass;

    QVariant result = rightIsDerived ? rhs : lhs;
    for (int i = 0; i < sharedClass->propertyCount(); ++i) {
        const QMetaProperty property = sharedClass->property(i);
        if (!property.isStored()) {
            continue;
        }
        QVariant value = mergedProperty(property, lhs.constData(), rhs.constData());
        // Starting from the right value, what it lacks comes from the left one.
        if (rightIsDerived && JsonLd::valueIsNull(value)) {
            value = property.readOnGadget(lhs.constData());
        }
        if (!JsonLd::valueIsNull(value)) {
            property.writeOnGadget(result.data(), value);
        }
    }
    return result;
}

}
