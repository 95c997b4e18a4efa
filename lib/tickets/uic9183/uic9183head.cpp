/*
 * Reads the fields of a U_HEAD record at fixed offsets behind the 12-byte record header. The
 * constructor keeps the block only if id, version and length fit exactly, so the 41 content bytes
 * cover the last field, which ends at 39 + 2.
 */
#include "uic9183head.h"

#include "uic9183utils.h"
#include "tickets/digitdate_p.h"

namespace Trivaro {

Uic9183Head::Uic9183Head() = default;

Uic9183Head::Uic9183Head(const Uic9183Block &block)
{
    if (block.isA(RecordId) && block.version() == 1 && block.size() == 53) {
        m_block = block;
    }
}

bool Uic9183Head::isValid() const
{
    return !m_block.isNull();
}

int Uic9183Head::issuerCompanyCodeNumeric() const
{
    return Uic9183Utils::readAsciiEncodedNumber(m_block, 0, 4);
}

QString Uic9183Head::issuerCompanyCodeString() const
{
    return Uic9183Utils::readUtf8String(m_block, 0, 4);
}

QString Uic9183Head::ticketKey() const
{
    return Uic9183Utils::readUtf8String(m_block, 4, 20);
}

QDateTime Uic9183Head::issuingDateTime() const
{
    // The digits "010220240930" stand for 1 February 2024, 09:30.
    return DigitDate::localDateTime(Uic9183Utils::readUtf8String(m_block, 24, 12), QLatin1String("ddMMyyyyhhmm"));
}

int Uic9183Head::flags() const
{
    return Uic9183Utils::readAsciiEncodedNumber(m_block, 36, 1);
}

QString Uic9183Head::primaryLanguage() const
{
    return Uic9183Utils::readUtf8String(m_block, 37, 2);
}

QString Uic9183Head::secondaryLanguage() const
{
    return Uic9183Utils::readUtf8String(m_block, 39, 2);
}

}
