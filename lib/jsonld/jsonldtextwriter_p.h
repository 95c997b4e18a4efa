#pragma once

#include "trivaro_export.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QVariant>
#include <QVector>

#include <optional>

namespace Trivaro {

namespace Internal {

/// JsonLdDocument::toJsonValue() built member by member with QJsonObject inserts: what the text
/// writer below must give, and what it falls back to.
TRIVARO_AUTOTEST_EXPORT QJsonValue toJsonValueByInserts(const QVariant &value);

}

/// Writes value classes as JsonLdDocument describes, as JSON text that Qt then parses once.
/// Qt 5 builds a QJsonObject several times faster that way than by inserts, which convert every
/// key and value through temporary containers; and the properties are read through each class's
/// own meta-call, where reading them as variants looks their types up by name.
namespace JsonLdTextWriter {

/// As JsonLdDocument::toJsonValue() of @p value, a gadget or a variant list; std::nullopt for
/// other values, and where JSON text cannot state the value exactly (a number that is not
/// finite, nesting deeper than the parser takes).
TRIVARO_AUTOTEST_EXPORT std::optional<QJsonValue> toJsonValue(const QVariant &value);

/// As JsonLdDocument::toJson() of @p values; std::nullopt as above.
std::optional<QJsonArray> toJson(const QVector<QVariant> &values);

}

}
