/*
 * Writes value objects as JSON-LD by walking their Qt properties. The public functions first ask
 * JsonLdTextWriter and, when it returns nothing, fall back to building the JSON insert by insert.
 * There toJsonValueByInserts and gadgetToJson call each other down the tree, and a null result
 * means no data, which makes the enclosing object leave the property out. "@context" is added only
 * to top-level objects, after the walk.
 */
#include "jsonlddocument.h"
#include "jsonlddocument_p.h"

#include "datatypes/dynamicclass_p.h"
#include "jsonld.h"
#include "jsonldtextwriter_p.h"
#include "schemaorg_p.h"
#include "util/logging_p.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTimeZone>
#include <QUrl>

namespace Trivaro {

QString Internal::bareClassName(const QMetaObject *metaObject)
{
    const QByteArray qualifiedName(metaObject->className());
    // Cut at the first separator: "Trivaro::Flight" gives "Flight", and a name without one is kept
    // whole.
    const int separator = qualifiedName.indexOf("::");
    return QString::fromUtf8(separator < 0 ? qualifiedName : qualifiedName.mid(separator + 2));
}

bool Internal::isOwnClass(const QMetaObject *metaObject)
{
    return qstrncmp(metaObject->className(), "Trivaro::", 9) == 0;
}

static QString typeNameOf(const QMetaObject *metaObject, const void *gadget)
{
    // A class can name its type itself through a "className" property; when that is missing or
    // empty, the C++ class name is used.
    const int classNameIndex = metaObject->indexOfProperty("className");
    if (classNameIndex >= 0) {
        const QString className = metaObject->property(classNameIndex).readOnGadget(gadget).toString();
        if (!className.isEmpty()) {
            return className;
        }
    }
    return Internal::bareClassName(metaObject);
}

static QJsonValue enumerationToJson(const QMetaObject *metaObject, const QMetaProperty &property, const void *gadget)
{
    const int value = property.readOnGadget(gadget).toInt();
    const QString key = QString::fromUtf8(property.enumerator().valueToKey(value));
    // Enumeration keys of the project's own classes get the schema.org prefix, those of other
    // classes stay bare.
    if (Internal::isOwnClass(metaObject)) {
        return QString(SchemaOrg::Prefix + key);
    }
    return key;
}

static QJsonValue gadgetToJson(const QMetaObject *staticMetaObject, const void *gadget)
{
    // A base-class handle over derived data (an Airport as a rental car's pick-up location) is
    // written as what it holds, with its own type and properties.
    const QMetaObject *metaObject = Internal::dynamicMetaObject(staticMetaObject, gadget);
    QJsonObject obj;
    obj.insert(QStringLiteral("@type"), typeNameOf(metaObject, gadget));
    for (int i = 0; i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        if (!property.isStored()) {
            continue;
        }
        const QLatin1String name(property.name());
        if (property.isEnumType()) {
            obj.insert(name, enumerationToJson(metaObject, property, gadget));
            continue;
        }
        const QVariant value = property.readOnGadget(gadget);
        // Catches a property that is not declared as an enumeration but whose value turns out to
        // be one; it is written by name, without the prefix.
        if (QMetaType::typeFlags(value.userType()) & QMetaType::IsEnumeration) {
            obj.insert(name, value.toString());
            continue;
        }
        if (JsonLd::valueIsNull(value)) {
            continue;
        }
        const QJsonValue json = Internal::toJsonValueByInserts(value);
        // A nested object can be present and still hold nothing but its type; it comes back as
        // null and is dropped here, level by level up the tree.
        if (!json.isNull() && !json.isUndefined()) {
            obj.insert(name, json);
        }
    }
    // Nothing but "@type": the value holds no data and vanishes from its parent.
    if (obj.size() < 2) {
        return QJsonValue();
    }
    return obj;
}

static QJsonValue dateTimeToJson(const QDateTime &dateTime)
{
    // An ISO string carries an offset at most, so the zone's id is written beside it. Other
    // date-times fit into the plain string.
    if (dateTime.timeSpec() == Qt::TimeZone) {
        return QJsonObject {
            { QStringLiteral("@type"), QStringLiteral("QDateTime") },
            { QStringLiteral("@value"), dateTime.toString(Qt::ISODate) },
            { QStringLiteral("timezone"), QString::fromUtf8(dateTime.timeZone().id()) },
        };
    }
    return dateTime.toString(Qt::ISODate);
}

QJsonValue Internal::toJsonValueByInserts(const QVariant &value)
{
    if (const QMetaObject *metaObject = Internal::gadgetMetaObject(value.userType())) {
        return gadgetToJson(metaObject, value.constData());
    }

    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return dateTimeToJson(value.toDateTime());
    case QMetaType::QUrl:
        return value.toUrl().toString();
    default:
        break;
    }

    if (value.canConvert<QVariantList>()) {
        const QVariantList list = value.value<QVariantList>();
        // Null instead of an empty array, so that the parent leaves the property out.
        if (list.isEmpty()) {
            return QJsonValue();
        }
        QJsonArray array;
        for (const QVariant &element : list) {
            // Elements are not filtered: one without data stays as a null entry, and the array
            // keeps the list's length.
            array.push_back(toJsonValueByInserts(element));
        }
        return array;
    }

    qCDebug(generalLogCategory) << "unhandled value:" << value;
    return QJsonValue();
}

QJsonValue JsonLdDocument::toJsonValue(const QVariant &value)
{
    if (auto json = JsonLdTextWriter::toJsonValue(value)) {
        return *std::move(json);
    }
    return Internal::toJsonValueByInserts(value);
}

QJsonObject JsonLdDocument::toJson(const QVariant &value)
{
    const QJsonValue json = toJsonValue(value);
    // A plain value such as a string, or an object without data, has nowhere to put "@context" and
    // gives an empty object.
    if (!json.isObject()) {
        return {};
    }
    QJsonObject obj = json.toObject();
    obj.insert(QStringLiteral("@context"), SchemaOrg::Context);
    return obj;
}

QJsonArray JsonLdDocument::toJson(const QVector<QVariant> &values)
{
    if (auto array = JsonLdTextWriter::toJson(values)) {
        return *std::move(array);
    }
    QJsonArray array;
    for (const QVariant &value : values) {
        // Goes straight to the inserts, as the text writer has already declined the list as a
        // whole.
        const QJsonValue json = Internal::toJsonValueByInserts(value);
        // Entries that do not become objects are left out, so the result can be shorter than the
        // input and positions need not match.
        if (!json.isObject()) {
            continue;
        }
        QJsonObject obj = json.toObject();
        obj.insert(QStringLiteral("@context"), SchemaOrg::Context);
        array.push_back(obj);
    }
    return array;
}

}
