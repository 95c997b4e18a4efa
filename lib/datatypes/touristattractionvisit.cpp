/*
 * Defines the shared data of TouristAttractionVisit and generates the accessors for the attraction
 * and the two times.
 */
#include "touristattractionvisit.h"

#include "datatypes_p.h"

namespace Trivaro {

class TouristAttractionVisitPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(TouristAttractionVisit, TRIVARO_TOURIST_ATTRACTION_VISIT_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(TouristAttractionVisit, TRIVARO_TOURIST_ATTRACTION_VISIT_PROPERTIES)

}

#include "moc_touristattractionvisit.cpp"
