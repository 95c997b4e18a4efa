/*
 * Holds a result in up to two forms and converts only when a reader asks for a form that is empty.
 * The readers are const but store the converted form in mutable members, so a first read changes
 * the object.
 */
#include "extractorresult.h"

#include "jsonld/jsonlddocument.h"

#include <algorithm>

using namespace Trivaro;

ExtractorResult::ExtractorResult() = default;

ExtractorResult::ExtractorResult(const QJsonArray &result)
    : m_jsonLdResult(result)
{ }

ExtractorResult::ExtractorResult(const QVector<QVariant> &result)
    : m_result(result)
{ }

bool ExtractorResult::isEmpty() const
{
    return m_jsonLdResult.isEmpty() && m_result.isEmpty();
}

int ExtractorResult::size() const
{
    // Nothing is converted for the count: three JSON-LD objects of which two were read as value
    // objects count as 3.
    return std::max(m_jsonLdResult.size(), m_result.size());
}

QVector<QVariant> ExtractorResult::result() const
{
    if (m_result.isEmpty() && !m_jsonLdResult.isEmpty()) {
        m_result = JsonLdDocument::fromJson(m_jsonLdResult);
    }
    return m_result;
}

QJsonArray ExtractorResult::jsonLdResult() const
{
    if (m_jsonLdResult.isEmpty() && !m_result.isEmpty()) {
        m_jsonLdResult = JsonLdDocument::toJson(m_result);
    }
    return m_jsonLdResult;
}

void ExtractorResult::append(ExtractorResult &&other)
{
    if (other.isEmpty()) {
        return;
    }
    if (isEmpty()) {
        m_jsonLdResult = std::move(other.m_jsonLdResult);
        m_result = std::move(other.m_result);
        return;
    }
    // A form that is empty here must stay so: the readers convert only into an empty form, and one
    // holding just the appended part would hide the earlier results.
    if (!m_result.isEmpty()) {
        m_result += other.result();
    }
    if (!m_jsonLdResult.isEmpty()) {
        const auto json = other.jsonLdResult();
        for (const auto &value : json) {
            m_jsonLdResult.push_back(value);
        }
    }
}
