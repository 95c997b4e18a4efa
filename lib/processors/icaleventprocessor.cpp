/*
 * Draws results from one calendar event, from the most specific source to the least. Embedded data
 * becomes a child node, stored reservations are added as JSON, and the event's own fields serve
 * only while the node has no result. That last result is provisional: refineResults clears it
 * again unless a hint or an extractor's name on the node speaks for it, so it has to run after
 * addOwnResults.
 */
#include "icaleventprocessor_p.h"

#include "datatypes/event.h"
#include "datatypes/place.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/extractorfilter.h"
#include "engine/processorregistrar_p.h"
#include "platform/calendar/calendarevent.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<IcalEventProcessor> registration(QStringLiteral("internal/event"));

// Gives a null pointer when the content is of another type, so callers test the result before
// using it.
static CalendarEvent::Ptr eventOf(const ExtractorDocumentNode &node)
{
    return node.content().value<CalendarEvent::Ptr>();
}

// What the event says, as a schema.org event.
static Event plainEvent(const CalendarEvent &calendarEvent)
{
    Event event;
    event.setName(calendarEvent.summary());
    event.setDescription(calendarEvent.description());
    event.setUrl(calendarEvent.url());
    if (calendarEvent.allDay()) {
        // The end date counts as the last day in full: an event that starts and ends on 3 May runs
        // from 00:00:00 to 23:59:59 that day.
        event.setStartDate(QDateTime(calendarEvent.start().date(), QTime(0, 0)));
        event.setEndDate(QDateTime(calendarEvent.end().date(), QTime(23, 59, 59)));
    } else {
        event.setStartDate(calendarEvent.start());
        event.setEndDate(calendarEvent.end());
    }
    Place place;
    place.setName(calendarEvent.location());
    if (calendarEvent.hasGeo()) {
        place.setGeo(GeoCoordinates(calendarEvent.geoLatitude(), calendarEvent.geoLongitude()));
    }
    event.setLocation(QVariant::fromValue(place));
    return event;
}

void IcalEventProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    const auto event = eventOf(node);
    if (!event) {
        return;
    }
    const QString structuredData = event->nonNorvelCustomProperty(QStringLiteral("X-APPLE-STRUCTURED-DATA"));
    if (structuredData.isEmpty()) {
        return;
    }
    const QByteArray data = QByteArray::fromBase64(structuredData.toLatin1());
    // No type is passed along, so what the child becomes is up to the factory and the decoded
    // bytes.
    auto child = engine ? engine->documentNodeFactory()->createNode(data) : ExtractorDocumentNodeFactory().createNode(data);
    node.appendChild(child);
}

void IcalEventProcessor::addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    const auto event = eventOf(node);
    if (!event) {
        return;
    }
    const QString stored = event->customProperty(QStringLiteral("TRIVARO"), QStringLiteral("RESERVATION"));
    if (!stored.isEmpty()) {
        // Text that is not valid JSON, or holds a single object, gives an empty array here rather
        // than an error.
        node.addResult(QJsonDocument::fromJson(stored.toUtf8()).array());
    }
    // Stored reservations or structured data say more than the event itself; a recurring event
    // or one occurrence of it is no booking.
    if (node.result().isEmpty() && !event->recurs() && !event->hasRecurrenceId()) {
        node.addResult(QVector<QVariant> { QVariant::fromValue(plainEvent(*event)) });
    }
}

bool IcalEventProcessor::matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const
{
    const auto event = eventOf(node);
    return event && filter.matchesGadget(&CalendarEvent::staticMetaObject, event.data());
}

void IcalEventProcessor::refineResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    // Without an engine there is no hint to ask for, and the plain event is dropped.
    if (engine && (engine->hints() & ExtractorEngine::KeepPlainCalendarEvents)) {
        return;
    }
    const auto result = node.result();
    if (result.size() != 1 || !node.usedExtractor().isEmpty()) {
        return;
    }
    const auto values = result.result();
    // Only a lone Event goes; a single result of another type, such as a reservation, stays. The
    // size test also guards constFirst(), which needs a non-empty list.
    if (values.size() == 1 && JsonLd::isA<Event>(values.constFirst())) {
        node.setResult({});
    }
}

QJSValue IcalEventProcessor::contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const
{
    const auto event = eventOf(node);
    // The script receives the event's value, not the shared pointer, and undefined when the node
    // holds no event.
    return event ? engine->toScriptValue(*event) : QJSValue();
}
