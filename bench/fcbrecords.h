// FCB content for the benchmarks, written bit by bit: benchmarks build their own fixtures.
#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace Trivaro::Bench {

// Unaligned PER bits, most significant first.
class Bits
{
public:
    Bits &bit(bool value)
    {
        // A new zero byte is started whenever the previous one is full, so only set bits need
        // writing. The eleventh bit, at count 10, goes into the second byte with the mask 0x80 >>
        // 2 = 0x20.
        if (m_count % 8 == 0) {
            m_data.append('\0');
        }
        if (value) {
            m_data[m_data.size() - 1] = char(m_data.back() | (0x80 >> (m_count % 8)));
        }
        ++m_count;
        return *this;
    }
    Bits &number(uint64_t value, int width)
    {
        // Writes the highest bit first: number(5, 4) gives 0101. Bits of the value above the width
        // are dropped.
        for (int i = width - 1; i >= 0; --i) {
            bit((value >> i) & 1);
        }
        return *this;
    }
    Bits &map(int width, std::initializer_list<int> present)
    {
        // Writes one presence bit per position, the first position first: map(4, {0, 1}) gives
        // 1100. The values that follow must come in the order of the set positions.
        for (int i = 0; i < width; ++i) {
            bit(std::find(present.begin(), present.end(), i) != present.end());
        }
        return *this;
    }
    Bits &ia5(const QByteArray &text)
    {
        // The length takes one byte and each character seven bits, so the text must be ASCII and
        // shorter than 128 characters.
        number(uint64_t(text.size()), 8);
        for (const auto c : text) {
            number(uint8_t(c), 7);
        }
        return *this;
    }
    Bits &utf8(const QString &text)
    {
        const auto bytes = text.toUtf8();
        // The length counts bytes, not characters: "München Hbf" has 11 characters but 12 bytes.
        number(uint64_t(bytes.size()), 8);
        for (const auto c : bytes) {
            number(uint8_t(c), 8);
        }
        return *this;
    }
    QByteArray data() const { return m_data; }
    int count() const { return m_count; }

private:
    QByteArray m_data;
    int m_count = 0;
};

// One seat reservation between two stations, with train, coach and place.
inline void reservation(Bits &bits, int train)
{
    bits.bit(false).map(43, {1, 3, 14, 16, 18, 19, 20, 26, 28, 34});
    bits.ia5("ICE " + QByteArray::number(train)).ia5("Q7XK2M");
    // A bounded integer is stored as its distance from the lower bound, hence the - 1 for a range
    // that starts at 1.
    bits.number(8011160 - 1, 24).number(8000261 - 1, 24);
    bits.utf8(QStringLiteral("Berlin Hbf")).utf8(QStringLiteral("München Hbf"));
    // The time is in minutes of the day, 495 for 8:15. The offset has a lower bound of -60, so -4
    // is stored as 56.
    bits.number(8 * 60 + 15, 11).number(uint64_t(-4 + 60), 7);
    bits.bit(false).number(1, 3); // first class
    bits.map(5, {0, 4}).ia5("7").number(1, 8).number(45 - 1, 8);
    bits.number(1, 8).bit(false).map(11, {1}).bit(false).number(0, 3).bit(false);
}

// A record with @p documents reservations for one traveller.
inline QByteArray reservationRecord(int documents)
{
    Bits bits;
    bits.bit(false).map(4, {0, 1});
    bits.bit(false).map(14, {0, 2, 4, 5, 8}).number(1080 - 1, 15).number(1080 - 1, 15);
    bits.number(2024 - 2016, 8).number(59, 9).number(9 * 60 + 41, 11).utf8(QStringLiteral("Bahn")).number(0, 3).ia5("Q7XK2M");
    bits.bit(false).map(3, {0}).number(1, 8);
    bits.bit(false).map(17, {0, 2}).utf8(QStringLiteral("Erika")).utf8(QStringLiteral("Mustermann")).bit(true);
    bits.number(uint64_t(documents), documents < 128 ? 8 : 16);
    for (int i = 0; i < documents; ++i) {
        bits.bit(false).bit(false).bit(false).number(0, 4);
        // Numbering the trains from 100 makes each reservation different.
        reservation(bits, 100 + i);
    }
    return bits.data();
}

}
