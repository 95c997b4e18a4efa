/*
 * Gives access to one record inside a shared payload without copying its bytes. The constructor
 * taking data and offset checks once that a complete record starts there; the other methods rely
 * on that check instead of repeating it. Stepping through a payload means calling nextBlock()
 * until it returns a null block.
 */
#include "uic9183block.h"

#include "uic9183block_p.h"
#include "uic9183utils.h"
#include "tickets/utf8text_p.h"

#include <cstring>
#include <utility>

namespace Trivaro {

Uic9183Block::Uic9183Block() = default;

Uic9183Block::Uic9183Block(const QByteArray &data, int offset)
{
    // A declared length below the 12 header bytes also gives 0, so a block that is not null has a
    // whole header and nextBlock() moves forward.
    const int length = Uic9183Records::lengthAt(data.constData(), data.size(), offset);
    if (length == 0) {
        return;
    }
    m_data = data;
    m_offset = offset;
    m_size = length;
}

Uic9183Block::Uic9183Block(const Uic9183Block &other) = default;

// QByteArray's move assignment swaps; a moved-from block must be null instead.
Uic9183Block::Uic9183Block(Uic9183Block &&other) noexcept
    : m_data(std::exchange(other.m_data, QByteArray()))
    , m_offset(std::exchange(other.m_offset, 0))
    , m_size(std::exchange(other.m_size, 0))
{
}

Uic9183Block::~Uic9183Block() = default;

Uic9183Block &Uic9183Block::operator=(const Uic9183Block &other) = default;

Uic9183Block &Uic9183Block::operator=(Uic9183Block &&other) noexcept
{
    m_data = std::exchange(other.m_data, QByteArray());
    m_offset = std::exchange(other.m_offset, 0);
    m_size = std::exchange(other.m_size, 0);
    return *this;
}

bool Uic9183Block::isA(const char *id) const
{
    return !isNull() && Uic9183Records::hasId(m_data.constData(), m_offset, id);
}

int Uic9183Block::version() const
{
    return isNull() ? 0 : Uic9183Utils::readAsciiEncodedNumber(m_data, m_offset + 6, 2);
}

QString Uic9183Block::contentText() const
{
    const int length = contentSize();
    if (length == 0) {
        return {};
    }
    // The search for a zero byte ends with the content, so text that fills the record does not run
    // into the next one.
    return utf8Text(content(), int(qstrnlen(content(), uint(length))));
}

Uic9183Block Uic9183Block::nextBlock() const
{
    if (isNull()) {
        return {};
    }
    return Uic9183Block(m_data, m_offset + size());
}

bool Uic9183Block::operator==(const Uic9183Block &other) const
{
    const int length = size();
    return length == other.size() && (length == 0 || std::memcmp(name(), other.name(), length) == 0);
}

}
