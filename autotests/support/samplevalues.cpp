/*
 * Builds filled gadget values through Qt's property reflection. filledValue() starts a Filler,
 * whose fill() default-constructs a value and writes one sample into each stored, writable
 * property. sampleFor() chooses the sample by the property's type and calls back into fill() for
 * nested gadgets, one level deeper each time. A counter shared by the whole run numbers the
 * samples, so their content depends on the order in which properties are visited.
 */
#include "samplevalues.h"

#include "datatypes/action.h"
#include "datatypes/person.h"
#include "datatypes/traintrip.h"

#include <QDateTime>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTimeZone>
#include <QUrl>

namespace Trivaro::Test {

QStringList registeredTypeNames()
{
    // The names are in alphabetical order; a new one belongs at its sorted place, not at the end.
    return {
        QStringLiteral("Action"),
        QStringLiteral("Airline"),
        QStringLiteral("Airport"),
        QStringLiteral("BoatReservation"),
        QStringLiteral("BoatTerminal"),
        QStringLiteral("BoatTrip"),
        QStringLiteral("Brand"),
        QStringLiteral("BusReservation"),
        QStringLiteral("BusStation"),
        QStringLiteral("BusTrip"),
        QStringLiteral("CancelAction"),
        QStringLiteral("CheckInAction"),
        QStringLiteral("CreativeWork"),
        QStringLiteral("DigitalDocument"),
        QStringLiteral("DownloadAction"),
        QStringLiteral("EmailMessage"),
        QStringLiteral("Event"),
        QStringLiteral("EventReservation"),
        QStringLiteral("Flight"),
        QStringLiteral("FlightReservation"),
        QStringLiteral("FoodEstablishment"),
        QStringLiteral("FoodEstablishmentReservation"),
        QStringLiteral("GeoCoordinates"),
        QStringLiteral("LocalBusiness"),
        QStringLiteral("LodgingBusiness"),
        QStringLiteral("LodgingReservation"),
        QStringLiteral("Organization"),
        QStringLiteral("Person"),
        QStringLiteral("Place"),
        QStringLiteral("PostalAddress"),
        QStringLiteral("ProgramMembership"),
        QStringLiteral("RentalCar"),
        QStringLiteral("RentalCarReservation"),
        QStringLiteral("ReserveAction"),
        QStringLiteral("Seat"),
        QStringLiteral("Taxi"),
        QStringLiteral("TaxiReservation"),
        QStringLiteral("Ticket"),
        QStringLiteral("TouristAttraction"),
        QStringLiteral("TouristAttractionVisit"),
        QStringLiteral("TrainReservation"),
        QStringLiteral("TrainStation"),
        QStringLiteral("TrainTrip"),
        QStringLiteral("UpdateAction"),
        QStringLiteral("ViewAction"),
    };
}

namespace {
// The outermost value has depth 0, so gadgets at depths 0 to 3 are filled and one at depth 4 stays
// default-constructed. The limit is what ends the recursion for types that contain themselves,
// directly or through a list.
constexpr int maxDepth = 3;

class Filler
{
public:
    QVariant fill(int metaTypeId, int depth)
    {
        // With a null copy pointer QVariant default-constructs the type, which gives the
        // properties an object to be written into.
        QVariant value(metaTypeId, nullptr);
        const QMetaObject *metaObject = QMetaType::metaObjectForType(metaTypeId);
        if (!metaObject || depth > maxDepth) {
            return value;
        }
        for (int i = 0; i < metaObject->propertyCount(); ++i) {
            const QMetaProperty property = metaObject->property(i);
            // Computed and read-only properties are passed over, since a write to them would end
            // in the qFatal() below.
            if (!property.isStored() || !property.isWritable()) {
                continue;
            }
            const QVariant sample = sampleFor(property, depth);
            // Writes in place into the variant's own storage. A refused sample aborts, so that a
            // property of an unsupported type cannot silently keep its default.
            if (!property.writeOnGadget(value.data(), sample)) {
                qFatal("cannot write a sample into %s::%s", metaObject->className(), property.name());
            }
        }
        return value;
    }

private:
    QVariant sampleFor(const QMetaProperty &property, int depth)
    {
        // Counts every property, including those whose sample ignores the number: if the second
        // property visited is a string called "name", it gets "name 2".
        const int n = ++m_counter;
        const QString name = QString::fromLatin1(property.name());
        // Has to come before the switch, where an enum would be taken for an integer or for a
        // nested gadget.
        if (property.isEnumType()) {
            const QMetaEnum enumeration = property.enumerator();
            return enumeration.value(enumeration.keyCount() - 1);
        }
        switch (property.userType()) {
        case QMetaType::QString:
            return QStringLiteral("%1 %2").arg(name).arg(n);
        case QMetaType::QUrl:
            return QUrl(QStringLiteral("https://example.org/%1/%2").arg(name).arg(n));
        case QMetaType::QDate:
            // The day stays within 1 to 28, which is valid in any month: n = 30 gives 3 March.
            return QDate(2024, 3, 1 + n % 28);
        case QMetaType::QDateTime:
            return dateTime(n);
        case QMetaType::Int:
            return 4;
        case QMetaType::Float:
            // Odd and even numbers give different values, so two float properties in a row cannot
            // be swapped unnoticed.
            return n % 2 ? 52.5f : 13.25f;
        case QMetaType::Bool:
            return true;
        case QMetaType::QVariantList:
            // Actions are objects by nature: the import filter turns anything else into one.
            if (name == QLatin1String("potentialAction")) {
                return QVariantList { fill(qMetaTypeId<ViewAction>(), depth + 1) };
            }
            // Mixes a plain text with an object, so that both kinds of list element are covered.
            return QVariantList { QStringLiteral("%1 item %2").arg(name).arg(n), fill(qMetaTypeId<Person>(), depth + 1) };
        case QMetaType::QVariant:
            // Only the outermost value gets a train trip here; nested ones get a person.
            return depth == 0 ? fill(qMetaTypeId<TrainTrip>(), depth + 1) : fill(qMetaTypeId<Person>(), depth + 1);
        default:
            // Nested gadgets end up here. A type without a meta-object comes back
            // default-constructed from fill().
            return fill(property.userType(), depth + 1);
        }
    }

    static QDateTime dateTime(int n)
    {
        // For n = 30 this is 3 March 2024, 06:30:02, and 30 % 4 = 2 selects the fixed offset of
        // 7200 seconds, that is UTC+2.
        const QDate date(2024, 3, 1 + n % 28);
        const QTime time(n % 24, n % 60, n % 7);
        switch (n % 4) {
        case 0:
            return QDateTime(date, time, Qt::LocalTime);
        case 1:
            return QDateTime(date, time, Qt::UTC);
        case 2:
            return QDateTime(date, time, Qt::OffsetFromUTC, 7200);
        default:
            return QDateTime(date, time, QTimeZone("Asia/Tokyo"));
        }
    }

    int m_counter = 0;
};
}

QVariant filledValue(int metaTypeId)
{
    // A new Filler for each call restarts the numbering at 1, so results don't depend on earlier
    // calls.
    return Filler().fill(metaTypeId, 0);
}

}
