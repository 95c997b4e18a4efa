// Shared by the text fuzz targets: the input as text in both encodings documents arrive in,
// split into fields at a unit separator for functions with several text arguments.
#pragma once

#include "fuzzsetup.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace FuzzInput {

// The UTF-8 and the Latin-1 reading of the bytes.
inline QStringList texts(const uint8_t *data, size_t size)
{
    const auto bytes = reinterpret_cast<const char *>(data);
    const int length = static_cast<int>(size);
    return { QString::fromUtf8(bytes, length), QString::fromLatin1(bytes, length) };
}

// The fields of @p text separated by U+001F; at least @p count of them, missing ones empty.
inline QStringList fields(const QString &text, int count)
{
    QStringList result = text.split(QChar(0x1F));
    while (result.size() < count) {
        result.push_back(QString());
    }
    return result;
}

}
