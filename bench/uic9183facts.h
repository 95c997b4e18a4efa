// The ticket facts the UIC 918.3 processor reads from a parser, for the benchmarks that time them.
#pragma once

#include "tickets/uic9183/uic9183parser.h"

#include <benchmark/benchmark.h>

inline void readEveryTicketFact(const Trivaro::Uic9183Parser &parser)
{
    benchmark::DoNotOptimize(parser.pnr());
    benchmark::DoNotOptimize(parser.name());
    benchmark::DoNotOptimize(parser.carrierId());
    benchmark::DoNotOptimize(parser.issuer());
    benchmark::DoNotOptimize(parser.validFrom());
    benchmark::DoNotOptimize(parser.validUntil());
    benchmark::DoNotOptimize(parser.person());
    benchmark::DoNotOptimize(parser.outboundDepartureStation());
    benchmark::DoNotOptimize(parser.outboundArrivalStation());
    benchmark::DoNotOptimize(parser.returnDepartureStation());
    benchmark::DoNotOptimize(parser.returnArrivalStation());
    benchmark::DoNotOptimize(parser.seatingType());
}
