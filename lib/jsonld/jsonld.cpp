/*
 * Decides by a value's type whether it counts as absent; the JSON-LD writer asks this before it
 * writes a property.
 */
#include "jsonld.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QUrl>
#include <QVariant>

#include <cmath>

namespace Trivaro {

bool JsonLd::valueIsNull(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QVariantList:
        return value.toList().isEmpty();
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return value.toDateTime().isNull();
    case QMetaType::QTime:
        return value.toTime().isNull();
    case QMetaType::QUrl:
        return !value.toUrl().isValid();
    case QMetaType::Float:
        return std::isnan(value.toFloat());
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Double:
        return false;
    default:
        break;
    }
    // Answered before the general test, so a value object counts as present even when none of its
    // properties is set.
    if (QMetaType::typeFlags(value.userType()) & QMetaType::IsGadget) {
        return false;
    }
    // Left for types without a case above; an invalid variant is null too.
    return value.isNull();
}

}
