#pragma once

#include "datatypes/datatypes.h"

#include <QDateTime>
#include <QUrl>

namespace Trivaro {

#define TRIVARO_EVENT_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, name, setName) \
    STORED(C, QString, description, setDescription) \
    STORED(C, QUrl, image, setImage) \
    STORED(C, QUrl, url, setUrl) \
    STORED(C, QDateTime, startDate, setStartDate) \
    STORED(C, QDateTime, endDate, setEndDate) \
    STORED(C, QDateTime, doorTime, setDoorTime) \
    STORED(C, QVariant, location, setLocation)

class EventPrivate;

/// A concert, fair, match or similar; location holds the venue, usually a Place.
/// Despite their names, startDate and endDate are date-times.
class TRIVARO_EXPORT Event
{
    TRIVARO_GADGET(Event, TRIVARO_EVENT_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::Event)
