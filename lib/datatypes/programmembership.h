/*
 * Declares the value type for a membership card, which combines the card's own data with its
 * holder as a Person and a barcode token.
 */
#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/person.h"
#include "datatypes/token.h"

#include <QDateTime>
#include <QVariantList>

namespace Trivaro {

// The stored token is the single source for tokenType and tokenData: they have no setters, and
// setToken() is the way to change them.
#define TRIVARO_PROGRAM_MEMBERSHIP_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, programName, setProgramName) \
    STORED(C, QString, membershipNumber, setMembershipNumber) \
    STORED(C, Trivaro::Person, member, setMember) \
    STORED(C, QVariantList, subjectOf, setSubjectOf) \
    STORED(C, QString, token, setToken) \
    COMPUTED(C, Trivaro::Token::TokenType, tokenType) \
    COMPUTED(C, QVariant, tokenData) \
    STORED(C, QDateTime, validFrom, setValidFrom) \
    STORED(C, QDateTime, validUntil, setValidUntil)

class ProgramMembershipPrivate;

/// A loyalty or discount card; token has the form of a ticket's barcode token.
class TRIVARO_EXPORT ProgramMembership
{
    TRIVARO_GADGET(ProgramMembership, TRIVARO_PROGRAM_MEMBERSHIP_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::ProgramMembership)
