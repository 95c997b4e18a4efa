#pragma once

#include "tickets/asn1/uperdecoder_p.h"

#include <QByteArrayList>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <limits>

namespace Trivaro::Fcb::Decoding {

/// Reads the extension marker of an extensible SEQUENCE: true when it is set, which is
/// recorded as an error since extension additions are not decoded.
bool readExtensionMarker(UPERDecoder &decoder);

/// The @p N presence bits at the decoder's offset, the first optional field in the highest bit.
template <std::size_t N>
std::bitset<N> readPresenceMap(UPERDecoder &decoder)
{
    const auto map = decoder.view().valueAtMSB<N>(decoder.offset());
    decoder.seek(int(std::min<int64_t>(int64_t(decoder.offset()) + int64_t(N), std::numeric_limits<int>::max())));
    return map;
}

/// The element count of a SEQUENCE OF; 0 with an error when the data cannot hold that many.
int readListLength(UPERDecoder &decoder);
/// True, with an error recorded, when no bits are left for the next element of a list.
bool listDataExhausted(UPERDecoder &decoder);

/// A SEQUENCE OF: every element takes at least one bit, so a list that runs out of data
/// stops with an error instead of decoding up to 65536 elements from nothing.
template <typename T, typename ReadElement>
QList<T> readList(UPERDecoder &decoder, ReadElement readElement)
{
    const auto count = readListLength(decoder);
    QList<T> list;
    list.reserve(count);
    for (int i = 0; i < count && !listDataExhausted(decoder); ++i) {
        list.push_back(readElement());
    }
    return list;
}

/// A SEQUENCE OF a structure, each element decoded over a default-constructed value, in place.
template <typename T>
QList<T> readList(UPERDecoder &decoder)
{
    const auto count = readListLength(decoder);
    QList<T> list;
    list.reserve(count);
    for (int i = 0; i < count && !listDataExhausted(decoder); ++i) {
        list.append(T());
        list.last().decode(decoder);
    }
    return list;
}

QList<int> readConstrainedList(UPERDecoder &decoder, int64_t minimum, int64_t maximum);
QList<int> readUnconstrainedList(UPERDecoder &decoder);
QByteArrayList readIA5List(UPERDecoder &decoder);
QStringList readUtf8List(UPERDecoder &decoder);

/// Returned by readChoiceIndex for a CHOICE whose extension bit is set.
constexpr int ChoiceExtension = -1;
/// The alternative index of an extensible CHOICE, or ChoiceExtension (an error) when its
/// extension bit is set. The index may exceed the alternatives; the caller reports that.
int readChoiceIndex(UPERDecoder &decoder, int alternatives);

/// The alternative decoded in the variant's own value, which spares a copy of a large structure.
template <typename T>
QVariant decodeAlternative(UPERDecoder &decoder)
{
    QVariant variant(qMetaTypeId<T>(), nullptr);
    static_cast<T *>(variant.data())->decode(decoder);
    return variant;
}

}
