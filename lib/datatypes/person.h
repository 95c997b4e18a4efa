#pragma once

#include "datatypes/datatypes.h"

namespace Trivaro {

#define TRIVARO_PERSON_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, name, setName) \
    STORED(C, QString, email, setEmail) \
    STORED(C, QString, familyName, setFamilyName) \
    STORED(C, QString, givenName, setGivenName)

class PersonPrivate;

/// A person, as named on a booking or ticket.
class TRIVARO_EXPORT Person
{
    TRIVARO_GADGET(Person, TRIVARO_PERSON_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::Person)
