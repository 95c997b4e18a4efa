#pragma once

#include "trivaro_export.h"

#include <QString>
#include <QVariant>

class QByteArray;

namespace Trivaro {

/// Links elements to the documents they were found in: a document is named by an id computed
/// from its content, and an element keeps the ids of its documents in its "subjectOf" list.
namespace DocumentUtil {

/// The document id of @p data: its SHA-256 digest in 64 lower-case hexadecimal digits.
TRIVARO_EXPORT QString idForContent(const QByteArray &data);

/// The "subjectOf" list of the element in @p obj; empty when it has none.
TRIVARO_EXPORT QVariantList documentIds(const QVariant &obj);
/// Replaces the "subjectOf" list of the element in @p obj; nothing for a type without one.
TRIVARO_EXPORT void setDocumentIds(QVariant &obj, const QVariantList &documentIds);
/// Appends @p id to the element's document ids unless it is there already. True when the
/// element changed; false as well for a type without "subjectOf".
TRIVARO_EXPORT bool addDocumentId(QVariant &obj, const QString &id);
/// Removes every occurrence of @p id from the element's document ids; true when there was one.
TRIVARO_EXPORT bool removeDocumentId(QVariant &obj, const QString &id);

}
}
