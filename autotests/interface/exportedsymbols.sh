#!/usr/bin/env bash
# Usage: exportedsymbols.sh LIBRARY_BUILD_DIR
# The dynamic symbols of a plain build's library (one built without tests or benchmarks) name
# its public interface only: nothing of an Internal or JsApi namespace, no private data class.
set -uo pipefail
dir=${1:?library build directory}
library="$dir/libTrivaro.so"
header="$dir/trivaro_export.h"
if [ ! -e "$library" ] || [ ! -e "$header" ]; then
    echo "SKIP: no plain build at $dir; scripts/run (or scripts/test) builds it"
    exit 77
fi
if ! grep -qx '#define TRIVARO_AUTOTEST_EXPORT' "$header"; then
    echo "SKIP: the build at $dir exports internals for its tests or benchmarks; configure it as scripts/run does"
    exit 77
fi
symbols=$(nm -D --defined-only --demangle "$library" | cut -d' ' -f3-) || exit 1
if [ -z "$symbols" ]; then
    echo "FAIL: no dynamic symbols read from $library"
    exit 1
fi
echo "$(wc -l <<<"$symbols") exported symbols in $library"
internal=$(grep -E 'Internal::|Private|JsApi::' <<<"$symbols" | sort -u)
if [ -n "$internal" ]; then
    echo "FAIL: internal names exported (mark them TRIVARO_AUTOTEST_EXPORT in their _p.h, or TRIVARO_NO_EXPORT):"
    echo "$internal"
    exit 1
fi
