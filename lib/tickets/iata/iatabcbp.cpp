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

// Sections are found from the size fields in place, which spares making a view (and a copy of
// the text's reference) for each step of the way.
bool IataBcbp::hasUniqueConditionalSection() const
{
    // A text that long holds the whole first leg, whose variable field size ends it.
    return m_text.size() > UniqueConditionalStart && m_text.at(UniqueConditionalStart) == QLatin1Char('>')
        && IataBcbpSectionBase::sizeField(m_text, UniqueMandatorySize + VariableFieldSizePosition) > UniqueConditionalHeaderSize;
}

// Whether the text holds a section's whole header from @p start on: without its size field a
// section is no section.
static bool holdsHeader(const QString &text, qint64 start, int headerSize)
{
    return start >= 0 && start <= text.size() && text.size() - start >= headerSize;
}

IataBcbpUniqueConditionalSection IataBcbp::uniqueConditionalSection() const
{
    if (!hasUniqueConditionalSection() || !holdsHeader(m_text, UniqueConditionalStart, UniqueConditionalHeaderSize)) {
        return {};
    }
    return IataBcbpSectionBase::makeSection<IataBcbpUniqueConditionalSection>(m_text, UniqueConditionalStart, uniqueConditionalSize());
}

int IataBcbp::uniqueConditionalSize() const
{
    if (!hasUniqueConditionalSection() || !holdsHeader(m_text, UniqueConditionalStart, UniqueConditionalHeaderSize)) {
        return UniqueConditionalHeaderSize;
    }
    return IataBcbpSectionBase::sizeField(m_text, UniqueConditionalStart + 2) + UniqueConditionalHeaderSize;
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
    start = std::clamp<qint64>(start, 0, m_text.size());
    if (!holdsHeader(m_text, start, RepeatedConditionalHeaderSize)) {
        return {};
    }
    const int size = IataBcbpSectionBase::sizeField(m_text, start) + RepeatedConditionalHeaderSize;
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
    const qint64 clampedStart = std::clamp<qint64>(start, 0, m_text.size());
    const qint64 conditionalSize
        = (holdsHeader(m_text, clampedStart, RepeatedConditionalHeaderSize) ? IataBcbpSectionBase::sizeField(m_text, clampedStart) : 0)
        + RepeatedConditionalHeaderSize;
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
    const qint64 start = std::clamp<qint64>(legStart(uniqueMandatorySection().numberOfLegs()), 0, m_text.size());
    if (!holdsHeader(m_text, start, SecurityHeaderSize)) {
        return {};
    }
    const int size = IataBcbpSectionBase::sizeField(m_text, start + 2) + SecurityHeaderSize;
    return IataBcbpSectionBase::makeSection<IataBcbpSecuritySection>(m_text, start, size);
}

}
