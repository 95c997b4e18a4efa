#pragma once

#include "trivaro_export.h"

#include "http/httpresponse.h"

#include <QByteArray>
#include <QVector>

namespace Trivaro {

/// Reads HTTP archives (HAR): a JSON log of requests with their responses.
namespace HarReader {
/// The archive's responses in logged order, each with its request's URL and start time;
/// missing members leave fields empty. None for malformed JSON, with a warning.
TRIVARO_AUTOTEST_EXPORT QVector<HttpResponse> readResponses(const QByteArray &data);
}

}
