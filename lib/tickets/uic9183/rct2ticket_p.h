#pragma once

#include "computedonce_p.h"
#include "rct2ticket.h"
#include "uic9183head.h"
#include "uic9183ticketlayout.h"
#include "trivaro_export.h"

#include <QDate>
#include <QRegularExpressionMatch>
#include <QSharedData>
#include <QStringView>

#include <memory>

namespace Trivaro {

namespace Rct2TicketUtil {

/// The date at the start of @p text, printed as "dd.MM.yyyy" or as "dd.MM.yy" (taken as 20yy);
/// invalid when neither reads. Shared by the first and the last day of validity.
TRIVARO_AUTOTEST_EXPORT QDate readPrintedDate(QStringView text);

}

/// The cells of an RCT2 layout that do not depend on the context date, interpreted once, on
/// first use, since every getter consults the kind of ticket. Shared by the readings of one
/// layout: the parser's own and the one it hands out would otherwise interpret it twice.
class Rct2LayoutCells
{
public:
    explicit Rct2LayoutCells(const Uic9183TicketLayout &layout);

    bool isValid() const;
    Rct2Ticket::Type type() const;
    QDate firstDayOfValidity() const;
    QRegularExpressionMatch reservationLine() const;

private:
    Rct2Ticket::Type readType() const;
    QDate readFirstDayOfValidity() const;
    QRegularExpressionMatch matchReservationLine() const;

    const Uic9183TicketLayout m_layout;
    Internal::ComputedOnce<bool> m_isValid;
    Internal::ComputedOnce<Rct2Ticket::Type> m_type;
    Internal::ComputedOnce<QDate> m_firstDayOfValidity;
    Internal::ComputedOnce<QRegularExpressionMatch> m_reservationLine;
};

/// What an RCT2 ticket reads from its layout.
class Rct2TicketPrivate : public QSharedData
{
public:
    /// A copy is another reading of the same layout, with a context of its own.
    explicit Rct2TicketPrivate(const Uic9183TicketLayout &layout = {});

    bool isValid() const;
    Rct2Ticket::Type type() const;
    QDate firstDayOfValidity() const;
    QRegularExpressionMatch reservationLineMatch() const;
    QDateTime journeyTime(int row, int dateColumn, int timeColumn) const;
    QString station(int row, int column, int width) const;
    QString trimmedText(int row, int column, int width) const;

    Uic9183TicketLayout layout;
    std::shared_ptr<const Rct2LayoutCells> cells;
    QDateTime contextDateTime;
    // The parser dates its layouts from U_HEAD; its issuing time is read only when a journey
    // date needs it, a local-time conversion being the costliest part of it.
    Uic9183Head contextHead;

private:
    QDate contextDate() const;
};

}
