#include "httpresponseprocessor_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/processorregistrar_p.h"
#include "http/httpresponse.h"

using namespace Trivaro;

static const Internal::ProcessorRegistrar<HttpResponseProcessor> registration(QStringLiteral("internal/http-response"));

void HttpResponseProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    // Neither a file name nor the response's content type: what the body is, is probed.
    auto child = engine->documentNodeFactory()->createNode(node.content().value<HttpResponse>().content());
    node.appendChild(child);
}
