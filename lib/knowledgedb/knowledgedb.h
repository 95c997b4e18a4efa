#pragma once

#include "trivaro_export.h"

#include <QFlags>
#include <QObject>

#include <cmath>
#include <cstdint>

namespace Trivaro {

/// Compiled-in reference tables of countries, airports and train stations, keyed by compact
/// identifiers. Lookups are stateless and reentrant; one that finds nothing returns a zero code,
/// a NaN coordinate, an invalid time zone or an empty list.
namespace KnowledgeDb {
Q_NAMESPACE_EXPORT(TRIVARO_EXPORT)

enum class DrivingSide : uint8_t {
    Unknown = 0,
    Left = 1,
    Right = 2,
};
Q_ENUM_NS(DrivingSide)

/// A plug type and the socket type of the same letter share one flag.
enum class PowerPlugType : uint32_t {
    Unknown = 0,
    TypeA = 1,
    TypeB = 2,
    TypeC = 4,
    TypeD = 8,
    TypeE = 16,
    TypeF = 32,
    TypeG = 64,
    TypeH = 128,
    TypeI = 256,
    TypeJ = 512,
    TypeK = 1024,
    TypeL = 2048,
    TypeM = 4096,
    TypeN = 8192,
};
Q_DECLARE_FLAGS(PowerPlugTypes, PowerPlugType)
Q_FLAG_NS(PowerPlugTypes)

/// A position in degrees, longitude first; both NaN when unknown.
struct Coordinate {
    constexpr Coordinate() = default;
    constexpr Coordinate(float lon, float lat)
        : longitude(lon)
        , latitude(lat)
    {
    }

    bool isValid() const
    {
        return !std::isnan(longitude) && !std::isnan(latitude);
    }

    float longitude = NAN;
    float latitude = NAN;
};

}
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Trivaro::KnowledgeDb::PowerPlugTypes)
