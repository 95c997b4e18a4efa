#include "iatabcbp.h"

#include "util/scripttyperegistration_p.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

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
    const auto clampedOffset = static_cast<int>(std::clamp<qint64>(offset, 0, text.size()));
    const auto clampedLength = static_cast<int>(std::clamp<qint64>(length, 0, text.size() - clampedOffset));
    Section section;
    // Moved in: one reference taken on the text, not a copy and an assignment.
    static_cast<IataBcbpSectionBase &>(section) = IataBcbpSectionBase(text, clampedOffset, clampedLength);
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

// Four UTF-16 code units at a time: the top bit of each 16-bit lane whose unit lies outside
// printable ASCII, 0x20 to 0x7e. Adding 0x7f81 to a lane's low 15 bits sets its top bit from
// 0x7f on and adding 0x7fe0 sets it from 0x20 on, without a carry into the next lane.
static quint64 outsidePrintableAscii(const QChar *characters)
{
    quint64 block;
    std::memcpy(&block, characters, sizeof(block));
    constexpr quint64 topBits = 0x8000800080008000ULL;
    const quint64 low = block & ~topBits;
    const quint64 fromDelete = low + 0x7f817f817f817f81ULL;
    const quint64 fromSpace = low + 0x7fe07fe07fe07fe0ULL;
    return (block | fromDelete | ~fromSpace) & topBits;
}

// Boarding passes are almost always printable ASCII, which is checked sixteen characters at a
// time; from the first block that holds anything else on, the exact Latin-1 test goes character
// by character.
static bool isPrintableText(QStringView text)
{
    const QChar *it = text.begin();
    const QChar *const end = text.end();
    while (end - it >= 16
           && (outsidePrintableAscii(it) | outsidePrintableAscii(it + 4) | outsidePrintableAscii(it + 8) | outsidePrintableAscii(it + 12)) == 0) {
        it += 16;
    }
    while (end - it >= 4 && outsidePrintableAscii(it) == 0) {
        it += 4;
    }
    return std::all_of(it, end, isPrintableLatin1);
}

IataBcbp::IataBcbp() = default;

IataBcbp::IataBcbp(const QString &text)
{
    if (!maybeIataBcbp(text)) {
        return;
    }
    const auto trimmed = QStringView(text).trimmed();
    if (!isPrintableText(trimmed)) {
        return;
    }

    m_text = text;
    m_layout = layoutOf(m_text);
    if (!isValidLayout()) {
        m_text.clear();
        m_layout = {};
    }
}

bool IataBcbp::isValidLayout() const
{
    // What IataBcbpUniqueMandatorySection::isValid() checks, on the number of legs read already.
    if (m_layout.legs < 1 || m_layout.legs > MaximumLegs || (m_layout.hasUniqueConditionalSection && !uniqueConditionalSection().isValid())) {
        return false;
    }
    for (int leg = 0; leg < m_layout.legs; ++leg) {
        if (legStart(leg) > m_text.size() || !repeatedMandatorySection(leg).isValid()) {
            return false;
        }
    }
    return true;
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

// Whether the text holds a section's whole header from @p start on: without its size field a
// section is no section.
static bool holdsHeader(const QString &text, qint64 start, int headerSize)
{
    return start >= 0 && start <= text.size() && text.size() - start >= headerSize;
}

IataBcbpUniqueConditionalSection IataBcbp::uniqueConditionalSection() const
{
    if (!m_layout.hasUniqueConditionalSection || !holdsHeader(m_text, UniqueConditionalStart, UniqueConditionalHeaderSize)) {
        return {};
    }
    return IataBcbpSectionBase::makeSection<IataBcbpUniqueConditionalSection>(m_text, UniqueConditionalStart, uniqueConditionalSize());
}

bool IataBcbp::hasUniqueConditionalSection() const
{
    return m_layout.hasUniqueConditionalSection;
}

int IataBcbp::uniqueConditionalSize() const
{
    return m_layout.uniqueConditionalSize;
}

// Read in place, as IataBcbpRepeatedMandatorySection::variableFieldSize() reads it from the
// section's view: 0 unless the text holds the whole section.
int IataBcbp::variableFieldSize(const QString &text, qint64 legStart)
{
    return legStart + RepeatedMandatorySize <= text.size()
        ? IataBcbpSectionBase::sizeField(text, legStart + VariableFieldSizePosition)
        : 0;
}

// The start of the leg after the one at @p start: its variable field size says how far its
// items go, and a start past the text stays there.
qint64 IataBcbp::nextLegStart(const QString &text, qint64 start)
{
    if (start > text.size()) {
        return start;
    }
    return start + RepeatedMandatorySize + variableFieldSize(text, start);
}

IataBcbp::Layout IataBcbp::layoutOf(const QString &text)
{
    Layout layout;
    // A text that long holds the whole first leg, whose variable field size ends it.
    layout.hasUniqueConditionalSection = text.size() > UniqueConditionalStart
        && text.at(UniqueConditionalStart) == QLatin1Char('>')
        && IataBcbpSectionBase::sizeField(text, UniqueMandatorySize + VariableFieldSizePosition) > UniqueConditionalHeaderSize;
    layout.uniqueConditionalSize = UniqueConditionalHeaderSize;
    if (layout.hasUniqueConditionalSection && holdsHeader(text, UniqueConditionalStart, UniqueConditionalHeaderSize)) {
        layout.uniqueConditionalSize += IataBcbpSectionBase::sizeField(text, UniqueConditionalStart + 2);
    }
    layout.legs = IataBcbpSectionBase::makeSection<IataBcbpUniqueMandatorySection>(text, 0, UniqueMandatorySize).numberOfLegs();
    layout.legStarts[0] = UniqueMandatorySize;
    for (int leg = 1; leg <= MaximumLegs; ++leg) {
        layout.legStarts[leg] = nextLegStart(text, layout.legStarts[leg - 1]);
    }
    return layout;
}

qint64 IataBcbp::legStart(int leg) const
{
    if (leg < 0) {
        return qint64(m_text.size()) + 1;
    }
    if (leg <= MaximumLegs) {
        return m_layout.legStarts[leg];
    }
    // Only scripts ask for legs a valid pass cannot hold. Once past the text every later leg
    // starts there too, so the walk ends, whatever leg a script asks for.
    qint64 start = m_layout.legStarts[MaximumLegs];
    for (int i = MaximumLegs; i < leg && start <= m_text.size(); ++i) {
        start = nextLegStart(m_text, start);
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
        start = m_layout.hasUniqueConditionalSection ? UniqueConditionalStart + uniqueConditionalSize() : UniqueConditionalStart;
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
    const qint64 mandatoryStart = std::clamp<qint64>(legStart(leg), 0, m_text.size());
    if (mandatoryStart == m_text.size()) {
        return {};
    }
    qint64 start = mandatoryStart + RepeatedMandatorySize;
    qint64 size = variableFieldSize(m_text, mandatoryStart);
    if (leg == 0) {
        if (!m_layout.hasUniqueConditionalSection) {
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
    const auto start = legStart(m_layout.legs);
    return start < m_text.size() && m_text.at(static_cast<int>(start)) == QLatin1Char('^');
}

IataBcbpSecuritySection IataBcbp::securitySection() const
{
    const qint64 start = std::clamp<qint64>(legStart(m_layout.legs), 0, m_text.size());
    if (!holdsHeader(m_text, start, SecurityHeaderSize)) {
        return {};
    }
    const int size = IataBcbpSectionBase::sizeField(m_text, start + 2) + SecurityHeaderSize;
    return IataBcbpSectionBase::makeSection<IataBcbpSecuritySection>(m_text, start, size);
}

}
