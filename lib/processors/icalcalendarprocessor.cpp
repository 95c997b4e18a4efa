/*
 * Parses iCalendar data into one shared calendar and later splits it into event nodes. The
 * calendar pointer in the node's content is all that links the two steps: parsing puts it there,
 * and expansion reads it back and leaves the node alone when it is missing.
 */
#include "icalcalendarprocessor_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/processorregistrar_p.h"
#include "platform/calendar/calendar.h"
#include "platform/calendar/icalendarformat.h"
#include "util/logging_p.h"
#include "util/textutil_p.h"

using namespace Trivaro;

static const Internal::ProcessorRegistrar<IcalCalendarProcessor> registration(QStringLiteral("text/calendar"));

bool IcalCalendarProcessor::canHandle(const QByteArray &data, QStringView fileName) const
{
    // Either sign is enough, so a file accepted for its name alone can still fail to parse and
    // then yields an empty node.
    return TextUtil::hasPrefixAfterWhitespace(data, "BEGIN:VCALENDAR") || fileName.endsWith(u".ics", Qt::CaseInsensitive)
        || fileName.endsWith(u".ical", Qt::CaseInsensitive);
}

ExtractorDocumentNode IcalCalendarProcessor::nodeFromData(const QByteArray &data) const
{
    auto calendar = Calendar::Ptr::create(QTimeZone::systemTimeZone());
    ICalendarFormat format;
    if (!format.fromData(*calendar, data)) {
        qCDebug(generalLogCategory) << "Failed to parse iCal content.";
        return {};
    }
    // The format object ends with this function, so the product id it read is handed to the
    // calendar, which lives on in the node.
    calendar->setProductId(format.loadedProductId());
    ExtractorDocumentNode node;
    node.setContent(QVariant::fromValue(calendar));
    return node;
}

void IcalCalendarProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    const auto calendar = node.content().value<Calendar::Ptr>();
    if (!calendar) {
        return;
    }
    // A caller that expands a node itself has no engine; a factory of its own does then.
    std::unique_ptr<ExtractorDocumentNodeFactory> ownFactory;
    const ExtractorDocumentNodeFactory *factory = engine ? engine->documentNodeFactory() : nullptr;
    if (!factory) {
        ownFactory = std::make_unique<ExtractorDocumentNodeFactory>();
        factory = ownFactory.get();
    }

    const auto events = calendar->events();
    if (events.size() > MaximumEventNodes) {
        qCWarning(generalLogCategory) << "Calendar holds" << events.size() << "events, extracting the first" << MaximumEventNodes;
    }
    // With 12,000 events, indices 0 to 9,999 become nodes, in the calendar's order; an empty
    // calendar adds none.
    for (int i = 0; i < std::min<int>(events.size(), MaximumEventNodes); ++i) {
        auto child = factory->createNode(QVariant::fromValue(events.at(i)), u"internal/event");
        node.appendChild(child);
    }
}
