#include "jsonlddocument.h"
#include "jsonlddocument_p.h"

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

    QVariant result = lhs;
    for (int i = 0; i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        if (!property.isStored()) {
            continue;
        }
        QVariant value = property.readOnGadget(rhs.constData());
        if (Internal::gadgetMetaObject(value.userType())) {
            value = apply(property.readOnGadget(result.constData()), value);
        }
        if (!JsonLd::valueIsNull(value)) {
            property.writeOnGadget(result.data(), value);
        }
    }
    return result;
}

}
