/*
 * Packs station numbers and letter codes into 24 bits and turns the letter codes back into text.
 * Letter text of the wrong length or with other characters becomes 0, the value for which
 * isValid() is false.
 */
#include "stationidentifier.h"

namespace Trivaro::KnowledgeDb {

static uint32_t uicNumber(QStringView text)
{
    uint32_t number = text.toUInt();
    // 80123456 becomes 8012345. Numbers of up to eight digits fit into 24 bits after this step, so
    // the mask below changes only longer ones.
    if (number >= 10000000) {
        number /= 10;
    }
    return number & 0xffffff;
}

UICIdentiferBase::UICIdentiferBase(QStringView text)
    : m_number(uicNumber(text))
{
}

static bool isUpperCaseLetters(QStringView text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) {
            return false;
        }
    }
    return true;
}

static uint32_t fiveAlphaValue(QStringView text)
{
    if (text.size() != 5 || !isUpperCaseLetters(text)) {
        return 0;
    }
    uint32_t value = 0;
    for (const QChar c : text) {
        // '@' precedes 'A', so letters count from 1 to 26. The largest code, ZZZZZ, gives
        // 14348906, which still fits into 24 bits.
        value = value * 27 + uint32_t(c.unicode() - '@');
    }
    return value;
}

FiveAlphaId::FiveAlphaId(QStringView text)
    : m_value(fiveAlphaValue(text))
{
}

QString FiveAlphaId::toString() const
{
    uint32_t v = value();
    if (v == 0) {
        return {};
    }
    QString text(5, Qt::Uninitialized);
    for (int i = 4; i >= 0; --i) {
        text[i] = QLatin1Char(char('@' + v % 27));
        v /= 27;
    }
    return text;
}

static uint32_t vrValue(QStringView text)
{
    if (text.size() < 2 || text.size() > 4 || !isUpperCaseLetters(text)) {
        return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < text.size(); ++i) {
        // "HKI" puts 8 at bit 18, 11 at bit 12 and 9 at bit 6. The unused last group stays 0,
        // which is where toString() stops.
        value |= uint32_t(text[i].unicode() - '@') << (18 - 6 * i);
    }
    return value;
}

VRStationCode::VRStationCode(QStringView text)
    : m_value(vrValue(text))
{
}

QString VRStationCode::toString() const
{
    const uint32_t v = value();
    if (v == 0) {
        return {};
    }
    QString text;
    for (int shift = 18; shift >= 0; shift -= 6) {
        const uint32_t letter = (v >> shift) & 31;
        if (letter == 0) {
            break;
        }
        text.append(QLatin1Char(char('@' + letter)));
    }
    return text;
}

}
