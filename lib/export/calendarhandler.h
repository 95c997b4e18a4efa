#pragma once

#include "trivaro_export.h"

#include "platform/calendar/calendarevent.h"

#include <QSharedPointer>
#include <QVariant>
#include <QVector>

namespace Trivaro {

class Calendar;

/// Reservations as calendar events and back. An event made here has a uid beginning with
/// "TRI-" and keeps the reservations it was made from as JSON-LD, so that an application can
/// find and update it later.
namespace CalendarHandler {

/// Whether @p reservation has the times an event needs.
TRIVARO_EXPORT bool canCreateEvent(const QVariant &reservation);

/// Fills @p event from the reservations of one booking (grouped by the caller); the first one's
/// type decides what is filled. Types without a calendar form leave the event as it is.
TRIVARO_EXPORT void fillEvent(const QVector<QVariant> &reservations, const CalendarEvent::Ptr &event);

/// The reservations stored in @p event; empty when it holds none or they cannot be read.
TRIVARO_EXPORT QVector<QVariant> reservationsForEvent(const CalendarEvent::Ptr &event);

/// The events of @p calendar made for @p reservation (a reservation or an event), once per
/// stored reservation that describes the same thing.
TRIVARO_EXPORT QVector<CalendarEvent::Ptr> findEvents(const Calendar *calendar, const QVariant &reservation);
TRIVARO_EXPORT QVector<CalendarEvent::Ptr> findEvents(const QSharedPointer<Calendar> &calendar, const QVariant &reservation);

}

}
