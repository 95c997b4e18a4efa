/*
 * Holds one response as an implicitly shared value: copies share one HttpResponsePrivate until a
 * setter writes through the non-const d pointer, which detaches first. fromNetworkReply fills a
 * new object through the same setters.
 */
#include "httpresponse.h"

#include <QNetworkReply>

using namespace Trivaro;

namespace Trivaro {
class HttpResponsePrivate : public QSharedData
{
public:
    QUrl url;
    QByteArray content;
    QDateTime requestDateTime;
};
}

HttpResponse::HttpResponse()
    : d(new HttpResponsePrivate)
{
}

// Defaulted here, where HttpResponsePrivate is complete, because QSharedDataPointer has to copy
// and delete it.
HttpResponse::HttpResponse(const HttpResponse &) = default;
HttpResponse::HttpResponse(HttpResponse &&) noexcept = default;
HttpResponse::~HttpResponse() = default;
HttpResponse &HttpResponse::operator=(const HttpResponse &) = default;
HttpResponse &HttpResponse::operator=(HttpResponse &&) noexcept = default;

HttpResponse HttpResponse::fromNetworkReply(QNetworkReply *reply)
{
    HttpResponse response;
    // A null reply gives the default response, whose request time stays invalid.
    if (!reply) {
        return response;
    }
    response.setUrl(reply->url());
    response.setContent(reply->readAll());
    response.setRequestDateTime(QDateTime::currentDateTime());
    return response;
}

QUrl HttpResponse::url() const
{
    return d->url;
}

void HttpResponse::setUrl(const QUrl &url)
{
    d->url = url;
}

QByteArray HttpResponse::content() const
{
    return d->content;
}

void HttpResponse::setContent(const QByteArray &content)
{
    d->content = content;
}

QDateTime HttpResponse::requestDateTime() const
{
    return d->requestDateTime;
}

void HttpResponse::setRequestDateTime(const QDateTime &requestDateTime)
{
    d->requestDateTime = requestDateTime;
}

HttpResponse::operator QVariant() const
{
    return QVariant::fromValue(*this);
}
