#pragma once

#include "trivaro_export.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>

// One line per field of a boarding-pass section; moc expands these.
#define TRIVARO_BCBP_STR_PROPERTY(Name, Offset, Length) \
public: \
    Q_PROPERTY(QString Name READ Name) \
    inline QString Name() const { return readString(Offset, Length); } \
private:

#define TRIVARO_BCBP_NUM_PROPERTY(Name, Offset, Length) \
public: \
    Q_PROPERTY(int Name READ Name) \
    inline int Name() const { return readNumericValue(Offset, Length, 10); } \
private:

#define TRIVARO_BCBP_HEX_PROPERTY(Name, Offset) \
public: \
    Q_PROPERTY(int Name READ Name) \
    inline int Name() const { return readSize(Offset); } \
private:

namespace Trivaro {

class IataBcbp;

/// A view of one section of a boarding-pass text. It shares the ticket's text, so it stays
/// usable when the ticket goes away.
class TRIVARO_EXPORT IataBcbpSectionBase
{
    Q_GADGET
public:
    /// The field with surrounding white space removed (an all-blank field is empty, not null);
    /// a null text when the section is shorter than @p offset + @p length.
    Q_INVOKABLE QString readString(int offset, int length) const;
    /// The field as an integer in @p base, surrounding blanks ignored; 0 when it is no number
    /// or the section is shorter than @p offset + @p length.
    Q_INVOKABLE int readNumericValue(int offset, int length, int base) const;

protected:
    IataBcbpSectionBase() = default;

    QStringView view() const { return QStringView(m_text.constData() + m_offset, m_length); }
    /// Characters in the view.
    int viewLength() const { return m_length; }
    /// A size field: exactly two hexadecimal digits, 0 otherwise.
    int readSize(int offset) const;
    /// The size field at @p position of @p text, 0 when it is missing or malformed. Inline: the
    /// sections are found through these fields on every access.
    static int sizeField(QStringView text, qint64 position)
    {
        if (position < 0 || position + 2 > text.size()) {
            return 0;
        }
        // Exactly two hex digits: no sign, no blanks, no "0x", so a size is never negative.
        const auto high = hexDigitValue(text[static_cast<qsizetype>(position)]);
        const auto low = hexDigitValue(text[static_cast<qsizetype>(position) + 1]);
        return high < 0 || low < 0 ? 0 : high * 16 + low;
    }

private:
    friend class IataBcbp;
    static int hexDigitValue(QChar c)
    {
        const auto u = c.unicode();
        if (u >= '0' && u <= '9') {
            return u - '0';
        }
        if (u >= 'a' && u <= 'f') {
            return u - 'a' + 10;
        }
        if (u >= 'A' && u <= 'F') {
            return u - 'A' + 10;
        }
        return -1;
    }

    /// The view of @p length characters at @p offset, clipped to the text.
    template <typename Section>
    TRIVARO_NO_EXPORT static Section makeSection(const QString &text, qint64 offset, qint64 length);
    IataBcbpSectionBase(const QString &text, int offset, int length)
        : m_text(text)
        , m_offset(offset)
        , m_length(length)
    {
    }

    QString m_text;
    int m_offset = 0;
    int m_length = 0;
};

/// The first 23 characters: format, number of legs, passenger name.
class TRIVARO_EXPORT IataBcbpUniqueMandatorySection : public IataBcbpSectionBase
{
    Q_GADGET
    TRIVARO_BCBP_STR_PROPERTY(formatCode, 0, 1)
    TRIVARO_BCBP_NUM_PROPERTY(numberOfLegs, 1, 1)
    TRIVARO_BCBP_STR_PROPERTY(passengerName, 2, 20)
    TRIVARO_BCBP_STR_PROPERTY(electronicTicketIndicator, 22, 1)
public:
    IataBcbpUniqueMandatorySection() = default;
    /// One to four legs.
    bool isValid() const;
};

/// The conditional items that apply to the whole boarding pass, after the '>' marker.
class TRIVARO_EXPORT IataBcbpUniqueConditionalSection : public IataBcbpSectionBase
{
    Q_GADGET
    TRIVARO_BCBP_NUM_PROPERTY(version, 1, 1)
    TRIVARO_BCBP_HEX_PROPERTY(fieldSize, 2)
    TRIVARO_BCBP_STR_PROPERTY(passengerDescription, 4, 1)
    TRIVARO_BCBP_STR_PROPERTY(sourceOfCheckin, 5, 1)
    TRIVARO_BCBP_STR_PROPERTY(sourceOfBoardingPassIssuance, 6, 1)
    TRIVARO_BCBP_NUM_PROPERTY(yearOfIssue, 7, 1)
    TRIVARO_BCBP_NUM_PROPERTY(dayOfIssue, 8, 3)
    TRIVARO_BCBP_STR_PROPERTY(documentType, 11, 1)
    TRIVARO_BCBP_STR_PROPERTY(airlineDesignatorOfBoardingPassIssuer, 12, 3)
    TRIVARO_BCBP_STR_PROPERTY(baggageTagLicensePlateNumber1, 15, 13)
    TRIVARO_BCBP_STR_PROPERTY(baggageTagLicensePlateNumber2, 28, 13)
    TRIVARO_BCBP_STR_PROPERTY(baggageTagLicensePlateNumber3, 41, 13)
public:
    IataBcbpUniqueConditionalSection() = default;
    /// Short sections pass; longer ones need a day of issue of digits or blanks, at most 366.
    bool isValid() const;

    /// The day of issue in the latest year at or before the context's year that ends in yearOfIssue.
    Q_INVOKABLE QDate dateOfIssue(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate dateOfIssue() const;
};

/// The mandatory items of one flight leg, 37 characters.
class TRIVARO_EXPORT IataBcbpRepeatedMandatorySection : public IataBcbpSectionBase
{
    Q_GADGET
    TRIVARO_BCBP_STR_PROPERTY(operatingCarrierPNRCode, 0, 7)
    TRIVARO_BCBP_STR_PROPERTY(fromCityAirportCode, 7, 3)
    TRIVARO_BCBP_STR_PROPERTY(toCityAirportCode, 10, 3)
    TRIVARO_BCBP_STR_PROPERTY(operatingCarrierDesignator, 13, 3)
    TRIVARO_BCBP_STR_PROPERTY(flightNumber, 16, 5)
    TRIVARO_BCBP_NUM_PROPERTY(dayOfFlight, 21, 3)
    TRIVARO_BCBP_STR_PROPERTY(compartmentCode, 24, 1)
    TRIVARO_BCBP_STR_PROPERTY(seatNumber, 25, 4)
    TRIVARO_BCBP_STR_PROPERTY(checkinSequenceNumber, 29, 5)
    TRIVARO_BCBP_STR_PROPERTY(passengerStatus, 34, 1)
    TRIVARO_BCBP_HEX_PROPERTY(variableFieldSize, 35)
public:
    IataBcbpRepeatedMandatorySection() = default;
    /// Upper-case airport codes and a day of flight of digits or blanks, below 367.
    bool isValid() const;

    /// The day of flight on or after the context's date.
    Q_INVOKABLE QDate dateOfFlight(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate dateOfFlight() const;
};

/// The conditional items of one flight leg.
class TRIVARO_EXPORT IataBcbpRepeatedConditionalSection : public IataBcbpSectionBase
{
    Q_GADGET
    TRIVARO_BCBP_HEX_PROPERTY(conditionalFieldSize, 0)
    TRIVARO_BCBP_STR_PROPERTY(airlineNumericCode, 2, 3)
    TRIVARO_BCBP_STR_PROPERTY(documentNumber, 5, 10)
    TRIVARO_BCBP_STR_PROPERTY(selecteeIndicator, 15, 1)
    TRIVARO_BCBP_STR_PROPERTY(internationalDocumentVerification, 16, 1)
    TRIVARO_BCBP_STR_PROPERTY(marketingCarrierDesignator, 17, 3)
    TRIVARO_BCBP_STR_PROPERTY(frequentFlyerAirlineDesignator, 20, 3)
    TRIVARO_BCBP_STR_PROPERTY(frequenFlyerNumber, 23, 16)
    TRIVARO_BCBP_STR_PROPERTY(idAdIndicator, 39, 1)
    TRIVARO_BCBP_STR_PROPERTY(freeBaggageAllowance, 40, 3)
    TRIVARO_BCBP_STR_PROPERTY(fastTrack, 43, 1)
public:
    IataBcbpRepeatedConditionalSection() = default;
};

/// The security data after the '^' marker.
class TRIVARO_EXPORT IataBcbpSecuritySection : public IataBcbpSectionBase
{
    Q_GADGET
    TRIVARO_BCBP_STR_PROPERTY(type, 1, 1)
    TRIVARO_BCBP_HEX_PROPERTY(size, 2)
    Q_PROPERTY(QString securityData READ securityData)
public:
    IataBcbpSecuritySection() = default;
    QString securityData() const;
};

}

Q_DECLARE_METATYPE(Trivaro::IataBcbpUniqueMandatorySection)
Q_DECLARE_METATYPE(Trivaro::IataBcbpUniqueConditionalSection)
Q_DECLARE_METATYPE(Trivaro::IataBcbpRepeatedMandatorySection)
Q_DECLARE_METATYPE(Trivaro::IataBcbpRepeatedConditionalSection)
Q_DECLARE_METATYPE(Trivaro::IataBcbpSecuritySection)
