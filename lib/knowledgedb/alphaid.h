#pragma once

#include "trivaro_export.h"

#include <QString>

#include <cstdint>

namespace Trivaro::KnowledgeDb {

// Inline, as the identifier templates that call them are: they are no part of the library's
// exported interface.
namespace Internal {
/// The letters A to Z of @p text packed 5 bits each, the first letter highest (A = 1); 0 unless
/// @p text has exactly @p letters upper-case letters A to Z.
inline uint32_t alphaIdFromString(QStringView text, int letters)
{
    // 6 letters of 5 bits are the most that the 32-bit result holds.
    if (letters < 1 || letters > 6 || text.size() != letters) {
        return 0;
    }
    uint32_t id = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) {
            return 0;
        }
        id = (id << 5) | uint32_t(c.unicode() - '@');
    }
    return id;
}

/// The @p letters letters of @p id, each 5-bit field plus 64 ("@" for a zero field); null for 0.
inline QString alphaIdToString(uint32_t id, int letters)
{
    if (id == 0 || letters < 1 || letters > 6) {
        return {};
    }
    QString text(letters, Qt::Uninitialized);
    for (int i = letters - 1; i >= 0; --i) {
        text[i] = QLatin1Char(char('@' + (id & 31)));
        id >>= 5;
    }
    return text;
}
}

/// An unsigned number in @p Bytes bytes, least significant first and without alignment, so that
/// keys of 24 bits take three bytes in tables and records.
template<int Bytes>
class UnalignedNumber
{
    static_assert(Bytes > 0 && Bytes <= 4);

public:
    constexpr UnalignedNumber() = default;
    explicit constexpr UnalignedNumber(uint32_t value)
    {
        for (int i = 0; i < Bytes; ++i) {
            m_bytes[i] = uint8_t(value >> (8 * i));
        }
    }

    constexpr uint32_t value() const
    {
        uint32_t v = 0;
        for (int i = Bytes - 1; i >= 0; --i) {
            v = (v << 8) | m_bytes[i];
        }
        return v;
    }

private:
    uint8_t m_bytes[Bytes] = {};
};

namespace Internal {
template<typename T>
struct StorageValue {
    static constexpr uint32_t get(T v)
    {
        return v;
    }
};
template<int Bytes>
struct StorageValue<UnalignedNumber<Bytes>> {
    static constexpr uint32_t get(UnalignedNumber<Bytes> v)
    {
        return v.value();
    }
};
}

/// @p Letters letters A to Z packed into @p Storage, 5 bits per letter, the first letter in the
/// highest bits, so that numeric order is alphabetical order. 0 is "none".
template<typename Storage, int Letters>
class AlphaId
{
public:
    constexpr AlphaId() = default;
    explicit constexpr AlphaId(uint32_t value)
        : m_value(Storage(value))
    {
    }
    /// From a code written in the source, such as IataCode{"FRA"}; 0 unless all letters are A to Z.
    explicit constexpr AlphaId(const char (&code)[Letters + 1])
        : m_value(Storage(pack(code)))
    {
    }
    explicit AlphaId(QStringView code)
        : m_value(Storage(Internal::alphaIdFromString(code, Letters)))
    {
    }

    constexpr uint32_t value() const
    {
        return Internal::StorageValue<Storage>::get(m_value);
    }
    constexpr bool isValid() const
    {
        return value() != 0;
    }
    QString toString() const
    {
        return Internal::alphaIdToString(value(), Letters);
    }

    constexpr bool operator==(AlphaId other) const
    {
        return value() == other.value();
    }
    constexpr bool operator!=(AlphaId other) const
    {
        return value() != other.value();
    }
    constexpr bool operator<(AlphaId other) const
    {
        return value() < other.value();
    }

private:
    static constexpr uint32_t pack(const char (&code)[Letters + 1])
    {
        uint32_t v = 0;
        for (int i = 0; i < Letters; ++i) {
            if (code[i] < 'A' || code[i] > 'Z') {
                return 0;
            }
            v = (v << 5) | uint32_t(code[i] - 'A' + 1);
        }
        return code[Letters] == '\0' ? v : 0;
    }

    Storage m_value = {};
};

/// ISO 3166-1 alpha-2 country code.
using CountryId = AlphaId<uint16_t, 2>;
/// IATA airport code, also of train stations that have one.
using IataCode = AlphaId<uint16_t, 3>;

}
