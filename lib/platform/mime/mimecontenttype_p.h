/*
 * Holds the reference-counted data behind MimeContentType, filled in by
 * MimeContentPrivate::contentType() before it is shared.
 */
#pragma once

#include "mimecontenttype.h"

#include <QSharedData>
#include <QVector>

namespace Trivaro {

class MimeContentTypePrivate : public QSharedData
{
public:
    struct Parameter
    {
        QString name;
        QString value;
    };

    QString mediaType;
    QString subType;
    QVector<Parameter> parameters;
};

}
