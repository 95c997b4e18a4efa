#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>

// One line per field of an ELB ticket or segment; moc expands these.
#define TRIVARO_ELB_STR_PROPERTY(Name, Column, Width) \
public: \
    Q_PROPERTY(QString Name READ Name) \
    inline QString Name() const { return readString(Column, Width); } \
private:

#define TRIVARO_ELB_NUM_PROPERTY(Name, Column, Width) \
public: \
    Q_PROPERTY(int Name READ Name) \
    inline int Name() const { return readNumber(Column, Width); } \
private:

namespace Trivaro {

class ELBTicket;

/// One travel segment of an ERA ELB ticket: 36 columns from column 49 (segment 1) or 85 (segment 2).
class TRIVARO_EXPORT ELBTicketSegment
{
    Q_GADGET
    TRIVARO_ELB_STR_PROPERTY(departureStation, 0, 5)
    TRIVARO_ELB_STR_PROPERTY(arrivalStation, 5, 5)
    TRIVARO_ELB_STR_PROPERTY(trainNumber, 10, 6)
    TRIVARO_ELB_STR_PROPERTY(securityCode, 16, 4)
    TRIVARO_ELB_NUM_PROPERTY(departureDay, 20, 3)
    TRIVARO_ELB_STR_PROPERTY(coachNumber, 23, 3)
    TRIVARO_ELB_STR_PROPERTY(seatNumber, 26, 3)
    TRIVARO_ELB_STR_PROPERTY(classOfTransport, 29, 1)
    TRIVARO_ELB_STR_PROPERTY(tariffCode, 30, 4)
    TRIVARO_ELB_STR_PROPERTY(classOfService, 34, 2)
    Q_PROPERTY(bool isValid READ isValid)

public:
    /// A segment without data.
    ELBTicketSegment();

    /// All 36 columns present, a departure day above 0 and class of transport "1" or "2".
    bool isValid() const;

    /// The departure day in the year of emission, or the year after when it comes before the emission day.
    Q_INVOKABLE QDate departureDate(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate departureDate() const;

    /// A field at @p column relative to the segment start; see ELBTicket::readString().
    Q_INVOKABLE QString readString(int column, int width) const;
    /// A numeric field at @p column relative to the segment start; see ELBTicket::readNumber().
    Q_INVOKABLE int readNumber(int column, int width) const;

private:
    friend class ELBTicket;
    ELBTicketSegment(const QByteArray &data, int start);

    QByteArray m_data;
    int m_start = -1;
};

}

Q_DECLARE_METATYPE(Trivaro::ELBTicketSegment)
