/*
 * Declares the reference-counted data behind the organization handles. The inheritance of the data
 * classes starts at QSharedData, so a single count serves an object of whatever kind.
 */
#pragma once

#include "datatypes/datatypes_p.h"
#include "datatypes/organization.h"

namespace Trivaro {

class OrganizationPrivate : public QSharedData
{
public:
    TRIVARO_ROOT_PRIVATE(Organization)
    TRIVARO_PRIVATE_MEMBERS(Organization, TRIVARO_ORGANIZATION_PROPERTIES)
};

class AirlinePrivate : public OrganizationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(Airline)
    TRIVARO_PRIVATE_MEMBERS(Airline, TRIVARO_AIRLINE_PROPERTIES)
};

/* Adds no property list, so its properties are those of OrganizationPrivate alone. */
class LocalBusinessPrivate : public OrganizationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(LocalBusiness)
};

class FoodEstablishmentPrivate : public LocalBusinessPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(FoodEstablishment)
};

class LodgingBusinessPrivate : public LocalBusinessPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(LodgingBusiness)
};

}
