// Merging two elements that describe the same thing into one.

#include "mergeutil.h"
#include "mergeutil_p.h"

#include "datatypes/dynamicclass_p.h"
#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/token.h"
#include "jsonld/jsonld.h"
#include "jsonld/jsonlddocument.h"
#include "jsonld/jsonlddocument_p.h"
#include "util/logging_p.h"
#include "util/textutil_p.h"

#include <QDateTime>
#include <QMetaProperty>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>

namespace Trivaro {

using JsonLd::canConvert;
using JsonLd::convert;
using JsonLd::isA;

namespace {

QString preferredText(const QString &lhs, const QString &rhs)
{
    return TextUtil::preferredSpelling(lhs, rhs).toString();
}

QString textOf(const QVariant &value)
{
    return value.userType() == QMetaType::QString ? value.toString() : QString();
}

// JsonLdDocument::apply() of both, then @p adjust(result, left, right) for what apply gets wrong.
template <typename T, typename Adjust>
QVariant applyAndAdjust(const QVariant &lhs, const QVariant &rhs, Adjust adjust)
{
    const QVariant applied = JsonLdDocument::apply(lhs, rhs);
    // Anything else is a type mismatch, which apply() has reported.
    if (!isA<T>(applied)) {
        return applied;
    }
    auto result = applied.value<T>();
    adjust(result, convert<T>(lhs), convert<T>(rhs));
    return result;
}

// Names come in capitals from boarding passes and tickets, and in mixed case from bookings.
QVariant mergeAirline(const QVariant &lhs, const QVariant &rhs)
{
    return applyAndAdjust<Airline>(lhs, rhs, [](Airline &airline, const Airline &left, const Airline &right) {
        airline.setName(preferredText(left.name(), right.name()));
    });
}

QVariant mergePerson(const QVariant &lhs, const QVariant &rhs)
{
    return applyAndAdjust<Person>(lhs, rhs, [](Person &person, const Person &left, const Person &right) {
        person.setFamilyName(preferredText(left.familyName(), right.familyName()));
        person.setGivenName(preferredText(left.givenName(), right.givenName()));
        person.setName(preferredText(left.name(), right.name()));
    });
}

bool isBoundToZone(const QDateTime &time)
{
    return time.isValid() && time.timeSpec() == Qt::TimeZone;
}

// A named zone knows about daylight saving; a floating, offset or UTC time is a lesser form.
QVariant mergeDateTime(const QVariant &lhs, const QVariant &rhs)
{
    const auto left = lhs.toDateTime();
    const auto right = rhs.toDateTime();
    if (isBoundToZone(left) && isBoundToZone(right)) {
        return right.timeZone() == QTimeZone::utc() ? lhs : rhs;
    }
    return isBoundToZone(left) && right.timeSpec() != Qt::TimeZone ? lhs : rhs;
}

bool isBarcodeToken(const QString &token)
{
    const auto type = Token::tokenType(token);
    return type != Token::Unknown && type != Token::Url;
}

// Characters of a text payload, bytes of a binary one.
int tokenDataLength(const Ticket &ticket)
{
    const auto data = ticket.ticketTokenData();
    switch (data.userType()) {
    case QMetaType::QString:
        return data.toString().size();
    case QMetaType::QByteArray:
        return data.toByteArray().size();
    default:
        return 0;
    }
}

// A barcode is worth more than a link to it, and a longer scan more than a cut-off one.
QVariant mergeTicket(const QVariant &lhs, const QVariant &rhs)
{
    return applyAndAdjust<Ticket>(lhs, rhs, [](Ticket &ticket, const Ticket &left, const Ticket &right) {
        if (Token::tokenType(ticket.ticketToken()) == Token::Url && isBarcodeToken(left.ticketToken())) {
            ticket.setTicketToken(left.ticketToken());
        } else if (isBarcodeToken(left.ticketToken()) && isBarcodeToken(right.ticketToken())) {
            ticket.setTicketToken(tokenDataLength(left) > tokenDataLength(right) ? left.ticketToken() : right.ticketToken());
        }
    });
}

// Document ids accumulate, each once and in a stable order; lists of anything else are taken whole.
QVariant mergeSubjectOf(const QVariant &lhs, const QVariant &rhs)
{
    const auto left = lhs.toList();
    const auto right = rhs.toList();
    const auto isText = [](const QVariant &element) { return element.userType() == QMetaType::QString; };
    if (!std::all_of(left.begin(), left.end(), isText) || !std::all_of(right.begin(), right.end(), isText)) {
        return right.isEmpty() ? lhs : rhs;
    }
    QStringList ids;
    for (const auto &element : left + right) {
        ids.push_back(element.toString());
    }
    ids.sort();
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QVariantList result;
    for (const auto &id : ids) {
        result.push_back(id);
    }
    return result;
}

QVariant mergeValue(const char *propertyName, const QVariant &lhs, const QVariant &rhs)
{
    if (isA<Airline>(rhs)) {
        return mergeAirline(lhs, rhs);
    }
    if (isA<Person>(rhs)) {
        return mergePerson(lhs, rhs);
    }
    if (rhs.userType() == QMetaType::QDateTime) {
        return mergeDateTime(lhs, rhs);
    }
    if (isA<Ticket>(rhs)) {
        return mergeTicket(lhs, rhs);
    }
    if (Internal::gadgetMetaObject(rhs.userType())) {
        return MergeUtil::merge(lhs, rhs);
    }
    if (rhs.userType() == QMetaType::QString) {
        return preferredText(textOf(lhs), rhs.toString());
    }
    if (rhs.userType() == QMetaType::QVariantList && qstrcmp(propertyName, "subjectOf") == 0) {
        return mergeSubjectOf(lhs, rhs);
    }
    return rhs;
}

// @p property of @p resultClass read on @p value, of the class @p valueClass: directly where that
// is the result's class, else by name, and absent where the value's class lacks it. Each look-up
// by name walks the class's properties, and merging reads every property on both sides.
QVariant readProperty(const QVariant &value, const QMetaObject *valueClass, const QMetaObject *resultClass,
    const QMetaProperty &property)
{
    if (valueClass == resultClass) {
        return property.readOnGadget(value.constData());
    }
    const int index = valueClass->indexOfProperty(property.name());
    return index < 0 ? QVariant() : valueClass->property(index).readOnGadget(value.constData());
}

bool isModifiedBefore(const QVariant &lhs, const QVariant &rhs)
{
    if (!canConvert<Reservation>(lhs) || !canConvert<Reservation>(rhs)) {
        return false;
    }
    const auto lhsTime = convert<Reservation>(lhs).modifiedTime();
    const auto rhsTime = convert<Reservation>(rhs).modifiedTime();
    return lhsTime.isValid() && rhsTime.isValid() && lhsTime < rhsTime;
}

}

QVariant MergeUtil::merge(const QVariant &lhs, const QVariant &rhs)
{
    if (rhs.isNull()) {
        return lhs;
    }
    if (lhs.isNull()) {
        return rhs;
    }
    if (!inheritsMetaType(lhs, rhs) && !inheritsMetaType(rhs, lhs)) {
        qCWarning(generalLogCategory) << "type mismatch during merging:" << lhs << rhs;
        return {};
    }
    // The more recently modified element wins where the two disagree.
    if (isModifiedBefore(rhs, lhs)) {
        return merge(rhs, lhs);
    }

    // Base-class handles may hold derived data (an Airport as a pick-up location): the classes of
    // the data decide which side survives and which properties merge.
    const QMetaObject *lhsClass = Internal::dynamicMetaObject(Internal::gadgetMetaObject(lhs.userType()), lhs.constData());
    const QMetaObject *rhsClass = Internal::dynamicMetaObject(Internal::gadgetMetaObject(rhs.userType()), rhs.constData());
    bool rhsIsDerived = lhs.userType() != rhs.userType() && inheritsMetaType(rhs, lhs);
    if (lhsClass != rhsClass && (rhsClass->inherits(lhsClass) || lhsClass->inherits(rhsClass))) {
        rhsIsDerived = rhsClass->inherits(lhsClass);
    }
    QVariant result = rhsIsDerived ? rhs : lhs;
    const QMetaObject *metaObject = rhsIsDerived ? rhsClass : lhsClass;
    for (int i = 0; i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        if (!property.isStored()) {
            continue;
        }
        const QVariant value = mergeValue(property.name(), readProperty(lhs, lhsClass, metaObject, property),
            readProperty(rhs, rhsClass, metaObject, property));
        if (!JsonLd::valueIsNull(value)) {
            property.writeOnGadget(result.data(), value);
        }
    }
    return result;
}

}
