#pragma once

#include <QByteArray>
#include <QString>

namespace Trivaro::ElbFields {

/// The bytes of a field as UTF-8, untrimmed; a width of -1 reads to the end of the data.
/// A null text when the field does not lie within the data.
QString readString(const QByteArray &data, qint64 column, qint64 width);
/// A field as a decimal number, 0 when it is none; -1 when it does not lie within the data.
int readNumber(const QByteArray &data, qint64 column, qint64 width);

}
