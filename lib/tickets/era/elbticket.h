#pragma once

#include "elbticketsegment.h"

#include <optional>

namespace Trivaro {

/// An ERA ELB ticket: printable ASCII in fixed columns, a header and up to two travel segments.
class TRIVARO_EXPORT ELBTicket
{
    Q_GADGET
    TRIVARO_ELB_STR_PROPERTY(idFormat, 0, 1)
    TRIVARO_ELB_STR_PROPERTY(pectabCode, 1, 1)
    TRIVARO_ELB_STR_PROPERTY(ticketCode, 2, 2)
    TRIVARO_ELB_STR_PROPERTY(pnr, 4, 6)
    TRIVARO_ELB_STR_PROPERTY(tcnCode, 10, 9)
    TRIVARO_ELB_NUM_PROPERTY(specimen, 19, 1)
    TRIVARO_ELB_NUM_PROPERTY(barcodeVersion, 20, 1)
    TRIVARO_ELB_NUM_PROPERTY(sequenceNumberCurrent, 21, 1)
    TRIVARO_ELB_NUM_PROPERTY(sequenceNumberTotal, 22, 1)
    TRIVARO_ELB_STR_PROPERTY(futureUse, 23, 10)
    TRIVARO_ELB_STR_PROPERTY(travelerType, 33, 2)
    TRIVARO_ELB_NUM_PROPERTY(numberAdults, 35, 2)
    TRIVARO_ELB_NUM_PROPERTY(numberChildren, 37, 2)
    TRIVARO_ELB_NUM_PROPERTY(year, 39, 1)
    TRIVARO_ELB_NUM_PROPERTY(emissionDay, 40, 3)
    TRIVARO_ELB_NUM_PROPERTY(beginValidityDay, 43, 3)
    TRIVARO_ELB_NUM_PROPERTY(endValidityDay, 46, 3)
    Q_PROPERTY(Trivaro::ELBTicketSegment segment1 READ segment1)
    Q_PROPERTY(Trivaro::ELBTicketSegment segment2 READ segment2)
    Q_PROPERTY(QString rawData READ rawData)

public:
    /// A ticket without data; parse() makes the real ones.
    ELBTicket();

    /// At least 85 bytes starting with 'e'.
    static bool maybeELBTicket(const QByteArray &data);
    /// The ticket, when @p data passes validation.
    static std::optional<ELBTicket> parse(const QByteArray &data);

    /// Segment 1, always.
    ELBTicketSegment segment1() const;
    /// Segment 2 when it is valid, else a segment without data.
    ELBTicketSegment segment2() const;
    /// The data up to its first zero byte.
    QString rawData() const;

    /// The emission day in the latest year at or before the context's year that ends in year.
    Q_INVOKABLE QDate emissionDate(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate emissionDate() const;
    /// The begin-validity day, in the year after emission when it comes before the emission day.
    Q_INVOKABLE QDate validFromDate(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate validFromDate() const;
    /// The end-validity day, a year later again when it comes before the begin-validity day.
    Q_INVOKABLE QDate validUntilDate(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate validUntilDate() const;

    /// The bytes of @p width columns from @p column as UTF-8, untrimmed (a width of -1 reads to the end);
    /// a null text when they do not lie within the data.
    Q_INVOKABLE QString readString(int column, int width) const;
    /// The columns as a decimal number, 0 when they do not form one; -1 when they do not lie within the data.
    Q_INVOKABLE int readNumber(int column, int width) const;

private:
    friend class ELBTicketSegment;
    explicit ELBTicket(const QByteArray &data);
    /// The day in the year of emission plus @p yearsAfterEmission years.
    QDate dateAfterEmission(int yearsAfterEmission, int day, const QDateTime &contextDate) const;

    QByteArray m_data;
};

}

Q_DECLARE_METATYPE(Trivaro::ELBTicket)
