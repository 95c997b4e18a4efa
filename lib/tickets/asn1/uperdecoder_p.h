#pragma once

#include "bitview_p.h"
#include "trivaro_export.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMetaEnum>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Trivaro {

/// Reader of ASN.1 unaligned PER (X.691) primitives over a BitView.
/// It never stops on bad data: errors are recorded (the last one wins) and reading goes on at
/// the advanced offset, so callers check hasError() once when they are done.
class TRIVARO_AUTOTEST_EXPORT UPERDecoder
{
public:
    explicit UPERDecoder(BitView data);

    // The small reads are inline: decoding a record makes thousands of them.
    const BitView &view() const
    {
        return m_view;
    }
    /// The current bit position, where the next read starts.
    int offset() const
    {
        return m_offset;
    }
    void seek(int offset)
    {
        m_offset = offset;
    }

    bool readBoolean()
    {
        return readBits(1) != 0;
    }
    /// A number constrained to min..max, in as many bits as max - min needs.
    int64_t readConstrainedWholeNumber(int64_t minimum, int64_t maximum)
    {
        const auto range = uint64_t(maximum) - uint64_t(minimum);
        const int width = range == 0 ? 0 : 64 - __builtin_clzll(range);
        return int64_t(uint64_t(minimum) + readBits(width));
    }
    int64_t readUnconstrainedWholeNumber();
    int readLengthDeterminant()
    {
        const auto first = int(readBits(8));
        return first < 0x80 ? first : readLongLength(first);
    }

    /// @p count characters of 7 bits each.
    QByteArray readIA5String(int count);
    /// A character count from a length determinant, then the characters.
    QByteArray readIA5String();
    /// A size-constrained IA5String: a count in the bits that max - min needs.
    QByteArray readIA5String(int minimumSize, int maximumSize);
    /// Text up to the first zero octet; empty but never null.
    QString readUtf8String();
    QByteArray readOctetString();

    /// The element count of a SEQUENCE OF, from a length determinant; 0, with an error, when
    /// fewer bits remain than as many elements of one bit each would take.
    int readSequenceOfCount();
    /// True, with an error recorded, when no bits remain for the next element of a SEQUENCE OF.
    bool sequenceOfDataExhausted();
    /// A SEQUENCE OF, each element read by @p readElement. Every element takes at least one
    /// bit, so a count beyond the remaining bits gives an empty list, and a list that runs out of
    /// data stops, each with an error, instead of decoding up to 65536 elements from nothing.
    template <typename List, typename ReadElement>
    List readSequenceOf(ReadElement readElement)
    {
        const auto count = readSequenceOfCount();
        List result;
        result.reserve(count);
        for (int i = 0; i < count && !sequenceOfDataExhausted(); ++i) {
            result.push_back(readElement());
        }
        return result;
    }

    QList<int> readSequenceOfConstrainedWholeNumber(int64_t minimum, int64_t maximum);
    QList<int> readSequenceOfUnconstrainedWholeNumber();
    QByteArrayList readSequenceOfIA5String();
    QStringList readSequenceOfUtf8String();

    /// The value declared at the index read, -1 for an index past the declared values; @p T
    /// must have a fixed underlying type (e.g. `enum E : int`) to hold -1.
    template <typename T>
    T readEnumerated()
    {
        // Looked up once: finding an enumerator by name walks the meta-object.
        static const auto metaEnum = QMetaEnum::fromType<T>();
        const auto index = readConstrainedWholeNumber(0, metaEnum.keyCount() - 1);
        if (index >= metaEnum.keyCount()) {
            return static_cast<T>(-1);
        }
        return static_cast<T>(metaEnum.value(int(index)));
    }

    template <typename T>
    T readExtensibleEnumerated()
    {
        if (readBoolean()) {
            setError("CHOICE with extension marker set not implemented.");
            return static_cast<T>(0);
        }
        return readEnumerated<T>();
    }

    /// Records @p message with the current offset, replacing any earlier error.
    void setError(const char *message);
    bool hasError() const;
    QByteArray errorMessage() const;

private:
    // The two-octet and fragmented forms after a first octet of 0x80 or more.
    int readLongLength(int first);
    // Inline, as the bit view's reads: every primitive goes through them.
    uint64_t readBits(int count)
    {
        const auto value = m_view.bitsAt(uint64_t(int64_t(m_offset)), count);
        advance(count);
        return value;
    }
    // Reads past the end keep advancing; saturating keeps the offset defined on hostile lengths,
    // where every further read yields zero bits anyway.
    void advance(int64_t bits)
    {
        m_offset = int(std::clamp<int64_t>(int64_t(m_offset) + bits, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    int64_t remainingBits() const;

    BitView m_view;
    int m_offset = 0;
    QByteArray m_error;
};

}
