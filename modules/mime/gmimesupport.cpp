/*
 * Sets up GMime for the process and converts GLib date-times to Qt.
 */
#include "gmimesupport_p.h"

namespace Trivaro::GMimeSupport {

void ensureInitialized()
{
    static const bool initialized = [] {
        g_mime_init();
        return true;
    }();
    Q_UNUSED(initialized)
}

QDateTime toDateTime(GDateTime *dateTime)
{
    if (!dateTime) {
        return {};
    }
    // GLib counts offsets in microseconds: 7200000000 gives 7200 seconds, two hours.
    const int offsetSeconds = int(g_date_time_get_utc_offset(dateTime) / G_TIME_SPAN_SECOND);
    return QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(dateTime), Qt::OffsetFromUTC, offsetSeconds);
}

}
