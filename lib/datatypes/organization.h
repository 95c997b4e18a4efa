/*
 * Declares organizations as a family of copy-on-write values: contact data, position and actions
 * sit in the root, Airline adds a code, and the business classes add only a type. The derived
 * handles use the root's pointer, so an Airline copied into an Organization keeps its code in the
 * data, although the Organization handle has no getter for it.
 */
#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/geocoordinates.h"
#include "datatypes/postaladdress.h"

#include <QUrl>
#include <QVariantList>

namespace Trivaro {

// geoUri is computed from geo, so it has no setter; without valid coordinates it is empty, and
// 52.5 with 13.25 gives geo:52.5,13.25.
#define TRIVARO_ORGANIZATION_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, name, setName) \
    STORED(C, QString, identifier, setIdentifier) \
    STORED(C, QString, description, setDescription) \
    STORED(C, QUrl, image, setImage) \
    STORED(C, QUrl, logo, setLogo) \
    STORED(C, QString, email, setEmail) \
    STORED(C, QString, telephone, setTelephone) \
    STORED(C, QUrl, url, setUrl) \
    STORED(C, Trivaro::PostalAddress, address, setAddress) \
    STORED(C, Trivaro::GeoCoordinates, geo, setGeo) \
    STORED(C, QVariantList, potentialAction, setPotentialAction) \
    COMPUTED(C, QUrl, geoUri)

#define TRIVARO_AIRLINE_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, iataCode, setIataCode)

class OrganizationPrivate;

/// A company or institution: a carrier, an issuer, a rental company, or a business that is
/// itself the booked place.
class TRIVARO_EXPORT Organization
{
    TRIVARO_GADGET(Organization, TRIVARO_ORGANIZATION_PROPERTIES)
};

class AirlinePrivate;
class TRIVARO_EXPORT Airline : public Organization
{
    TRIVARO_DERIVED_GADGET(Airline, TRIVARO_AIRLINE_PROPERTIES)
};

// A variant holding a FoodEstablishment or LodgingBusiness also converts to LocalBusiness, but one
// holding an Airline does not.
class LocalBusinessPrivate;
class TRIVARO_EXPORT LocalBusiness : public Organization
{
    TRIVARO_DERIVED_GADGET(LocalBusiness, TRIVARO_NO_PROPERTIES)
};

class FoodEstablishmentPrivate;
/// A restaurant.
class TRIVARO_EXPORT FoodEstablishment : public LocalBusiness
{
    TRIVARO_DERIVED_GADGET(FoodEstablishment, TRIVARO_NO_PROPERTIES)
};

class LodgingBusinessPrivate;
/// A hotel.
class TRIVARO_EXPORT LodgingBusiness : public LocalBusiness
{
    TRIVARO_DERIVED_GADGET(LodgingBusiness, TRIVARO_NO_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::Organization)
Q_DECLARE_METATYPE(Trivaro::Airline)
Q_DECLARE_METATYPE(Trivaro::LocalBusiness)
Q_DECLARE_METATYPE(Trivaro::FoodEstablishment)
Q_DECLARE_METATYPE(Trivaro::LodgingBusiness)
