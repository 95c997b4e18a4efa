#pragma once

#include "trivaro_export.h"

#include <QJsonArray>
#include <QVariant>
#include <QVector>

namespace Trivaro {

/// The results of one extraction step, as a JSON-LD array or as a list of value objects.
/// A form that is missing is derived from the other on first request and kept. Reading JSON-LD
/// drops objects of unknown types, so the two forms can differ in length.
class TRIVARO_EXPORT ExtractorResult
{
public:
    ExtractorResult();
    ExtractorResult(const QJsonArray &result);
    ExtractorResult(const QVector<QVariant> &result);

    /// True when both forms are empty.
    bool isEmpty() const;
    /// The length of the longer form.
    int size() const;

    /// The results as value objects.
    QVector<QVariant> result() const;
    /// The results as JSON-LD objects.
    QJsonArray jsonLdResult() const;

    /// Appends @p other. An empty result takes over both of @p other's forms; otherwise each form
    /// this result holds grows by @p other's results in that form, and a form it lacks stays empty.
    void append(ExtractorResult &&other);

private:
    // Conversion caches of a logically constant result.
    mutable QJsonArray m_jsonLdResult;
    mutable QVector<QVariant> m_result;
};

}
