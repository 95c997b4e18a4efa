/*
 * Turns Event's property list into its shared data, accessors and member-wise equality.
 */
#include "event.h"

#include "datatypes_p.h"

namespace Trivaro {

class EventPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(Event, TRIVARO_EVENT_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(Event, TRIVARO_EVENT_PROPERTIES)

}

#include "moc_event.cpp"
