#pragma once

#include <QByteArray>

// ELB ticket texts for the tests.
namespace Trivaro::Test::ElbSamples {

// Format and codes, specimen, barcode version, ticket 1 of 1, future use, traveller type,
// passengers, year digit and days.
inline constexpr char header[] = "eTK1ABC123123456789" "0" "2" "11" "FUTUREUSE1" "AD" "0201" "3360005010";
inline constexpr char segment1[] = "8727110002009531SC12005012045" "2TAR1XY";
inline constexpr char segment2[] = "1000287271009532SC34006101102" "1TAR2ZZ";

// A valid ticket with segment 1, and segment 2 when asked for.
inline QByteArray elbTicket(bool withSegment2 = false)
{
    QByteArray data = QByteArray(header) + segment1;
    if (withSegment2) {
        data += segment2;
    }
    return data;
}

}
