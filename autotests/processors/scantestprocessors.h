#pragma once

#include "engine/extractordocumentnode.h"

#include <QString>

namespace Trivaro::Test {

/// The type of a ticket-code processor for the tests: it claims payloads that begin with "TKT".
inline QString testTicketMimeType()
{
    return QStringLiteral("application/x-trivaro-scan-ticket");
}

/// The MIME types of @p node and its descendants, as "type[child,child]".
QString nodeTree(const ExtractorDocumentNode &node);

}
