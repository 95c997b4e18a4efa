#pragma once

#include "html/htmlelement.h"

#include <QByteArray>
#include <QString>

#include <string_view>

namespace Trivaro::HtmlElementUtil {

/// Whether the node's name is @p name, compared exactly, without building a string; the parser
/// gives element names in lower case.
bool isNamed(const HtmlElement &element, const char *name);

/// The UTF-8 value of an attribute: in place where the document stores it whole (valid while
/// the document lives), else a copy that it shares with its own copies.
class AttributeValue
{
public:
    AttributeValue() = default;
    explicit AttributeValue(std::string_view inDocument)
        : m_text(inDocument)
        , m_present(true)
    { }
    explicit AttributeValue(const QByteArray &copy)
        : m_copy(copy)
        , m_text(m_copy.constData(), size_t(m_copy.size()))
        , m_present(true)
    { }

    /// Whether the attribute is absent.
    bool isNull() const { return !m_present; }
    bool isEmpty() const { return m_text.empty(); }
    std::string_view text() const { return m_text; }
    /// As HtmlElement::attribute() gives it.
    QString toString() const { return m_present ? QString::fromUtf8(m_text.data(), int(m_text.size())) : QString(); }

private:
    QByteArray m_copy;
    std::string_view m_text;
    bool m_present = false;
};

/// The value of the attribute @p name, without a conversion and usually without a copy.
AttributeValue attributeValue(const HtmlElement &element, const char *name);

/// The text of content() in UTF-8.
QByteArray contentUtf8(const HtmlElement &element);

}
