#pragma once

#include "knowledgedb/airportnamesearch.h"
#include "util/binarytable_p.h"

namespace Trivaro::KnowledgeDb::Internal {

/// Views over the tables of the airport-name search: the compiled-in ones (builtIn()) or tables
/// that a test makes up. Formats as in knowledgedbdata_p.h; airports are the 12-byte rows of the
/// airport table, to which the name tables refer by row. Every access is checked against the
/// spans, so malformed tables give empty answers.
struct TRIVARO_AUTOTEST_EXPORT AirportNameTables
{
    Trivaro::Internal::ByteSpan airports;
    Trivaro::Internal::ByteSpan uniqueNames;
    Trivaro::Internal::ByteSpan uniqueNameText;
    Trivaro::Internal::ByteSpan sharedWords;
    Trivaro::Internal::ByteSpan sharedWordText;
    Trivaro::Internal::ByteSpan airportLists;

    static const AirportNameTables &builtIn();

    IataCode iataCodeForUniqueFragment(QStringView fragment) const;
    std::vector<IataCode> iataCodesFromNameFragments(const QStringList &fragments) const;
    std::vector<IataCode> iataCodesFromName(QStringView name) const;
};

}
