#pragma once

#include "engine/abstractextractor.h"

namespace Trivaro {

/// Event announcements in the ActivityStreams 2.0 vocabulary of ActivityPub, rewritten into
/// the schema.org form: "type" becomes "@type", an Event's "startTime" and "endTime" become
/// "startDate" and "endDate", and a Place gets its coordinates as a "geo" object.
class ActivityPubExtractor : public AbstractExtractor
{
public:
    QString name() const override;
    /// A JSON-LD node with an object that declares the ActivityStreams context.
    bool canHandle(const ExtractorDocumentNode &node) const override;
    ExtractorResult extract(const ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
};

}
