#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QUrl>
#include <QVariant>

class QNetworkReply;

namespace Trivaro {

class HttpResponsePrivate;

/// One HTTP response that an application received, handed to the extraction engine as content
/// of the type "internal/http-response": its body is extracted like any other document.
class TRIVARO_EXPORT HttpResponse
{
    Q_GADGET
    Q_PROPERTY(QUrl url READ url)
    Q_PROPERTY(QByteArray content READ content)
    Q_PROPERTY(QDateTime requestDateTime READ requestDateTime)
public:
    /// An empty URL, a null body and an invalid request time.
    HttpResponse();
    HttpResponse(const HttpResponse &other);
    HttpResponse(HttpResponse &&other) noexcept;
    ~HttpResponse();
    HttpResponse &operator=(const HttpResponse &other);
    HttpResponse &operator=(HttpResponse &&other) noexcept;

    /// The reply's URL and everything it has left to read, which is consumed; the request
    /// time is taken to be now.
    static HttpResponse fromNetworkReply(QNetworkReply *reply);

    /// The URL of the request.
    QUrl url() const;
    void setUrl(const QUrl &url);
    /// The response body.
    QByteArray content() const;
    void setContent(const QByteArray &content);
    /// When the request was made.
    QDateTime requestDateTime() const;
    void setRequestDateTime(const QDateTime &requestDateTime);

    operator QVariant() const;

private:
    QSharedDataPointer<HttpResponsePrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::HttpResponse)
