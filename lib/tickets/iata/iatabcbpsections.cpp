#include "iatabcbpsections.h"

#include "tickets/dayofyear_p.h"

namespace Trivaro {

IataBcbpSectionBase::IataBcbpSectionBase() = default;

QStringView IataBcbpSectionBase::view() const
{
    return QStringView(m_text).mid(m_offset, m_length);
}

int IataBcbpSectionBase::viewLength() const
{
    return m_length;
}

static bool fieldFits(int viewLength, int offset, int length)
{
    return offset >= 0 && length >= 0 && qint64(offset) + length <= viewLength;
}

QString IataBcbpSectionBase::readString(int offset, int length) const
{
    if (!fieldFits(m_length, offset, length)) {
        return {};
    }
    const auto field = view().mid(offset, length).trimmed().toString();
    return field.isNull() ? QString(QLatin1String("")) : field;
}

int IataBcbpSectionBase::readNumericValue(int offset, int length, int base) const
{
    if (!fieldFits(m_length, offset, length) || base < 2 || base > 36) {
        return 0;
    }
    bool ok = false;
    const auto value = view().mid(offset, length).trimmed().toInt(&ok, base);
    return ok ? value : 0;
}

static int hexDigitValue(QChar c)
{
    const auto u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}

int IataBcbpSectionBase::readSize(int offset) const
{
    if (!fieldFits(m_length, offset, 2)) {
        return 0;
    }
    // Exactly two hex digits: no sign, no blanks, no "0x", so a size is never negative.
    const auto field = view().mid(offset, 2);
    int value = 0;
    for (const auto c : field) {
        const auto digit = hexDigitValue(c);
        if (digit < 0) {
            return 0;
        }
        value = value * 16 + digit;
    }
    return value;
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
    const auto year = DayOfYear::yearWithLastDigit(yearOfIssue(), contextDate.date().year());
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
