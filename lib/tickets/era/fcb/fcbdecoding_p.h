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

/// A SEQUENCE OF, bounded by the data that remains (UPERDecoder::readSequenceOf).
template <typename T, typename ReadElement>
QList<T> readList(UPERDecoder &decoder, ReadElement readElement)
{
    return decoder.readSequenceOf<QList<T>>(readElement);
}

/// A SEQUENCE OF a structure, each element decoded over a default-constructed value, in place.
template <typename T>
QList<T> readList(UPERDecoder &decoder)
{
    const auto count = decoder.readSequenceOfCount();
    QList<T> list;
    list.reserve(count);
    for (int i = 0; i < count && !decoder.sequenceOfDataExhausted(); ++i) {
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
