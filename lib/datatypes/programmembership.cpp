/*
 * Defines the shared data and accessors of ProgramMembership; the two computed token properties
 * are derived from the stored token at each call.
 */
#include "programmembership.h"

#include "datatypes_p.h"

namespace Trivaro {

class ProgramMembershipPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(ProgramMembership, TRIVARO_PROGRAM_MEMBERSHIP_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(ProgramMembership, TRIVARO_PROGRAM_MEMBERSHIP_PROPERTIES)

Token::TokenType ProgramMembership::tokenType() const
{
    return Token::tokenType(d->token);
}

// The token "qrcode:AB12" gives the text "AB12".
QVariant ProgramMembership::tokenData() const
{
    return Token::tokenData(d->token);
}

}

#include "moc_programmembership.cpp"
