#include "popplerglobalparams_p.h"

#include <GlobalParams.h>

#include <memory>
#include <utility>

using namespace Trivaro;

namespace {
// Outside a guard this holds the library's parameters, inside it the application's (if any).
// Released at exit.
std::unique_ptr<GlobalParams> parkedParams;
int guardDepth = 0;
}

PopplerGlobalParams::PopplerGlobalParams()
{
    if (guardDepth++ > 0) {
        return;
    }
    if (!parkedParams) {
        parkedParams = std::make_unique<GlobalParams>();
        // Malformed documents are common; poppler would otherwise write every complaint to stderr.
        parkedParams->setErrQuiet(true);
    }
    std::swap(globalParams, parkedParams);
}

PopplerGlobalParams::~PopplerGlobalParams()
{
    if (--guardDepth > 0) {
        return;
    }
    std::swap(globalParams, parkedParams);
}
