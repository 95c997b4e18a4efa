#pragma once

#include "knowledgedb/alphaid.h"

namespace Trivaro::KnowledgeDb {

/// A 7-digit UIC station number in 3 bytes.
class TRIVARO_EXPORT UICIdentiferBase
{
public:
    constexpr UICIdentiferBase() = default;
    explicit constexpr UICIdentiferBase(uint32_t number)
        : m_number(number)
    {
    }
    /// The text as an unsigned decimal number (0 when it is none); an 8-digit number loses its
    /// last digit, the UIC check digit. Bits beyond 24 are lost.
    explicit UICIdentiferBase(QStringView text);

    constexpr uint32_t value() const
    {
        return m_number.value();
    }
    constexpr bool isValid() const
    {
        return value() != 0;
    }
    constexpr bool operator==(UICIdentiferBase other) const
    {
        return value() == other.value();
    }
    constexpr bool operator!=(UICIdentiferBase other) const
    {
        return value() != other.value();
    }
    constexpr bool operator<(UICIdentiferBase other) const
    {
        return value() < other.value();
    }

private:
    UnalignedNumber<3> m_number;
};

/// Station number of Deutsche Bahn's IBNR scheme.
class IBNR : public UICIdentiferBase
{
public:
    using UICIdentiferBase::UICIdentiferBase;
};

/// Station number of the UIC scheme.
class UICStation : public UICIdentiferBase
{
public:
    using UICIdentiferBase::UICIdentiferBase;
};

/// Exactly five letters A to Z in base 27, the first letter most significant, in 3 bytes.
class TRIVARO_EXPORT FiveAlphaId
{
public:
    constexpr FiveAlphaId() = default;
    explicit constexpr FiveAlphaId(uint32_t value)
        : m_value(value)
    {
    }
    explicit FiveAlphaId(QStringView text);

    constexpr uint32_t value() const
    {
        return m_value.value();
    }
    constexpr bool isValid() const
    {
        return value() != 0;
    }
    /// Null for 0.
    QString toString() const;

    constexpr bool operator==(FiveAlphaId other) const
    {
        return value() == other.value();
    }
    constexpr bool operator!=(FiveAlphaId other) const
    {
        return value() != other.value();
    }
    constexpr bool operator<(FiveAlphaId other) const
    {
        return value() < other.value();
    }

private:
    UnalignedNumber<3> m_value;
};

/// SNCF station code: a country code and three letters.
class SncfStationId : public FiveAlphaId
{
public:
    using FiveAlphaId::FiveAlphaId;
};

/// Benerail station code: a country code and three letters.
class BenerailStationId : public FiveAlphaId
{
public:
    using FiveAlphaId::FiveAlphaId;
};

/// Finnish railway station code of 2 to 4 letters, 6 bits per letter from bit 18 down.
class TRIVARO_EXPORT VRStationCode
{
public:
    constexpr VRStationCode() = default;
    explicit constexpr VRStationCode(uint32_t value)
        : m_value(value)
    {
    }
    explicit VRStationCode(QStringView text);

    constexpr uint32_t value() const
    {
        return m_value.value();
    }
    constexpr bool isValid() const
    {
        return value() != 0;
    }
    /// Null for 0.
    QString toString() const;

    constexpr bool operator==(VRStationCode other) const
    {
        return value() == other.value();
    }
    constexpr bool operator!=(VRStationCode other) const
    {
        return value() != other.value();
    }
    constexpr bool operator<(VRStationCode other) const
    {
        return value() < other.value();
    }

private:
    UnalignedNumber<3> m_value;
};

/// Via Rail station code, four letters in 3 bytes.
using ViaRailStationCode = AlphaId<UnalignedNumber<3>, 4>;
/// Amtrak station code.
using AmtrakStationCode = AlphaId<uint16_t, 3>;
/// UK railway station (CRS) code.
using UkRailwayStationCode = AlphaId<uint16_t, 3>;

}
