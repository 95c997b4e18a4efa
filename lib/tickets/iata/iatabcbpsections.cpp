#include "iatabcbpsections.h"

#include "tickets/dayofyear_p.h"

#include <array>
#include <utility>

namespace Trivaro {

static bool fieldFits(int viewLength, int offset, int length)
{
    return offset >= 0 && length >= 0 && qint64(offset) + length <= viewLength;
}

// QChar::isSpace(), answered without a call for the printable ASCII that fields are made of.
Q_ALWAYS_INLINE static bool isSpace(QChar c)
{
    const auto u = c.unicode();
    if (u > 0x20 && u < 0x7f) {
        return false;
    }
    return u == 0x20 || QChar::isSpace(u);
}

// The field without surrounding white space, as QStringView::trimmed() cuts it. Inlined, since
// every field read goes through it.
Q_ALWAYS_INLINE static QStringView trimmedField(const QChar *begin, const QChar *end)
{
    while (begin < end && isSpace(*begin)) {
        ++begin;
    }
    while (begin < end && isSpace(*(end - 1))) {
        --end;
    }
    return QStringView(begin, end);
}

// Codes and indicators of one character are half the fields of a pass. Each ASCII character is
// a static string, laid out as QStringLiteral lays out its text: no allocation per read, and
// static data takes no reference-count updates when it is copied or released.
using CharacterStringData = QStaticStringData<1>;

template <std::size_t... Characters>
static constexpr std::array<CharacterStringData, sizeof...(Characters)> characterStringTable(std::index_sequence<Characters...>)
{
    return {{{Q_STATIC_STRING_DATA_HEADER_INITIALIZER(1), {static_cast<qunicodechar>(Characters), 0}}...}};
}

static const std::array<CharacterStringData, 128> characterStrings = characterStringTable(std::make_index_sequence<128>());

static QString characterString(QChar c)
{
    if (c.unicode() >= characterStrings.size()) {
        return QString(c);
    }
    return QString(QStringDataPtr{characterStrings[c.unicode()].data_ptr()});
}

QString IataBcbpSectionBase::readString(int offset, int length) const
{
    if (!fieldFits(m_length, offset, length)) {
        return {};
    }
    const QChar *begin = m_text.constData() + m_offset + offset;
    const auto field = trimmedField(begin, begin + length);
    switch (field.size()) {
    case 0:
        return QStringLiteral("");
    case 1:
        return characterString(field.front());
    default:
        return field.toString();
    }
}

// The value of one to nine ASCII digits; false for anything else, which Qt's parser then reads.
static bool readDecimalDigits(QStringView field, int *value)
{
    if (field.isEmpty() || field.size() > 9) {
        return false;
    }
    int result = 0;
    for (const QChar c : field) {
        const auto u = c.unicode();
        if (u < '0' || u > '9') {
            return false;
        }
        result = result * 10 + (u - '0');
    }
    *value = result;
    return true;
}

int IataBcbpSectionBase::readNumericValue(int offset, int length, int base) const
{
    if (!fieldFits(m_length, offset, length) || base < 2 || base > 36) {
        return 0;
    }
    const QChar *begin = m_text.constData() + m_offset + offset;
    int value = 0;
    // Fields are a few decimal digits, mostly with nothing to trim; signs, prefixes and other
    // digits take the general path.
    if (base == 10 && readDecimalDigits(QStringView(begin, length), &value)) {
        return value;
    }
    const auto field = trimmedField(begin, begin + length);
    if (base == 10 && readDecimalDigits(field, &value)) {
        return value;
    }
    bool ok = false;
    value = field.toInt(&ok, base);
    return ok ? value : 0;
}

int IataBcbpSectionBase::readSize(int offset) const
{
    if (!fieldFits(m_length, offset, 2)) {
        return 0;
    }
    return sizeField(view(), offset);
}

bool IataBcbpUniqueMandatorySection::isValid() const
{
    const auto legs = numberOfLegs();
    return legs >= 1 && legs <= 4;
}

static bool isDigitOrBlank(QChar c)
{
    return c.isDigit() || c == QLatin1Char(' ');
}

bool IataBcbpUniqueConditionalSection::isValid() const
{
    if (viewLength() <= 10) {
        return true;
    }
    for (int i = 8; i <= 10; ++i) {
        if (!isDigitOrBlank(view().at(i))) {
            return false;
        }
    }
    return dayOfIssue() <= 366;
}

QDate IataBcbpUniqueConditionalSection::dateOfIssue(const QDateTime &contextDate) const
{
    const auto day = dayOfIssue();
    if (day < 1 || viewLength() <= 10 || !contextDate.isValid()) {
        return {};
    }
    const auto year = DayOfYear::yearWithLastDigit(yearOfIssue(), DayOfYear::year(contextDate.date()));
    return DayOfYear::date(year, day);
}

QDate IataBcbpUniqueConditionalSection::dateOfIssue() const
{
    return dateOfIssue(QDateTime::currentDateTime());
}

static bool isUpperCaseCode(QStringView code)
{
    for (const auto c : code) {
        if (!c.isUpper()) {
            return false;
        }
    }
    return true;
}

bool IataBcbpRepeatedMandatorySection::isValid() const
{
    if (viewLength() <= 23) {
        return false;
    }
    const auto section = view();
    if (!isUpperCaseCode(section.mid(7, 3)) || !isUpperCaseCode(section.mid(10, 3))) {
        return false;
    }
    for (int i = 21; i <= 23; ++i) {
        if (!isDigitOrBlank(section.at(i))) {
            return false;
        }
    }
    return dayOfFlight() < 367;
}

QDate IataBcbpRepeatedMandatorySection::dateOfFlight(const QDateTime &contextDate) const
{
    const auto day = dayOfFlight();
    if (day < 1) {
        return {};
    }
    return DayOfYear::notBefore(day, contextDate);
}

QDate IataBcbpRepeatedMandatorySection::dateOfFlight() const
{
    return dateOfFlight(QDateTime::currentDateTime());
}

QString IataBcbpSecuritySection::securityData() const
{
    return readString(4, size());
}

}
