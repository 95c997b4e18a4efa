#!/usr/bin/env bash
# Usage: internalheaderexports.sh LIBRARY_SOURCE_DIR
# Internal headers (_p.h) mark what tests link with TRIVARO_AUTOTEST_EXPORT, which a plain build
# leaves hidden; a TRIVARO_EXPORT there would put the internal into the interface. A public
# header marked with the test-only macro would lose the declaration from the interface instead.
set -uo pipefail
cd "${1:?library source directory}" || exit 1
status=0
internal=$(find . -name '*_p.h' -exec grep -lw TRIVARO_EXPORT {} + | sort)
if [ -n "$internal" ]; then
    echo "Internal headers marked TRIVARO_EXPORT (run scripts/mark-internal-exports):"
    echo "$internal"
    status=1
fi
public=$(find . -name '*.h' ! -name '*_p.h' -exec grep -lw TRIVARO_AUTOTEST_EXPORT {} + | sort)
if [ -n "$public" ]; then
    echo "Public headers marked TRIVARO_AUTOTEST_EXPORT, which a plain build does not export:"
    echo "$public"
    status=1
fi
exit $status
