/*
 * Reads fixed-column fields out of ticket bytes, with one shared bounds check deciding whether a
 * field lies inside the data before it is converted.
 */
#include "elbfields_p.h"

namespace Trivaro::ElbFields {

static bool fieldFits(const QByteArray &data, qint64 column, qint64 &width)
{
    if (width == -1) {
        width = data.size() - column;
    }
    // A field that ends exactly at the end of the data is still inside it.
    return column >= 0 && width >= 0 && column + width <= data.size();
}

QString readString(const QByteArray &data, qint64 column, qint64 width)
{
    if (!fieldFits(data, column, width)) {
        return {};
    }
    const auto field = QString::fromUtf8(data.constData() + column, static_cast<int>(width));
    // Null means a field outside the data, so an empty field inside it must come back non-null.
    return field.isNull() ? QString(QLatin1String("")) : field;
}

int readNumber(const QByteArray &data, qint64 column, qint64 width)
{
    if (!fieldFits(data, column, width)) {
        return -1;
    }
    bool ok = false;
    // Base 10 after trimming: "015" gives 15, "1A" gives 0.
    const auto value = data.mid(static_cast<int>(column), static_cast<int>(width)).trimmed().toInt(&ok);
    return ok ? value : 0;
}

}
