#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// iCalendar files: a node holds a shared calendar and expands into one event node per event.
class IcalCalendarProcessor : public ExtractorDocumentProcessor
{
public:
    /// Each event node runs every extractor: a calendar of tiny events that passes the engine's
    /// size limit would still cost too much beyond this many.
    static constexpr int MaximumEventNodes = 10'000;

    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
};

}
