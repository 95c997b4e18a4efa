/*
 * Defines the shared data of Person and expands its property list into the accessors' code.
 */
#include "person.h"

#include "datatypes_p.h"

namespace Trivaro {

class PersonPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(Person, TRIVARO_PERSON_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(Person, TRIVARO_PERSON_PROPERTIES)

}

#include "moc_person.cpp"
