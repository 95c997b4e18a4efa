#include "iatabcbp.h"

#include "util/scripttyperegistration_p.h"

#include <QByteArray>

#include <algorithm>

namespace Trivaro {

enum : int {
    MinimumSize = 47,
    UniqueMandatorySize = 23,
    RepeatedMandatorySize = 37,
    VariableFieldSizePosition = 35,
    // Where the unique conditional section of leg 0 starts.
    UniqueConditionalStart = UniqueMandatorySize + RepeatedMandatorySize,
    // Marker, version and size field, which the size does not count.
    UniqueConditionalHeaderSize = 4,
    RepeatedConditionalHeaderSize = 2,
    SecurityHeaderSize = 4,
    MaximumLegs = 4,
};

template <typename Section>
Section IataBcbpSectionBase::makeSection(const QString &text, qint64 offset, qint64 length)
{
    Section section;
    IataBcbpSectionBase &base = section;
    base.m_text = text;
    base.m_offset = static_cast<int>(std::clamp<qint64>(offset, 0, text.size()));
    base.m_length = static_cast<int>(std::clamp<qint64>(length, 0, text.size() - base.m_offset));
    return section;
}

// Scripts call the leg accessors by name, which needs their return types known to the meta-type
// system; nothing else registers them, since no property has these types.
static void registerScriptTypes()
{
    qRegisterMetaType<IataBcbpRepeatedMandatorySection>();
    qRegisterMetaType<IataBcbpRepeatedConditionalSection>();
}
static const Internal::ScriptTypeRegistration scriptTypes(&registerScriptTypes);

// QChar::isPrint() on the first 256 code points, without the table lookup: the Latin-1
// controls and the soft hyphen (a format character) are not printable.
static bool isPrintableLatin1(QChar c)
{
    const auto u = c.unicode();
    return (u >= 0x20 && u < 0x7f) || (u >= 0xa0 && u <= 0xff && u != 0xad);
}

IataBcbp::IataBcbp() = default;

IataBcbp::IataBcbp(const QString &text)
{
    if (!maybeIataBcbp(text)) {
        return;
    }
    const auto trimmed = QStringView(text).trimmed();
    if (!std::all_of(trimmed.begin(), trimmed.end(), isPrintableLatin1)) {
        return;
    }

    m_text = text;
    const auto mandatory = uniqueMandatorySection();
    if (!mandatory.isValid() || (hasUniqueConditionalSection() && !uniqueConditionalSection().isValid())) {
        m_text.clear();
        return;
    }
    for (int leg = 0; leg < mandatory.numberOfLegs(); ++leg) {
        if (legStart(leg) > m_text.size() || !repeatedMandatorySection(leg).isValid()) {
            m_text.clear();
            return;
        }
    }
}

bool IataBcbp::isValid() const
{
    return !m_text.isEmpty();
}

QString IataBcbp::rawData() const
{
    return m_text;
}

bool IataBcbp::maybeIataBcbp(const QByteArray &data)
{
    return data.size() >= MinimumSize && data.at(0) == 'M' && data.at(1) >= '0' && data.at(1) <= '9';
}

bool IataBcbp::maybeIataBcbp(const QString &text)
{
    return text.size() >= MinimumSize && text.at(0) == QLatin1Char('M') && text.at(1).isDigit();
}

IataBcbpUniqueMandatorySection IataBcbp::uniqueMandatorySection() const
{
    return IataBcbpSectionBase::makeSection<IataBcbpUniqueMandatorySection>(m_text, 0, UniqueMandatorySize);
}

bool IataBcbp::hasUniqueConditionalSection() const
{
    return m_text.size() > UniqueConditionalStart && m_text.at(UniqueConditionalStart) == QLatin1Char('>')
        && repeatedMandatorySection(0).variableFieldSize() > UniqueConditionalHeaderSize;
}

IataBcbpUniqueConditionalSection IataBcbp::uniqueConditionalSection() const
{
    if (!hasUniqueConditionalSection()) {
        return {};
    }
    const auto whole = IataBcbpSectionBase::makeSection<IataBcbpUniqueConditionalSection>(
        m_text, UniqueConditionalStart, m_text.size());
    const int size = whole.fieldSize() + UniqueConditionalHeaderSize;
    // Without its size field a section is no section.
    if (std::min(size, whole.viewLength()) < UniqueConditionalHeaderSize) {
        return {};
    }
    return IataBcbpSectionBase::makeSection<IataBcbpUniqueConditionalSection>(m_text, UniqueConditionalStart, size);
}

int IataBcbp::uniqueConditionalSize() const
{
    return uniqueConditionalSection().fieldSize() + UniqueConditionalHeaderSize;
}

qint64 IataBcbp::legStart(int leg) const
{
    if (leg < 0) {
        return qint64(m_text.size()) + 1;
    }
    qint64 start = UniqueMandatorySize;
    for (int i = 0; i < leg; ++i) {
        if (start > m_text.size()) {
            break;
        }
        // The leg's variable field size, read in place; past the text it reads as 0.
        const qint64 sizePosition = start + VariableFieldSizePosition;
        const int size = sizePosition + 2 <= std::min<qint64>(m_text.size(), start + RepeatedMandatorySize)
            ? IataBcbpSectionBase::sizeField(m_text, sizePosition)
            : 0;
        start += RepeatedMandatorySize + size;
    }
    return start;
}

IataBcbpRepeatedMandatorySection IataBcbp::repeatedMandatorySection(int leg) const
{
    return IataBcbpSectionBase::makeSection<IataBcbpRepeatedMandatorySection>(m_text, legStart(leg), RepeatedMandatorySize);
}

IataBcbpRepeatedConditionalSection IataBcbp::repeatedConditionalSection(int leg) const
{
    qint64 start = legStart(leg) + RepeatedMandatorySize;
    if (leg == 0) {
        start = hasUniqueConditionalSection() ? UniqueConditionalStart + uniqueConditionalSize() : UniqueConditionalStart;
    }
    const auto whole = IataBcbpSectionBase::makeSection<IataBcbpRepeatedConditionalSection>(m_text, start, m_text.size());
    const int size = whole.conditionalFieldSize() + RepeatedConditionalHeaderSize;
    if (std::min(size, whole.viewLength()) < RepeatedConditionalHeaderSize) {
        return {};
    }
    return IataBcbpSectionBase::makeSection<IataBcbpRepeatedConditionalSection>(m_text, start, size);
}

QString IataBcbp::airlineUseSection(int leg) const
{
    const auto mandatory = repeatedMandatorySection(leg);
    if (mandatory.viewLength() == 0) {
        return {};
    }
    qint64 start = legStart(leg) + RepeatedMandatorySize;
    qint64 size = mandatory.variableFieldSize();
    if (leg == 0) {
        if (!hasUniqueConditionalSection()) {
            return m_text.mid(static_cast<int>(start), static_cast<int>(size));
        }
        start += uniqueConditionalSize();
        size -= uniqueConditionalSize();
    }
    const auto conditional = IataBcbpSectionBase::makeSection<IataBcbpRepeatedConditionalSection>(m_text, start, m_text.size());
    const qint64 conditionalSize = conditional.conditionalFieldSize() + RepeatedConditionalHeaderSize;
    size -= conditionalSize;
    start += conditionalSize;
    if (size <= 0 || start >= m_text.size()) {
        return {};
    }
    return m_text.mid(static_cast<int>(start), static_cast<int>(size));
}

bool IataBcbp::hasSecuritySection() const
{
    const auto start = legStart(uniqueMandatorySection().numberOfLegs());
    return start < m_text.size() && m_text.at(static_cast<int>(start)) == QLatin1Char('^');
}

IataBcbpSecuritySection IataBcbp::securitySection() const
{
    const auto start = legStart(uniqueMandatorySection().numberOfLegs());
    const auto whole = IataBcbpSectionBase::makeSection<IataBcbpSecuritySection>(m_text, start, m_text.size());
    const int size = whole.size() + SecurityHeaderSize;
    if (std::min(size, whole.viewLength()) < SecurityHeaderSize) {
        return {};
    }
    return IataBcbpSectionBase::makeSection<IataBcbpSecuritySection>(m_text, start, size);
}

}
