#pragma once

#include "trivaro_export.h"

#include <QDateTime>
#include <QJSValue>
#include <QObject>
#include <QVariant>

class QJSEngine;
class QLocale;

namespace Trivaro::JsApi {

/// The script object "JsonLd": building and converting JSON-LD objects, and parsing the dates
/// that vendors write in every format and language.
class TRIVARO_AUTOTEST_EXPORT JsonLd : public QObject
{
    Q_OBJECT
public:
    /// A child of @p engine, which it builds its script objects in.
    explicit JsonLd(QJSEngine *engine);
    ~JsonLd() override;

    /// The date a document was received, giving a year to dates written without one.
    QDateTime contextDate() const;
    void setContextDate(const QDateTime &contextDate);

    /// A new object whose "@type" is @p typeName.
    Q_INVOKABLE QJSValue newObject(const QString &typeName) const;
    Q_INVOKABLE QJSValue newFlightReservation() const;
    Q_INVOKABLE QJSValue newTrainReservation() const;
    Q_INVOKABLE QJSValue newBusReservation() const;
    Q_INVOKABLE QJSValue newLodgingReservation() const;
    Q_INVOKABLE QJSValue newEventReservation() const;
    Q_INVOKABLE QJSValue newFoodEstablishmentReservation() const;
    Q_INVOKABLE QJSValue newRentalCarReservation() const;
    Q_INVOKABLE QJSValue newBoatReservation() const;

    /// @p trainRes with its train types and properties turned into bus ones.
    Q_INVOKABLE QJSValue trainToBusReservation(const QJSValue &trainRes) const;
    /// @p busRes with its bus types and properties turned into train ones.
    Q_INVOKABLE QJSValue busToTrainReservation(const QJSValue &busRes) const;

    /// @p dtStr parsed with the first of the formats (a string or an array of strings) and locale
    /// names (likewise) that fit; invalid when none does. Month names are also found abbreviated
    /// differently or inflected, and a missing year is taken from the context date.
    Q_INVOKABLE QDateTime toDateTime(const QString &dtStr, const QJSValue &format, const QJSValue &localeName) const;
    /// The JSON-LD form of a value object, or of a list of them (then each with "@context").
    Q_INVOKABLE QJSValue toJson(const QVariant &v) const;
    Q_INVOKABLE QJSValue clone(const QJSValue &v) const;
    /// The coordinates in a map link; undefined when it has none.
    Q_INVOKABLE QJSValue toGeoCoordinates(const QString &mapUrl) const;
    /// The date-time property @p propName of a value object in JSON-LD form, keeping its time zone.
    Q_INVOKABLE QJSValue readQDateTime(const QVariant &obj, const QString &propName) const;
    /// @p rhs applied onto @p lhs, both read as JSON-LD.
    Q_INVOKABLE QJSValue apply(const QJSValue &lhs, const QJSValue &rhs) const;

private:
    QJSValue newPlace(const QString &typeName) const;
    QDateTime parseDateTime(const QString &text, const QString &format, const QLocale &locale) const;
    QDateTime completeYear(QDateTime dateTime, const QString &format) const;

    QJSEngine *m_engine;
    QDateTime m_contextDate;
};

}
