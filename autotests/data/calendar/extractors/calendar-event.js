// Turns a calendar event into a schema.org event from the fields the event gadget shows.
function extractEvent(event, node) {
    return {
        "@type": "Event",
        "name": event.summary + " at " + event.location,
        "description": event.allDay ? "all day" : "timed",
        "url": event.customProperty("SCRIPT", "URL")
    };
}
