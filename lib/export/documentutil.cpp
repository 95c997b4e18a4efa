/*
 * Treats an element's document ids as a set: adding and removing read the whole list through the
 * property's name, change that copy and write it back only when something changed.
 */
#include "documentutil.h"

#include "jsonld/jsonlddocument.h"

#include <QByteArray>
#include <QCryptographicHash>

using namespace Trivaro;

static constexpr const char SubjectOf[] = "subjectOf";

QString DocumentUtil::idForContent(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QVariantList DocumentUtil::documentIds(const QVariant &obj)
{
    return JsonLdDocument::readProperty(obj, SubjectOf).toList();
}

void DocumentUtil::setDocumentIds(QVariant &obj, const QVariantList &documentIds)
{
    JsonLdDocument::writeProperty(obj, SubjectOf, documentIds);
}

bool DocumentUtil::addDocumentId(QVariant &obj, const QString &id)
{
    // A type without the property reads as invalid; nothing could be stored in it.
    const QVariant current = JsonLdDocument::readProperty(obj, SubjectOf);
    if (!current.isValid()) {
        return false;
    }
    QVariantList ids = current.toList();
    // False here means the id is already linked, unlike the false above, where it cannot be
    // stored.
    if (ids.contains(id)) {
        return false;
    }
    ids.push_back(id);
    setDocumentIds(obj, ids);
    return true;
}

bool DocumentUtil::removeDocumentId(QVariant &obj, const QString &id)
{
    QVariantList ids = documentIds(obj);
    // removeAll() returns the number of entries dropped, so an id listed twice, which
    // setDocumentIds() accepts, goes in one call.
    if (ids.removeAll(id) == 0) {
        return false;
    }
    setDocumentIds(obj, ids);
    return true;
}
