#include "rsp6ticket.h"

#include <algorithm>
#include <cstdint>

using namespace Trivaro;

// Least significant digit first: the bytes of the number are reversed before the division.
QByteArray Test::Rsp6Ticket::text(const QByteArray &rsaInput, const char *issuer)
{
    QByteArray number(rsaInput);
    std::reverse(number.begin(), number.end());
    QByteArray digits;
    while (std::any_of(number.begin(), number.end(), [](char c) { return c != 0; })) {
        unsigned int remainder = 0;
        for (auto &byte : number) {
            const auto value = remainder * 256 + uint8_t(byte);
            byte = char(value / 26);
            remainder = value % 26;
        }
        digits.append(char('A' + remainder));
    }
    // Enough digits for a text of the minimum length even for a small number.
    while (digits.size() < 5) {
        digits.append('A');
    }
    return QByteArray("06TESTTICKET0") + issuer + digits;
}

QByteArray Test::Rsp6Ticket::paddedBlock(int blockType, const QByteArray &payload, int paddingByte)
{
    QByteArray block(2, '\0');
    block[1] = char(blockType);
    block.append(keySize - 3 - payload.size(), char(paddingByte));
    block.append('\0');
    block.append(payload);
    return block;
}
