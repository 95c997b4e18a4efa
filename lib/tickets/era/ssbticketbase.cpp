/*
 * Holds the ticket bytes and reads numbers and six-bit text from them at bit positions. A derived
 * version decides whether data is acceptable and passes the result to setData(); refused data
 * leaves m_data empty, so later reads fail the range check. Numbers and text both go through
 * readBits(), which refuses a range outside the data.
 */
#include "ssbticketbase.h"

#include "tickets/asn1/bitview_p.h"

#include <QDebug>

namespace Trivaro {

SSBTicketBase::SSBTicketBase() = default;
SSBTicketBase::SSBTicketBase(const SSBTicketBase &) = default;
SSBTicketBase &SSBTicketBase::operator=(const SSBTicketBase &) = default;
SSBTicketBase::~SSBTicketBase() = default;

void SSBTicketBase::setData(const QByteArray &data, bool accepted)
{
    if (accepted) {
        m_data = data;
    } else {
        clearData();
    }
}

void SSBTicketBase::clearData()
{
    m_data.clear();
    qWarning() << "Trying to construct an SSB ticket from invalid data!";
}

quint64 SSBTicketBase::readNumber(int start, int length) const
{
    return readBits(start, length);
}

QString SSBTicketBase::readString(int start, int count) const
{
    return readText(start, count, Alphabet::DigitsAndLetters);
}

quint64 SSBTicketBase::readBits(qint64 start, int length) const
{
    // For 107 bytes, which are 856 bits, six bits from 850 are the last that fit; from 851 they
    // are refused.
    if (start < 0 || length < 1 || length > 63 || start + length > qint64(m_data.size()) * 8) {
        qWarning() << "invalid SSB read:" << start << length;
        return 0;
    }
    // The refusal above keeps the read within the data, so BitView's zeros past the end never show.
    return BitView(m_data.constData(), m_data.size()).bitsAt(static_cast<quint64>(start), length);
}

QString SSBTicketBase::readText(int start, int count, Alphabet alphabet) const
{
    QString text;
    const qint64 bitCount = qint64(m_data.size()) * 8;
    for (int i = 0; i < count; ++i) {
        const qint64 position = start + 6 * qint64(i);
        // Read before the check below, because readBits() gives the warning; the text collected so
        // far is still returned.
        const auto value = readBits(position, 6);
        // One warning for the first character outside the data, not one per character asked for.
        if (position < 0 || position + 6 > bitCount) {
            break;
        }
        if (alphabet == Alphabet::Ascii) {
            // Value 0 gives a space and value 33 gives 'A'.
            text.push_back(QLatin1Char(static_cast<char>(value + 32)));
        } else if (value <= 9) {
            // Values 36 to 63 match no branch and add nothing, so the values 1, 40, 11 give "1B".
            text.push_back(QLatin1Char(static_cast<char>('0' + value)));
        } else if (value <= 35) {
            text.push_back(QLatin1Char(static_cast<char>('A' + value - 10)));
        }
    }
    return text;
}

}
