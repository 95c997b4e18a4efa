#pragma once

namespace Trivaro {

/// Puts the library's own poppler parameters into poppler's process-wide slot for the
/// guard's lifetime, and the application's back afterwards. Hold one around every poppler
/// call. Guards nest; only the outermost one swaps. Not thread-safe.
class PopplerGlobalParams
{
public:
    PopplerGlobalParams();
    ~PopplerGlobalParams();
    PopplerGlobalParams(const PopplerGlobalParams &) = delete;
    PopplerGlobalParams &operator=(const PopplerGlobalParams &) = delete;
};

}
