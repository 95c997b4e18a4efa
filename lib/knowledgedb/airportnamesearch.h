#pragma once

#include "knowledgedb/alphaid.h"

#include <QStringList>

#include <vector>

namespace Trivaro::KnowledgeDb {

/// The airport whose name alone has @p fragment (a word in the form of normalizeNameFragment());
/// 0 when no airport or several have it.
TRIVARO_EXPORT IataCode iataCodeForUniqueFragment(QStringView fragment);
/// The airports that normalised name words denote, sorted: those named by a word of one airport
/// only, else those whose names share all the words found.
TRIVARO_EXPORT std::vector<IataCode> iataCodesFromNameFragments(const QStringList &fragments);
/// The sorted IATA codes of the airports that a printed airport name may denote, such as
/// "Frankfurt Intl" or "MUNCHEN FRANZ JOSEF STRAUSS"; ideally one.
TRIVARO_EXPORT std::vector<IataCode> iataCodesFromName(QStringView name);

}
