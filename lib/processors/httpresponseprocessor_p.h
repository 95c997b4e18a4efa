#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// An HTTP response (HttpResponse): its body becomes a child of whatever kind probing finds.
/// Filters and scripts read the response's URL and request time from its properties.
class HttpResponseProcessor : public ExtractorDocumentProcessor
{
public:
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
};

}
