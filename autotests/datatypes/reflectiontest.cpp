/*
 * Checks that the Qt reflection of the Trivaro value classes matches a written table of classes,
 * properties and enumerations. classInfo() collects what one class reports about itself,
 * addClass() puts that beside the expected base and property list as a test row, and testClass()
 * walks the row against the meta object. Further tests cover nested property types, enumeration
 * keys and scopes, and lookups that reach a base class. The order of the slots matters: building
 * the class rows registers types process-wide, and the first test needs that not to have happened
 * yet.
 */
#include "datatypes/action.h"
#include "datatypes/boattrip.h"
#include "datatypes/brand.h"
#include "datatypes/bustrip.h"
#include "datatypes/creativework.h"
#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/geocoordinates.h"
#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/postaladdress.h"
#include "datatypes/programmembership.h"
#include "datatypes/rentalcar.h"
#include "datatypes/reservation.h"
#include "datatypes/seat.h"
#include "datatypes/taxi.h"
#include "datatypes/ticket.h"
#include "datatypes/token.h"
#include "datatypes/touristattractionvisit.h"
#include "datatypes/traintrip.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QTest>

using namespace Trivaro;

Q_DECLARE_METATYPE(const QMetaObject *)

namespace {
// Everything the reflection of one class shows, gathered without naming the class twice.
struct ClassInfo {
    // Compared by address with the meta object that the meta-type system returns for the id, so
    // both routes have to end at one object.
    const QMetaObject *metaObject = nullptr;
    int metaTypeId = 0;
    // Taken from a QVariant holding a value, while metaTypeId comes from the type alone;
    // testClass() expects the two ids to agree.
    int variantType = 0;
    // Comes from the getter of a default value, whereas typeName comes from the static function.
    // Both are expected to be the bare name, without the namespace.
    QString className;
    QString typeName;
    // True when QVariants around two separately built default values compare equal. QVariant falls
    // back to comparing raw bytes for a type without registered comparators, so this holds when
    // both values contain the same pointer to shared data.
    bool defaultsShareData = false;
};
}
// QTest::addColumn() and QFETCH pass row values through the meta-type system, so a type has to be
// declared to it before it can be a column.
Q_DECLARE_METATYPE(ClassInfo)
Q_DECLARE_METATYPE(QMetaEnum)

template <typename T>
static ClassInfo classInfo()
{
    const T value;
    // The initializers follow the order of the ClassInfo fields. Two of them are plain ints and
    // two are QStrings, so swapping a pair would still compile. qMetaTypeId<T>() registers the
    // class as a side effect.
    return {&T::staticMetaObject, qMetaTypeId<T>(), QVariant(value).userType(), value.className(),
            QString::fromLatin1(T::typeName()), QVariant(T()) == QVariant(value)};
}

// Own properties after "className", in reflection order: "type name", with " computed" for
// properties that are not stored.
template <typename T>
static void addClass(const char *superClass, const QStringList &properties)
{
    // The row tag is the bare class name, which testClass() reads back as the expected name. The
    // streamed values must keep the column order set up in testClass_data(): info, superClass,
    // properties.
    QTest::newRow(T::typeName()) << classInfo<T>() << QString::fromLatin1(superClass) << properties;
}

// Qt Test runs the private slots in the order of their declaration and calls a slot ending in
// _data just before the slot it feeds. A new test that registers value classes therefore belongs
// after testNestedTypesRegisterOnDemand().
class ReflectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before anything registers the value classes: reflection registers the types of
    // nested values on demand, under the names the properties spell.
    void testNestedTypesRegisterOnDemand()
    {
        // Only the static meta objects are named here. Calling qMetaTypeId() or classInfo() for a
        // nested class would register it and leave the on-demand path untested.
        const QMetaObject *metaObjects[] = {
            &Reservation::staticMetaObject, &RentalCarReservation::staticMetaObject, &TaxiReservation::staticMetaObject,
            &Flight::staticMetaObject, &TrainTrip::staticMetaObject, &BusTrip::staticMetaObject, &BoatTrip::staticMetaObject,
            &Place::staticMetaObject, &Organization::staticMetaObject, &Ticket::staticMetaObject,
            &ProgramMembership::staticMetaObject, &TouristAttractionVisit::staticMetaObject, &RentalCar::staticMetaObject,
        };
        // Counts the properties that were really checked. Without it, a changed type prefix would
        // make the loop skip everything and the test would still pass.
        int nested = 0;
        for (const QMetaObject *mo : metaObjects) {
            // Starting at the offset leaves out inherited properties, so RentalCarReservation
            // contributes its two Place properties and not the provider it gets from Reservation.
            for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
                const QMetaProperty property = mo->property(i);
                // Enumeration properties carry the namespace prefix too, such as
                // Trivaro::Reservation::ReservationStatus, so the prefix alone does not single out
                // nested value classes.
                if (property.isEnumType() || !QByteArray(property.typeName()).startsWith("Trivaro::")) {
                    continue;
                }
                ++nested;
                // This call does the work under test: userType() looks the type up by its spelled
                // name and, if it is unknown, has the code generated by moc for the owning class
                // register it.
                QVERIFY2(property.userType() != QMetaType::UnknownType, property.name());
                // The registered name must be the very text written in the property, so a later
                // lookup by that text finds the same type.
                QCOMPARE(QMetaType::typeName(property.userType()), property.typeName());
                // With a meta object attached to the id, code that holds only the property can go
                // on into the properties of the nested value.
                QVERIFY(QMetaType::metaObjectForType(property.userType()));
            }
        }
        QVERIFY(nested > 0);
    }

    void testClass_data()
    {
        // addClass() streams its values in this column order; Qt Test checks the type of each one
        // at run time, not when compiling.
        QTest::addColumn<ClassInfo>("info");
        QTest::addColumn<QString>("superClass");
        QTest::addColumn<QStringList>("properties");

        // An empty base name stands for a class without a reflected base. "className" is left out
        // of each list because testClass() adds it: these 13 entries mean 14 own properties.
        addClass<Reservation>("", {
            QStringLiteral("QString reservationNumber"),
            QStringLiteral("QVariant reservationFor"),
            QStringLiteral("QVariant reservedTicket"),
            QStringLiteral("QVariant underName"),
            QStringLiteral("Trivaro::Organization provider"),
            QStringLiteral("QUrl url"),
            QStringLiteral("QVariantList potentialAction"),
            QStringLiteral("QDateTime modifiedTime"),
            QStringLiteral("QVariantList subjectOf"),
            QStringLiteral("Trivaro::Reservation::ReservationStatus reservationStatus"),
            QStringLiteral("Trivaro::ProgramMembership programMembershipUsed"),
            QStringLiteral("QString pkpassPassTypeIdentifier"),
            QStringLiteral("QString pkpassSerialNumber"),
        });
        // Rows of derived classes list only what the class adds. The properties of Reservation are
        // covered by its own row and must not be repeated here.
        addClass<LodgingReservation>("Reservation", {QStringLiteral("QDateTime checkinTime"), QStringLiteral("QDateTime checkoutTime")});
        addClass<FlightReservation>("Reservation", {
            QStringLiteral("QString passengerSequenceNumber"),
            QStringLiteral("QString airplaneSeat"),
            QStringLiteral("QString boardingGroup"),
        });
        // An empty list still expects one own property, since a derived class has to declare its
        // own "className".
        addClass<TrainReservation>("Reservation", {});
        addClass<BusReservation>("Reservation", {});
        addClass<FoodEstablishmentReservation>("Reservation", {
            QStringLiteral("QDateTime endTime"),
            QStringLiteral("int partySize"),
            QStringLiteral("QDateTime startTime"),
        });
        addClass<EventReservation>("Reservation", {});
        // Entries are compared by position, so dropoffTime stays ahead of pickupTime as in the
        // class. Sorting a list would break the row.
        addClass<RentalCarReservation>("Reservation", {
            QStringLiteral("QDateTime dropoffTime"),
            QStringLiteral("QDateTime pickupTime"),
            QStringLiteral("Trivaro::Place pickupLocation"),
            QStringLiteral("Trivaro::Place dropoffLocation"),
        });
        addClass<TaxiReservation>("Reservation", {QStringLiteral("QDateTime pickupTime"), QStringLiteral("Trivaro::Place pickupLocation")});
        addClass<BoatReservation>("Reservation", {});

        // departureDay has no "computed" mark although a flight can derive it from its times: it
        // has a setter and counts as stored for reflection.
        addClass<Flight>("", {
            QStringLiteral("QString flightNumber"),
            QStringLiteral("Trivaro::Airline airline"),
            QStringLiteral("Trivaro::Airport departureAirport"),
            QStringLiteral("QString departureGate"),
            QStringLiteral("QString departureTerminal"),
            QStringLiteral("QDateTime departureTime"),
            QStringLiteral("Trivaro::Airport arrivalAirport"),
            QStringLiteral("QString arrivalTerminal"),
            QStringLiteral("QDateTime arrivalTime"),
            QStringLiteral("QDateTime boardingTime"),
            QStringLiteral("QDate departureDay"),
        });
        // The day is expected to be stored and writable here as well, even though the setter of a
        // train trip may leave the data untouched when the day is already implied.
        addClass<TrainTrip>("", {
            QStringLiteral("QString arrivalPlatform"),
            QStringLiteral("Trivaro::TrainStation arrivalStation"),
            QStringLiteral("QDateTime arrivalTime"),
            QStringLiteral("QString departurePlatform"),
            QStringLiteral("Trivaro::TrainStation departureStation"),
            QStringLiteral("QDateTime departureTime"),
            QStringLiteral("QString trainName"),
            QStringLiteral("QString trainNumber"),
            QStringLiteral("Trivaro::Organization provider"),
            QStringLiteral("QDate departureDay"),
        });
        addClass<BusTrip>("", {
            QStringLiteral("QString arrivalPlatform"),
            QStringLiteral("Trivaro::BusStation arrivalBusStop"),
            QStringLiteral("QDateTime arrivalTime"),
            QStringLiteral("QString departurePlatform"),
            QStringLiteral("Trivaro::BusStation departureBusStop"),
            QStringLiteral("QDateTime departureTime"),
            QStringLiteral("QString busName"),
            QStringLiteral("QString busNumber"),
            QStringLiteral("Trivaro::Organization provider"),
        });
        addClass<BoatTrip>("", {
            QStringLiteral("QString name"),
            QStringLiteral("Trivaro::BoatTerminal arrivalBoatTerminal"),
            QStringLiteral("QDateTime arrivalTime"),
            QStringLiteral("Trivaro::BoatTerminal departureBoatTerminal"),
            QStringLiteral("QDateTime departureTime"),
        });

        // geoUri is the one entry marked "computed", so it must be readable but neither stored nor
        // writable.
        addClass<Place>("", {
            QStringLiteral("QString name"),
            QStringLiteral("Trivaro::PostalAddress address"),
            QStringLiteral("Trivaro::GeoCoordinates geo"),
            QStringLiteral("QString telephone"),
            QStringLiteral("QString identifier"),
            QStringLiteral("QUrl geoUri computed"),
        });
        // Place has seven own properties with "className", so Airport's start at index 7:
        // "className" at 7 and iataCode at 8.
        addClass<Airport>("Place", {QStringLiteral("QString iataCode")});
        addClass<BoatTerminal>("Place", {});
        addClass<TrainStation>("Place", {});
        addClass<BusStation>("Place", {});
        addClass<TouristAttraction>("Place", {});
        // The coordinates are spelled float, not double; the type name is compared as text, so
        // widening the property type fails this row.
        addClass<GeoCoordinates>("", {QStringLiteral("float latitude"), QStringLiteral("float longitude"), QStringLiteral("bool isValid computed")});
        addClass<PostalAddress>("", {
            QStringLiteral("QString streetAddress"),
            QStringLiteral("QString addressLocality"),
            QStringLiteral("QString postalCode"),
            QStringLiteral("QString addressRegion"),
            QStringLiteral("QString addressCountry"),
            QStringLiteral("bool isEmpty computed"),
        });

        addClass<Organization>("", {
            QStringLiteral("QString name"),
            QStringLiteral("QString identifier"),
            QStringLiteral("QString description"),
            QStringLiteral("QUrl image"),
            QStringLiteral("QUrl logo"),
            QStringLiteral("QString email"),
            QStringLiteral("QString telephone"),
            QStringLiteral("QUrl url"),
            QStringLiteral("Trivaro::PostalAddress address"),
            QStringLiteral("Trivaro::GeoCoordinates geo"),
            QStringLiteral("QVariantList potentialAction"),
            QStringLiteral("QUrl geoUri computed"),
        });
        addClass<Airline>("Organization", {QStringLiteral("QString iataCode")});
        addClass<LocalBusiness>("Organization", {});
        // Only the direct base is named. That FoodEstablishment is also an Organization follows
        // from the LocalBusiness row and is checked again in testInheritedLookup().
        addClass<FoodEstablishment>("LocalBusiness", {});
        addClass<LodgingBusiness>("LocalBusiness", {});
        addClass<Person>("", {
            QStringLiteral("QString name"),
            QStringLiteral("QString email"),
            QStringLiteral("QString familyName"),
            QStringLiteral("QString givenName"),
        });
        addClass<Brand>("", {QStringLiteral("QString name")});

        // ticketTokenType uses the enumeration of Token although Ticket has a TicketTokenType of
        // its own. The fully scoped name in the entry keeps the two apart.
        addClass<Ticket>("", {
            QStringLiteral("QString name"),
            QStringLiteral("Trivaro::Organization issuedBy"),
            QStringLiteral("QString ticketNumber"),
            QStringLiteral("Trivaro::Seat ticketedSeat"),
            QStringLiteral("QString ticketToken"),
            QStringLiteral("Trivaro::Token::TokenType ticketTokenType computed"),
            QStringLiteral("QVariant ticketTokenData computed"),
            QStringLiteral("Trivaro::Person underName"),
            QStringLiteral("QVariantList subjectOf"),
            QStringLiteral("QDateTime validFrom"),
            QStringLiteral("QDateTime validUntil"),
        });
        addClass<Seat>("", {
            QStringLiteral("QString seatNumber"),
            QStringLiteral("QString seatRow"),
            QStringLiteral("QString seatSection"),
            QStringLiteral("QString seatingType"),
        });
        // The token, its type and its data form the same trio as in Ticket under shorter names:
        // the text is stored, the other two are computed from it.
        addClass<ProgramMembership>("", {
            QStringLiteral("QString programName"),
            QStringLiteral("QString membershipNumber"),
            QStringLiteral("Trivaro::Person member"),
            QStringLiteral("QVariantList subjectOf"),
            QStringLiteral("QString token"),
            QStringLiteral("Trivaro::Token::TokenType tokenType computed"),
            QStringLiteral("QVariant tokenData computed"),
            QStringLiteral("QDateTime validFrom"),
            QStringLiteral("QDateTime validUntil"),
        });

        addClass<Event>("", {
            QStringLiteral("QString name"),
            QStringLiteral("QString description"),
            QStringLiteral("QUrl image"),
            QStringLiteral("QUrl url"),
            QStringLiteral("QDateTime startDate"),
            QStringLiteral("QDateTime endDate"),
            QStringLiteral("QDateTime doorTime"),
            QStringLiteral("QVariant location"),
        });
        addClass<TouristAttractionVisit>("", {
            QStringLiteral("Trivaro::TouristAttraction touristAttraction"),
            QStringLiteral("QDateTime arrivalTime"),
            QStringLiteral("QDateTime departureTime"),
        });
        addClass<RentalCar>("", {
            QStringLiteral("QString name"),
            QStringLiteral("QString model"),
            QStringLiteral("Trivaro::Organization rentalCompany"),
            QStringLiteral("Trivaro::Brand brand"),
        });
        addClass<Taxi>("", {QStringLiteral("QString name")});

        const QStringList creativeWork{QStringLiteral("QString name"), QStringLiteral("QString description"), QStringLiteral("QString encodingFormat")};
        addClass<CreativeWork>("", creativeWork);
        addClass<DigitalDocument>("CreativeWork", {});
        addClass<EmailMessage>("CreativeWork", {});
        // The six action classes below add no properties of their own, so target and result are
        // reached through the base.
        addClass<Action>("", {QStringLiteral("QUrl target"), QStringLiteral("QVariant result")});
        addClass<CancelAction>("Action", {});
        addClass<CheckInAction>("Action", {});
        addClass<DownloadAction>("Action", {});
        addClass<ReserveAction>("Action", {});
        addClass<UpdateAction>("Action", {});
        addClass<ViewAction>("Action", {});
    }

    void testClass()
    {
        QFETCH(ClassInfo, info);
        QFETCH(QString, superClass);
        QFETCH(QStringList, properties);

        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // For the tag "Flight" this gives "Trivaro::Flight", the form moc writes into the meta
        // object and the form property types are spelled in.
        const QByteArray qualifiedName = "Trivaro::" + name.toLatin1();
        const QMetaObject *mo = info.metaObject;
        QCOMPARE(mo->className(), qualifiedName.constData());
        QCOMPARE(info.className, name);
        QCOMPARE(info.typeName, name);
        // A gadget whose base is not a gadget has no super class at all, unlike a QObject, whose
        // chain ends at QObject.
        if (superClass.isEmpty()) {
            QCOMPARE(mo->superClass(), nullptr);
        } else {
            // QVERIFY leaves the function on failure, so the next line does not dereference a null
            // pointer.
            QVERIFY(mo->superClass());
            QCOMPARE(QString::fromLatin1(mo->superClass()->className()), QLatin1String("Trivaro::") + superClass);
        }

        // A gadget meta-type under its qualified name, without comparators or converters.
        QCOMPARE(QMetaType::typeName(info.metaTypeId), qualifiedName.constData());
        // The lookup by name has to lead back to the same id; a second registration of the name
        // for another type would show here.
        QCOMPARE(QMetaType::type(qualifiedName), info.metaTypeId);
        QCOMPARE(info.variantType, info.metaTypeId);
        QCOMPARE(QMetaType::metaObjectForType(info.metaTypeId), mo);
        const auto flags = QMetaType::typeFlags(info.metaTypeId);
        // The id must be known as a gadget, otherwise generic code gets no properties from a bare
        // value. The two flags after it say that values need their real constructor and destructor
        // and cannot be handled as plain bytes.
        QVERIFY(flags & QMetaType::IsGadget);
        QVERIFY(flags & QMetaType::NeedsConstruction);
        QVERIFY(flags & QMetaType::NeedsDestruction);
        // The sharing check on the next line rests on this: with a registered comparator QVariant
        // would call it, and equality would no longer show that the bytes are the same.
        QVERIFY(!QMetaType::hasRegisteredComparators(info.metaTypeId));
        QVERIFY(info.defaultsShareData);

        // Own "className" first, so that a lookup finds the most derived one.
        QCOMPARE(mo->propertyCount() - mo->propertyOffset(), properties.size() + 1);
        // The slot at the offset itself is "className". It has no setter and is not stored,
        // because its value follows from the class.
        const QMetaProperty classNameProperty = mo->property(mo->propertyOffset());
        QCOMPARE(classNameProperty.name(), "className");
        QCOMPARE(classNameProperty.userType(), int(QMetaType::QString));
        QVERIFY(classNameProperty.isConstant());
        QVERIFY(!classNameProperty.isStored());
        QVERIFY(!classNameProperty.isWritable());
        // indexOfProperty() searches from the most derived class towards the base, so for Airport
        // it must return 7, not the 0 of Place.
        QCOMPARE(mo->indexOfProperty("className"), mo->propertyOffset());

        // The count was compared above and a mismatch has already left the function, so offset + 1
        // + i stays inside the own properties.
        for (int i = 0; i < properties.size(); ++i) {
            // "QUrl url" splits into two parts and means stored; "QUrl geoUri computed" splits
            // into three and means not stored. A type name containing a space would break this.
            const QStringList spec = properties.at(i).split(QLatin1Char(' '));
            const bool stored = spec.size() == 2;
            const QMetaProperty property = mo->property(mo->propertyOffset() + 1 + i);
            QCOMPARE(QString::fromLatin1(property.name()), spec.at(1));
            QCOMPARE(QString::fromLatin1(property.typeName()), spec.at(0));
            QCOMPARE(property.isStored(), stored);
            // Stored and writable go together in these classes: what is stored has a setter, and a
            // computed property has none.
            QCOMPARE(property.isWritable(), stored);
            QVERIFY(property.isReadable());
            if (property.isEnumType()) {
                // For ticketTokenType the scope "Trivaro::Token" and the name "TokenType" join to
                // "Trivaro::Token::TokenType". Comparing scope and name shows which class owns the
                // enumeration, not just what the property calls it.
                QCOMPARE(QByteArray(property.enumerator().scope()) + "::" + property.enumerator().enumName(), spec.at(0).toLatin1());
            } else {
                // The reader and writer rely on finding the type by the name written in the property.
                QVERIFY(property.userType() != QMetaType::UnknownType);
                QCOMPARE(property.userType(), QMetaType::type(property.typeName()));
            }
        }
    }

    void testEnumerations_data()
    {
        QTest::addColumn<QMetaEnum>("enumeration");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("ReservationStatus")
            << QMetaEnum::fromType<Reservation::ReservationStatus>()
            << QStringList{QStringLiteral("ReservationConfirmed"), QStringLiteral("ReservationCancelled"), QStringLiteral("ReservationHold"), QStringLiteral("ReservationPending")};
        // These seven keys are the first seven of Token::TokenType in the same order, so a number
        // means the same kind in both enumerations.
        QTest::newRow("TicketTokenType")
            << QMetaEnum::fromType<Ticket::TicketTokenType>()
            << QStringList{QStringLiteral("Unknown"), QStringLiteral("Url"), QStringLiteral("QRCode"), QStringLiteral("AztecCode"),
                           QStringLiteral("Code128"), QStringLiteral("DataMatrix"), QStringLiteral("PDF417")};
        // Code39 and EAN13 come last, as 7 and 8. Inserting a key further up would shift the
        // numbers and part them from Ticket::TicketTokenType.
        QTest::newRow("TokenType")
            << QMetaEnum::fromType<Token::TokenType>()
            << QStringList{QStringLiteral("Unknown"), QStringLiteral("Url"), QStringLiteral("QRCode"), QStringLiteral("AztecCode"),
                           QStringLiteral("Code128"), QStringLiteral("DataMatrix"), QStringLiteral("PDF417"), QStringLiteral("Code39"),
                           QStringLiteral("EAN13")};
    }

    // Keys in value order from 0, so that names and numbers agree in both directions.
    void testEnumerations()
    {
        QFETCH(QMetaEnum, enumeration);
        QFETCH(QStringList, keys);
        // Comparing the count first makes a key that was added without extending the list fail,
        // and keeps the indexes below in range.
        QCOMPARE(enumeration.keyCount(), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(QString::fromLatin1(enumeration.key(i)), keys.at(i));
            QCOMPARE(enumeration.value(i), i);
        }
    }

    void testEnumerationScopes()
    {
        // The index counts enumerators of base classes first, and a missing name gives -1, so 0
        // says the enumeration is the first one reachable from the class.
        QCOMPARE(Reservation::staticMetaObject.indexOfEnumerator("ReservationStatus"), 0);
        QCOMPARE(Ticket::staticMetaObject.indexOfEnumerator("TicketTokenType"), 0);
        // This name is the scope that testClass() expects in front of "TokenType" for the token
        // properties of Ticket and ProgramMembership.
        QCOMPARE(Token::staticMetaObject.className(), "Trivaro::Token");
        QCOMPARE(Token::staticMetaObject.indexOfEnumerator("TokenType"), 0);
    }

    // The JSON-LD reader and writer reach enumerations and inherited properties through these.
    void testInheritedLookup()
    {
        const QMetaObject &mo = FlightReservation::staticMetaObject;
        const int status = mo.indexOfProperty("reservationStatus");
        // A missing property gives -1. An index below the offset proves that the property comes
        // from a base: by the rows above, reservationStatus is at 10 and FlightReservation's own
        // properties start at 14.
        QVERIFY(status >= 0 && status < mo.propertyOffset());
        QVERIFY(mo.property(status).isEnumType());
        QCOMPARE(mo.property(status).enumerator().name(), "ReservationStatus");
        // This goes over two steps, through LocalBusiness to Organization; the next line makes
        // sure the relation does not hold in reverse.
        QVERIFY(FoodEstablishment::staticMetaObject.inherits(&Organization::staticMetaObject));
        QVERIFY(!Organization::staticMetaObject.inherits(&LocalBusiness::staticMetaObject));

        const QMetaProperty tokenType = Ticket::staticMetaObject.property(Ticket::staticMetaObject.indexOfProperty("ticketTokenType"));
        QVERIFY(tokenType.isEnumType());
        // Compared by address: the enumeration must lead to Token's meta object even though the
        // property was found through Ticket.
        QCOMPARE(tokenType.enumerator().enclosingMetaObject(), &Token::staticMetaObject);
    }
};

// Starts the tests with a QCoreApplication only, so no display is needed. The .moc include after
// it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ReflectionTest)

#include "reflectiontest.moc"
