/*
 * Builds UPER bit streams by hand, decodes them and compares the resulting FCB values, bit offsets
 * and error texts. Some tests decode a whole record through decodeRecord() and watch the logged
 * warnings; others decode one structure through the local decode() helper, which also reports
 * where the decoder stopped. Since the encoding carries no tags, a writer must emit the extension
 * marker, the presence bits and the fields in exactly the order the decoder reads them. Comparing
 * the final offset with the writer's bit count shows that no field was skipped or read with a
 * wrong width.
 */
#include "fcbtestutil.h"

#include "support/bitwriter.h"
#include "support/messagecapture.h"
#include "tickets/asn1/bitview_p.h"
#include "tickets/asn1/uperdecoder_p.h"
#include "tickets/era/fcb/fcbticket.h"

#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;
using namespace Trivaro::Test::FcbTestUtil;

namespace {

// A structure decoded from the bits of a writer, with where the decoder stopped.
template <typename T>
struct Decoded {
    // Filled in even when decoding reports an error, so tests can check which fields were still
    // read afterwards.
    T value;
    // Counted in bits from the start of the data, so it compares directly with
    // BitWriter::bitCount().
    int offset = 0;
    // Empty when the decoder reported nothing.
    QByteArray error;
};

// Runs T's own decode() on the written bits, without the record around it, so offsets start at 0
// for the structure under test.
template <typename T>
Decoded<T> decode(const BitWriter &bits)
{
    // The decoder reads through a pointer into this array, so the array has to stay alive until
    // the last read. It holds whole bytes; the end of the written bits therefore has to be taken
    // from bitCount(), not from its size.
    const auto data = bits.data();
    UPERDecoder decoder(BitView(data.constData(), data.size()));
    Decoded<T> result;
    result.value.decode(decoder);
    result.offset = decoder.offset();
    result.error = decoder.errorMessage();
    return result;
}

// An IA5 string without a size limit: a length determinant counting characters, then seven bits
// for each. "ABC123" takes 8 + 6 * 7 = 50 bits.
void writeIA5(BitWriter &bits, const QByteArray &text)
{
    bits.writeLengthDeterminant(text.size()).writeIA5Characters(text);
}

// The length determinant counts encoded bytes, not characters: "Parkhaus Süd" has 12 characters
// but is announced as 13.
void writeUtf8(BitWriter &bits, const QString &text)
{
    const auto utf8 = text.toUtf8();
    bits.writeLengthDeterminant(utf8.size()).writeBytes(utf8);
}

// An unconstrained INTEGER in as many octets as @p octets says, two's complement.
void writeInteger(BitWriter &bits, int64_t value, int octets)
{
    // The cast keeps the two's complement pattern, of which the low octets are written. The caller
    // has to pass enough octets for the value and its sign: -52500 is below -32768 and so needs
    // three.
    bits.writeLengthDeterminant(octets).writeBits(uint64_t(value), octets * 8);
}

// An issuing detail with nothing but its required fields.
void writeIssuingDetail(BitWriter &bits, int year = 2023, int day = 60)
{
    // Takes 35 bits: the extension marker, 14 presence bits, 8 for the year (254 possible values),
    // 9 for the day (366 possible values) and the three flags specimen, securePaperTicket and
    // activated. The offsets expected by the record tests build on this size.
    bits.writeBit(false);
    writePresence(bits, 14, {});
    bits.writeConstrainedWholeNumber(year, 2016, 2269).writeConstrainedWholeNumber(day, 1, 366);
    bits.writeBit(false).writeBit(false).writeBit(false);
}

// A record holding one transport document whose CHOICE index is @p index, up to the index.
BitWriter documentRecord(int index)
{
    // The index ends at bit 55: 5 bits for the record's marker and presence bits, 35 for the
    // issuing detail, 8 for the list length, 2 for DocumentData, then the CHOICE marker and its
    // four index bits. The document's own fields are left unwritten, so they decode from the zero
    // bits that follow.
    BitWriter bits;
    bits.writeBit(false);
    writePresence(bits, 4, {1});
    writeIssuingDetail(bits);
    bits.writeLengthDeterminant(1);
    bits.writeBit(false).writeBit(false); // DocumentData: no extension, no token
    bits.writeBit(false).writeBits(uint64_t(index), 4);
    return bits;
}

// An invalid variant, as left by a CHOICE without a known alternative, gives a null string, which
// matches the empty type in the data tables.
QString typeName(const QVariant &value)
{
    return value.isValid() ? QString::fromLatin1(value.typeName()) : QString();
}

// The offset is the position after the bits that caused the error: a bad marker in the very first
// bit is reported at offset 1.
QByteArray errorAt(int offset, const char *message)
{
    return "uPER decoding error at offset " + QByteArray::number(offset) + ": " + message;
}

}

// The tests go from whole records, over CHOICE, default and enumeration handling, to the layout of
// single structures. Slots ending in _data fill the table for the slot of the same name without
// that suffix.
class FcbDecodingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One zero byte covers only the record's marker, its four presence bits and the first three
    // bits of the issuing detail. The rest is expected to decode as zeros without a warning, so
    // constrained numbers end up at their lower bound: year 2016 + 0 and day 1 + 0. Absent fields
    // keep defaults such as EUR with two fraction digits.
    void testEmptyRecord()
    {
        MessageCapture capture;
        const auto ticket = decodeRecord(QByteArray(1, '\0'));
        QVERIFY(ticket.isValid());
        QVERIFY(capture.isEmpty());
        QCOMPARE(ticket.issuingDetail().issuingYear(), 2016);
        QCOMPARE(ticket.issuingDetail().issuingDay(), 1);
        QCOMPARE(ticket.issuingDetail().currency(), QByteArray("EUR"));
        QCOMPARE(ticket.issuingDetail().currencyFract(), 2);
        QVERIFY(!ticket.travelerDetailIsSet());
        QVERIFY(ticket.travelerDetail().traveler().isEmpty());
        QVERIFY(!ticket.transportDocumentIsSet());
        QVERIFY(!ticket.controlDetailIsSet());
        QVERIFY(!ticket.extensionIsSet());
    }

    // An empty warning means that the record must be valid and nothing logged; otherwise it must
    // be invalid with exactly that one message.
    void testRecordValidity_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("warning");

        // Only the first bit is set. The issuing detail's marker, read next, is 0, so the error at
        // offset 1 is not replaced by a later one.
        QTest::newRow("top-level extension") << QByteArray::fromHex("8000") << 13
                                             << QString::fromLatin1(errorAt(1, "SEQUENCE with extension marker set not implemented."));

        // The record fills exactly 5 + 35 = 40 bits, or five bytes, so the two 0xff bytes lie
        // wholly behind it and must be ignored.
        BitWriter clean;
        clean.writeBit(false);
        writePresence(clean, 4, {});
        writeIssuingDetail(clean);
        QTest::newRow("trailing bytes") << clean.data() + QByteArray::fromHex("ffff") << 13 << QString();

        // The content is the same zero byte that testEmptyRecord() decodes successfully, so the
        // version alone causes the rejection.
        QTest::newRow("version 12") << QByteArray(1, '\0') << 12 << QStringLiteral("Unsupported FCB version: 12");
        QTest::newRow("version 3") << QByteArray(1, '\0') << 3 << QStringLiteral("Unsupported FCB version: 3");

        // The last error wins: the issuing detail's marker comes right after the top level's.
        QTest::newRow("last error wins") << QByteArray::fromHex("c0") << 13
                                         << QString::fromLatin1(errorAt(2, "SEQUENCE with extension marker set not implemented."));

        // A length of 200 does not fit the one-octet form, which ends at 127, so it takes two
        // octets. The error is expected right after it, at bit 40 + 16 = 56, where no data remains
        // for the announced elements.
        BitWriter tooLong;
        tooLong.writeBit(false);
        writePresence(tooLong, 4, {1});
        writeIssuingDetail(tooLong);
        tooLong.writeLengthDeterminant(200);
        QTest::newRow("list longer than the data")
            << tooLong.data() << 13 << QString::fromLatin1(errorAt(tooLong.bitCount(), "SEQUENCE OF longer than the remaining data."));

        // Three documents announced, but the data ends right after the first.
        BitWriter truncated;
        // Here the announced length is plausible when it is read: three elements against 72
        // remaining bits. The shortage shows only once the first element has used them all, so the
        // check has to be made between elements too.
        truncated.writeBit(false);
        writePresence(truncated, 4, {1});
        writeIssuingDetail(truncated);
        truncated.writeLengthDeterminant(3);
        // The two DocumentData bits, the CHOICE marker and index 10, which selects ExtensionData.
        // Its content follows as a string and an empty block of bytes.
        truncated.writeBit(false).writeBit(false).writeBit(false).writeBits(10, 4);
        writeIA5(truncated, "ABCDEFG");
        truncated.writeLengthDeterminant(0);
        // The parts add up to 40 + 8 + 7 + 57 + 8 = 120 bits, which is 15 full bytes. The seven
        // letters make it come out even; with padding bits at the end, the decoder would still
        // have data for starting a second element, and the error would move to another offset.
        Q_ASSERT(truncated.bitCount() % 8 == 0);
        QTest::newRow("list elements past the data")
            << truncated.data() << 13 << QString::fromLatin1(errorAt(truncated.bitCount(), "SEQUENCE OF longer than the remaining data."));
    }
    void testRecordValidity()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, version);
        QFETCH(QString, warning);

        // Has to exist before the record is decoded, since the warning is logged during decoding.
        MessageCapture capture;
        const auto ticket = decodeRecord(content, version);
        QCOMPARE(ticket.isValid(), warning.isEmpty());
        // Comparing the whole list also catches additional messages. The captured texts include
        // the logging category as a prefix.
        QCOMPARE(capture.texts(), warning.isEmpty() ? QStringList() : QStringList{QLatin1String("org.norvel.trivaro: ") + warning});
    }

    // A record that is simply not there is an ordinary case: the ticket is invalid, but nothing is
    // logged.
    void testNullBlock()
    {
        MessageCapture capture;
        QVERIFY(!Fcb::UicRailTicketData(Uic9183Block()).isValid());
        QVERIFY(capture.isEmpty());
    }

    void testDocumentChoice_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("type");

        // The position in this array is the CHOICE index on the wire, so the order matters.
        const char *const types[] = {"ReservationData", "CarCarriageReservationData", "OpenTicketData", "PassData",
                                     "VoucherData",     "CustomerCardData",           "CountermarkData", "ParkingGroundData",
                                     "FIPTicketData",   "StationPassageData",         "ExtensionData",   "DelayConfirmation"};
        // Four index bits can express 0 to 15, but only 0 to 11 have an alternative. The other
        // four rows get an empty type and are expected to fail.
        for (int index = 0; index < 16; ++index) {
            QTest::addRow("index %d", index) << index << (index < 12 ? QLatin1String("Trivaro::Fcb::") + QLatin1String(types[index]) : QString());
        }
    }
    void testDocumentChoice()
    {
        QFETCH(int, index);
        QFETCH(QString, type);

        const auto bits = documentRecord(index);
        if (type.isEmpty()) {
            // Has to be registered before decoding, and makes the test fail if the warning does
            // not come. Unlike the captured texts, it is matched without the category prefix. The
            // offset is 55, right after the index.
            QTest::ignoreMessage(QtWarningMsg, errorAt(bits.bitCount(), "Invalid CHOICE index.").constData());
        }
        const auto ticket = decodeRecord(bits.data());
        QCOMPARE(ticket.isValid(), !type.isEmpty());
        // The list element exists even with an invalid index; only the ticket inside it stays an
        // invalid variant.
        QCOMPARE(ticket.transportDocument().size(), 1);
        QCOMPARE(typeName(ticket.transportDocument().at(0).ticket()), type);
    }

    // With the marker set, decoding stops after that one bit: no index is read and no alternative
    // is chosen.
    void testChoiceExtension()
    {
        BitWriter bits;
        bits.writeBit(true);
        const auto region = decode<Fcb::RegionalValidityType>(bits);
        QVERIFY(region.value.value().isNull());
        QCOMPARE(region.offset, 1);
        QCOMPARE(region.error, errorAt(1, "CHOICE with extension marker set not implemented."));
    }

    // Besides the type, one field is checked for each alternative, to show that its content was
    // decoded or defaulted too. Nothing but zero bits follows the index, so travelDate comes out
    // as -1 rather than 0.
    void testRegionalValidity_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("expected");

        QTest::newRow("train link") << 0 << QStringLiteral("Trivaro::Fcb::TrainLinkType") << QByteArray("value.travelDate") << QStringLiteral("-1");
        QTest::newRow("via station") << 1 << QStringLiteral("Trivaro::Fcb::ViaStationType") << QByteArray("value.stationCodeTable")
                                     << QStringLiteral("stationUIC");
        QTest::newRow("zone") << 2 << QStringLiteral("Trivaro::Fcb::ZoneType") << QByteArray("value.stationCodeTable") << QStringLiteral("stationUIC");
        QTest::newRow("line") << 3 << QStringLiteral("Trivaro::Fcb::LineType") << QByteArray("value.stationCodeTable") << QStringLiteral("stationUIC");
        QTest::newRow("polygon") << 4 << QStringLiteral("Trivaro::Fcb::PolygoneType") << QByteArray("value.firstEdge.geoUnit")
                                 << QStringLiteral("milliDegree");
        // Three index bits reach up to 7, but there are only five alternatives.
        for (int index = 5; index < 8; ++index) {
            QTest::addRow("index %d", index) << index << QString() << QByteArray() << QString();
        }
    }
    void testRegionalValidity()
    {
        QFETCH(int, index);
        QFETCH(QString, type);
        QFETCH(QByteArray, path);
        QFETCH(QString, expected);

        BitWriter bits;
        bits.writeBit(false).writeBits(uint64_t(index), 3);
        const auto region = decode<Fcb::RegionalValidityType>(bits);
        QCOMPARE(typeName(region.value.value()), type);
        if (type.isEmpty()) {
            // One marker bit and three index bits have been read at this point.
            QCOMPARE(region.error, errorAt(4, "Invalid CHOICE index."));
            return;
        }
        QCOMPARE(region.error, QByteArray());
        QCOMPARE(valueText(valueAt(QVariant::fromValue(region.value), path)), expected);
    }

    // Absent default fields keep their defaults, also in values that are absent themselves.
    void testDocumentDefaults_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("expected");

        QTest::newRow("reservation station table") << 0 << QByteArray("stationCodeTable") << QStringLiteral("stationUICReservation");
        QTest::newRow("reservation class") << 0 << QByteArray("classCode") << QStringLiteral("second");
        QTest::newRow("reservation price type") << 0 << QByteArray("priceType") << QStringLiteral("travelPrice");
        QTest::newRow("reservation service") << 0 << QByteArray("service") << QStringLiteral("seat");
        QTest::newRow("reservation luggage") << 0 << QByteArray("luggageIsSet") << QStringLiteral("false");
        // The luggage itself is absent, as the row before checks, yet reading through it must
        // still give the default of 3 pieces.
        QTest::newRow("reservation hand luggage") << 0 << QByteArray("luggage.maxHandLuggagePieces") << QStringLiteral("3");
        QTest::newRow("reservation other luggage") << 0 << QByteArray("luggage.maxNonHandLuggagePieces") << QStringLiteral("1");
        QTest::newRow("reservation places position") << 0 << QByteArray("compartmentDetails.position") << QStringLiteral("unspecified");
        QTest::newRow("car carriage station table") << 1 << QByteArray("stationCodeTable") << QStringLiteral("stationUICReservation");
        QTest::newRow("car carriage loading deck") << 1 << QByteArray("loadingDeck") << QStringLiteral("upper");
        QTest::newRow("car carriage price type") << 1 << QByteArray("priceType") << QStringLiteral("travelPrice");
        QTest::newRow("car carriage roof rack") << 1 << QByteArray("roofRackType") << QStringLiteral("norack");
        QTest::newRow("car carriage tariff") << 1 << QByteArray("tariff.numberOfPassengers") << QStringLiteral("1");
        QTest::newRow("open ticket station table") << 2 << QByteArray("stationCodeTable") << QStringLiteral("stationUIC");
        QTest::newRow("open ticket class") << 2 << QByteArray("classCode") << QStringLiteral("second");
        QTest::newRow("open ticket hand luggage") << 2 << QByteArray("luggage.maxHandLuggagePieces") << QStringLiteral("3");
        QTest::newRow("open ticket other luggage") << 2 << QByteArray("luggage.maxNonHandLuggagePieces") << QStringLiteral("1");
        QTest::newRow("pass class") << 3 << QByteArray("classCode") << QStringLiteral("second");
        QTest::newRow("pass valid from") << 3 << QByteArray("validFromDay") << QStringLiteral("0");
        QTest::newRow("pass valid until") << 3 << QByteArray("validUntilDay") << QStringLiteral("0");
        QTest::newRow("voucher value") << 4 << QByteArray("value") << QStringLiteral("0");
        // The year is a required field with a lower bound of 2016, so zero bits decode to 2016.
        // The customer card's year in the next row is expected to be 0 instead.
        QTest::newRow("voucher valid from year") << 4 << QByteArray("validFromYear") << QStringLiteral("2016");
        QTest::newRow("customer card until year") << 5 << QByteArray("validUntilYear") << QStringLiteral("0");
        QTest::newRow("countermark class") << 6 << QByteArray("classCode") << QStringLiteral("second");
        QTest::newRow("parking station table") << 7 << QByteArray("stationCodeTable") << QStringLiteral("stationUIC");
        QTest::newRow("FIP class") << 8 << QByteArray("classCode") << QStringLiteral("second");
        QTest::newRow("station passage table") << 9 << QByteArray("stationCodeTable") << QStringLiteral("stationUIC");
        QTest::newRow("delay confirmation type") << 11 << QByteArray("confirmationType") << QStringLiteral("travelerDelayConfirmation");
    }
    void testDocumentDefaults()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, path);
        QFETCH(QString, expected);

        const auto ticket = decodeRecord(documentRecord(index).data());
        QVERIFY(ticket.isValid());
        // The path starts at the record, so each row names its field relative to the first
        // document's ticket.
        QCOMPARE(valueText(valueAt(QVariant::fromValue(ticket), "transportDocument[0].ticket." + path)), expected);
    }

    // Of the five presence bits, the third and fourth are set: both hemispheres are present, while
    // unit, coordinate system and accuracy are absent. There is no extension marker before them.
    // Each hemisphere then takes one bit, and index 1 means south for hemisphereLongitude and west
    // for hemisphereLatitude.
    void testGeoCoordinate()
    {
        BitWriter bits;
        bits.writeBits(0b00110, 5).writeBit(true).writeBit(true);
        // Longitude comes before latitude on the wire. The different octet counts show that each
        // number's own length is followed, and the negative one that its sign is extended from 24
        // bits.
        writeInteger(bits, 13400, 2);
        writeInteger(bits, -52500, 3);
        const auto position = decode<Fcb::GeoCoordinateType>(bits);
        QCOMPARE(position.error, QByteArray());
        QCOMPARE(position.offset, bits.bitCount());
        QCOMPARE(position.value.geoUnit(), Fcb::milliDegree);
        QCOMPARE(position.value.coordinateSystem(), Fcb::wgs84);
        QCOMPARE(position.value.hemisphereLongitude(), Fcb::south);
        QCOMPARE(position.value.hemisphereLatitude(), Fcb::west);
        QCOMPARE(position.value.longitude(), 13400);
        QCOMPARE(position.value.latitude(), -52500);
        QVERIFY(!position.value.accuracyIsSet());
    }

    // An index past the declared values of a non-extensible enumeration is no error.
    void testEnumerationOutOfRange()
    {
        BitWriter bits;
        // Only geoUnit is present, with index 7 in its three bits. It becomes -1 rather than the
        // default, so callers can tell an unknown unit from an absent one.
        bits.writeBits(0b10000, 5).writeBits(0b111, 3);
        const auto position = decode<Fcb::GeoCoordinateType>(bits);
        QCOMPARE(position.error, QByteArray());
        QCOMPARE(int(position.value.geoUnit()), -1);
    }

    // The marker of passengerType is bit 13, after the structure's marker and 11 presence bits,
    // and is reported with the CHOICE wording. No index is read after it, so the field keeps its
    // default adult, and the next bit is already taken as restrictedToCountryOfResidence, ending
    // at offset 14.
    void testExtensibleEnumeration()
    {
        BitWriter bits;
        bits.writeBit(false);
        writePresence(bits, 11, {1});
        bits.writeBit(true).writeBit(true);
        const auto tariff = decode<Fcb::TariffType>(bits);
        QCOMPARE(tariff.error, errorAt(13, "CHOICE with extension marker set not implemented."));
        QCOMPARE(tariff.value.passengerType(), Fcb::adult);
        QVERIFY(tariff.value.restrictedToCountryOfResidence());
        QCOMPARE(tariff.offset, 14);
    }

    // After a set marker the presence bits are not read: optional fields count as absent, and the
    // second bit is taken directly as the required ticketHolder flag.
    void testTravelerExtensionMarker()
    {
        BitWriter bits;
        bits.writeBit(true).writeBit(true);
        const auto traveler = decode<Fcb::TravelerType>(bits);
        QCOMPARE(traveler.error, errorAt(1, "SEQUENCE with extension marker set not implemented."));
        QCOMPARE(traveler.offset, 2);
        QVERIFY(traveler.value.ticketHolder());
        QVERIFY(!traveler.value.genderIsSet());
        QCOMPARE(traveler.value.gender(), Fcb::unspecified);
    }

    // Presence bits 4, 5, 6 and 8 stand for the time, the issuer name, the currency and the PNR.
    // The three flags sit between name and currency and have no presence bits, as they are
    // required.
    void testIssuingDetail()
    {
        BitWriter bits;
        bits.writeBit(false);
        writePresence(bits, 14, {4, 5, 6, 8});
        bits.writeConstrainedWholeNumber(2023, 2016, 2269).writeConstrainedWholeNumber(60, 1, 366);
        bits.writeConstrainedWholeNumber(600, 0, 1440);
        writeUtf8(bits, QStringLiteral("Bahn AG"));
        // The middle flag differs from its neighbours, so that reading the flags in a shifted
        // position would be noticed.
        bits.writeBit(true).writeBit(false).writeBit(true);
        const auto currencyOffset = bits.bitCount();
        bits.writeIA5Characters("CHF");
        writeIA5(bits, "ABC123");
        const auto issuing = decode<Fcb::IssuingData>(bits);
        QCOMPARE(issuing.error, QByteArray());
        QCOMPARE(issuing.offset, bits.bitCount());
        // The currency has a fixed size of three characters and so no length determinant: 21 bits.
        // The PNR takes 8 bits for its length and 6 * 7 for its characters.
        QCOMPARE(bits.bitCount() - currencyOffset, 21 + 8 + 6 * 7);
        QCOMPARE(issuing.value.issuingYear(), 2023);
        QCOMPARE(issuing.value.issuingDay(), 60);
        QCOMPARE(issuing.value.issuingTime(), 600);
        QVERIFY(issuing.value.issuingTimeIsSet());
        QCOMPARE(issuing.value.issuerName(), QStringLiteral("Bahn AG"));
        QVERIFY(issuing.value.specimen());
        QVERIFY(!issuing.value.securePaperTicket());
        QVERIFY(issuing.value.activated());
        QCOMPARE(issuing.value.currency(), QByteArray("CHF"));
        QCOMPARE(issuing.value.currencyFract(), 2);
        QCOMPARE(issuing.value.issuerPNR(), QByteArray("ABC123"));
        QVERIFY(issuing.value.issuerPNRIsSet());
        QVERIFY(!issuing.value.issuerNumIsSet());
    }

    // Numbers without bounds keep all 64 bits.
    void testLargeNumbers()
    {
        BitWriter bits;
        bits.writeBit(false);
        writePresence(bits, 43, {4, 36});
        // The value lies between 2^36 and 2^37, so with its sign it needs five octets and would be
        // cut off in a 32-bit integer.
        writeInteger(bits, 123456789012, 5);
        bits.writeConstrainedWholeNumber(870, 0, 1440);
        // A single octet 0xff, which must be extended to -1 over the full width and not read as
        // 255.
        writeInteger(bits, -1, 1);
        const auto reservation = decode<Fcb::ReservationData>(bits);
        QCOMPARE(reservation.error, QByteArray());
        QCOMPARE(reservation.offset, bits.bitCount());
        QCOMPARE(reservation.value.referenceNum(), Q_INT64_C(123456789012));
        QCOMPARE(reservation.value.departureTime(), 870);
        QCOMPARE(reservation.value.price(), -1);
        QVERIFY(reservation.value.priceIsSet());
        QVERIFY(!reservation.value.trainNumIsSet());
    }

    // List elements start from their defaults and carry presence bits of their own.
    void testListElements()
    {
        BitWriter bits;
        bits.writeBit(false);
        writePresence(bits, 43, {33, 34});
        bits.writeConstrainedWholeNumber(0, 0, 1440);
        bits.writeLengthDeterminant(1);
        // The berth: extension marker, one presence bit for gender, three bits for the type and
        // the number of berths. As gender is absent, it is expected as its default, family.
        bits.writeBit(false).writeBit(false).writeBits(2, 3).writeConstrainedWholeNumber(2, 1, 999);
        bits.writeLengthDeterminant(2);
        // The first tariff has no optional fields and the second only ageBelow, so the checks
        // below fail if the elements share presence bits or values.
        bits.writeBit(false);
        writePresence(bits, 11, {});
        bits.writeBit(false);
        bits.writeBit(false);
        writePresence(bits, 11, {2});
        bits.writeConstrainedWholeNumber(12, 1, 64).writeBit(true);

        const auto reservation = decode<Fcb::ReservationData>(bits);
        QCOMPARE(reservation.error, QByteArray());
        QCOMPARE(reservation.offset, bits.bitCount());
        QCOMPARE(reservation.value.berth().size(), 1);
        const auto berth = reservation.value.berth().at(0);
        QCOMPARE(berth.berthType(), Fcb::doubleBerth);
        QCOMPARE(berth.numberOfBerths(), 2);
        QCOMPARE(berth.gender(), Fcb::CompartmentGenderType::family);
        const auto tariffs = reservation.value.tariffs();
        QCOMPARE(tariffs.size(), 2);
        QCOMPARE(tariffs[0].numberOfPassengers(), 1);
        QVERIFY(!tariffs[0].ageBelowIsSet());
        QVERIFY(!tariffs[0].restrictedToCountryOfResidence());
        QCOMPARE(tariffs[1].numberOfPassengers(), 1);
        QCOMPARE(tariffs[1].ageBelow(), 12);
        QVERIFY(tariffs[1].ageBelowIsSet());
        QVERIFY(tariffs[1].restrictedToCountryOfResidence());
    }

    // Neither the details nor the single periods have an extension marker; the two leading bits
    // are the presence of the periods and of the excluded ranges. The first period sets only a
    // time and the second only a day, so a value carried over from one to the other would show up.
    void testValidityPeriods()
    {
        BitWriter bits;
        bits.writeBits(0b10, 2).writeLengthDeterminant(2);
        writePresence(bits, 6, {1});
        bits.writeConstrainedWholeNumber(600, 0, 1440);
        writePresence(bits, 6, {3});
        bits.writeConstrainedWholeNumber(5, 0, 370);
        const auto details = decode<Fcb::ValidityPeriodDetailType>(bits);
        QCOMPARE(details.error, QByteArray());
        QCOMPARE(details.offset, bits.bitCount());
        const auto periods = details.value.validityPeriod();
        QCOMPARE(periods.size(), 2);
        QVERIFY(periods[0].validFromTimeIsSet());
        QCOMPARE(periods[0].validFromTime(), 600);
        QCOMPARE(periods[0].validUntilDay(), 0);
        QVERIFY(!periods[1].validFromTimeIsSet());
        QCOMPARE(periods[1].validUntilDay(), 5);
        QVERIFY(!details.value.excludedTimeRangeIsSet());
    }

    void testNestedRoutes()
    {
        BitWriter bits;
        // Each pass opens a station whose route list holds one element, and leaves it unfinished:
        // the next station written is that element. The fields that follow the list can only be
        // written once the inner station is complete.
        for (int level = 1; level <= 2; ++level) {
            bits.writeBit(false);
            writePresence(bits, 9, {1, 4});
            bits.writeConstrainedWholeNumber(8000000 + level, 1, 9999999).writeLengthDeterminant(1);
        }
        bits.writeBit(false);
        writePresence(bits, 9, {1, 8});
        bits.writeConstrainedWholeNumber(8000003, 1, 9999999).writeBit(true);
        writeInteger(bits, 7, 1);
        // Closes the two open stations from the inside out: first the border flag of 8000002,
        // which is false, then that of 8000001, which is true. Swapping them would exchange the
        // two expected values.
        bits.writeBit(false).writeBit(true);

        const auto via = decode<Fcb::ViaStationType>(bits);
        QCOMPARE(via.error, QByteArray());
        QCOMPARE(via.offset, bits.bitCount());
        const auto root = QVariant::fromValue(via.value);
        QCOMPARE(valueText(valueAt(root, "stationNum")), QStringLiteral("8000001"));
        QCOMPARE(valueText(valueAt(root, "border")), QStringLiteral("true"));
        QCOMPARE(valueText(valueAt(root, "route[0].stationNum")), QStringLiteral("8000002"));
        QCOMPARE(valueText(valueAt(root, "route[0].border")), QStringLiteral("false"));
        QCOMPARE(valueText(valueAt(root, "route[0].routeIdIsSet")), QStringLiteral("false"));
        QCOMPARE(valueText(valueAt(root, "route[0].route[0].stationNum")), QStringLiteral("8000003"));
        QCOMPARE(valueText(valueAt(root, "route[0].route[0].routeId")), QStringLiteral("7"));
        QCOMPARE(valueText(valueAt(root, "route[0].route[0].border")), QStringLiteral("true"));
        QCOMPARE(valueText(valueAt(root, "route[0].route[0].routeIsSet")), QStringLiteral("false"));
    }

    // Despite its name, stationIA5 is decoded as UTF-8, which the umlaut shows. The parking date
    // has a lower bound of -1, so 3 is encoded as 4.
    void testParkingStationText()
    {
        BitWriter bits;
        bits.writeBit(false);
        writePresence(bits, 17, {10});
        writeIA5(bits, "P1");
        bits.writeConstrainedWholeNumber(3, -1, 370);
        writeUtf8(bits, QStringLiteral("Parkhaus Süd"));
        writeUtf8(bits, QStringLiteral("Köln Messe/Deutz"));
        const auto parking = decode<Fcb::ParkingGroundData>(bits);
        QCOMPARE(parking.error, QByteArray());
        QCOMPARE(parking.offset, bits.bitCount());
        QCOMPARE(parking.value.parkingGroundId(), QByteArray("P1"));
        QCOMPARE(parking.value.fromParkingDate(), 3);
        QCOMPARE(parking.value.location(), QStringLiteral("Parkhaus Süd"));
        QCOMPARE(parking.value.stationIA5(), QStringLiteral("Köln Messe/Deutz"));
        QVERIFY(parking.value.stationIA5IsSet());
    }

    // The two days are the ends of the range 0 to 370, and the two years differ, so mixed up
    // fields would be noticed. All four are written without a presence bit, as they are required,
    // while the voucher's value is absent and reads as 0.
    void testVoucherValidity()
    {
        BitWriter bits;
        bits.writeBit(false);
        writePresence(bits, 10, {});
        bits.writeConstrainedWholeNumber(2024, 2016, 2269).writeConstrainedWholeNumber(0, 0, 370);
        bits.writeConstrainedWholeNumber(2025, 2016, 2269).writeConstrainedWholeNumber(370, 0, 370);
        const auto voucher = decode<Fcb::VoucherData>(bits);
        QCOMPARE(voucher.error, QByteArray());
        QCOMPARE(voucher.offset, bits.bitCount());
        QCOMPARE(voucher.value.validFromYear(), 2024);
        QCOMPARE(voucher.value.validFromDay(), 0);
        QCOMPARE(voucher.value.validUntilYear(), 2025);
        QCOMPARE(voucher.value.validUntilDay(), 370);
        QCOMPARE(voucher.value.value(), 0);
    }

    // These fields are laid out as real tickets have them: a title of up to three characters and
    // a status provider of 1..32000 in a traveller ...
    void testTravelerWireFormat()
    {
        BitWriter bits;
        bits.writeBit(false);
        writePresence(bits, 17, {5, 16});
        // The title's length is a number from 1 to 3 and takes two bits, not the eight of a
        // general length determinant. Its characters follow with seven bits each.
        bits.writeConstrainedWholeNumber(3, 1, 3).writeIA5Characters("Mrs");
        bits.writeBit(true);
        bits.writeLengthDeterminant(1);
        // A status has no extension marker, so its four presence bits come first. The provider
        // number then takes 15 bits, holding 1080 - 1 = 1079.
        writePresence(bits, 4, {0});
        bits.writeConstrainedWholeNumber(1080, 1, 32000);
        const auto traveler = decode<Fcb::TravelerType>(bits);
        QCOMPARE(traveler.error, QByteArray());
        QCOMPARE(traveler.offset, bits.bitCount());
        QCOMPARE(traveler.value.title(), QByteArray("Mrs"));
        QVERIFY(traveler.value.ticketHolder());
        QCOMPARE(traveler.value.status().size(), 1);
        QCOMPARE(traveler.value.status().at(0).statusProviderNum(), 1080);
    }

    // ... and a car-carriage reservation with a service brand of 1..32000, a required number
    // plate and a boat category of 0..6.
    void testCarCarriageWireFormat()
    {
        BitWriter bits;
        bits.writeBit(false);
        // Presence bit 12 is the service brand and bit 26 the boat category. The number plate, the
        // car category and the roof flag are required and have none.
        writePresence(bits, 41, {12, 26});
        bits.writeConstrainedWholeNumber(1, 1, 32000);
        writeIA5(bits, "B-XY 123");
        // The ranges set the widths: four bits for 0 to 9 and three for 0 to 6. A different upper
        // bound for the boat category could change its width and shift everything after it.
        bits.writeConstrainedWholeNumber(4, 0, 9).writeConstrainedWholeNumber(6, 0, 6).writeBit(true);
        // The required tariff, with its marker, 11 presence bits and the residence flag; its
        // passenger count is absent and defaults to 1.
        bits.writeBit(false);
        writePresence(bits, 11, {});
        bits.writeBit(false);
        const auto car = decode<Fcb::CarCarriageReservationData>(bits);
        QCOMPARE(car.error, QByteArray());
        QCOMPARE(car.offset, bits.bitCount());
        QCOMPARE(car.value.serviceBrand(), 1);
        QCOMPARE(car.value.numberPlate(), QByteArray("B-XY 123"));
        QCOMPARE(car.value.carCategory(), 4);
        QCOMPARE(car.value.boatCategory(), 6);
        QVERIFY(car.value.boatCategoryIsSet());
        QVERIFY(car.value.textileRoof());
        QCOMPARE(car.value.tariff().numberOfPassengers(), 1);
        QCOMPARE(car.value.loadingDeck(), Fcb::LoadingDeckType::upper);
    }
};

// Runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(FcbDecodingTest)

#include "fcbdecodingtest.moc"
