#include "uic9183ticketlayout.h"

#include "uic9183utils.h"
#include "util/logging_p.h"

#include <QSharedData>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace Trivaro {

enum : int {
    FieldHeaderSize = 13,
    FirstFieldOffset = 8,
};

static bool isAsciiDigits(const char *data, int length)
{
    return std::all_of(data, data + length, [](char c) { return c >= '0' && c <= '9'; });
}

Uic9183TicketLayoutField::Uic9183TicketLayoutField() = default;

Uic9183TicketLayoutField::Uic9183TicketLayoutField(const Uic9183Block &block, int offset)
{
    const int remaining = block.contentSize() - offset;
    if (offset < 0 || remaining <= FieldHeaderSize) {
        qCWarning(generalLogCategory) << "Found too small U_TLAY field:" << remaining;
        return;
    }
    const char *field = block.content() + offset;
    if (!isAsciiDigits(field, 8) || !isAsciiDigits(field + 9, 4)) {
        qCWarning(generalLogCategory) << "Found U_TLAY field with invalid format";
        return;
    }
    const int textSize = Uic9183Utils::readAsciiEncodedNumber(block, offset + 9, 4);
    if (qint64(offset) + FieldHeaderSize + textSize > block.contentSize()) {
        qCWarning(generalLogCategory) << "Found U_TLAY field with invalid size" << textSize + FieldHeaderSize << block.size();
        return;
    }
    m_block = block;
    m_offset = offset;
    m_row = Uic9183Utils::readAsciiEncodedNumber(block, offset, 2);
    m_column = Uic9183Utils::readAsciiEncodedNumber(block, offset + 2, 2);
    m_height = Uic9183Utils::readAsciiEncodedNumber(block, offset + 4, 2);
    m_width = Uic9183Utils::readAsciiEncodedNumber(block, offset + 6, 2);
    m_format = Uic9183Utils::readAsciiEncodedNumber(block, offset + 8, 1);
    m_size = textSize;
}

bool Uic9183TicketLayoutField::isNull() const
{
    return m_block.isNull();
}

int Uic9183TicketLayoutField::row() const
{
    return m_row;
}

int Uic9183TicketLayoutField::column() const
{
    return m_column;
}

int Uic9183TicketLayoutField::height() const
{
    return m_height;
}

int Uic9183TicketLayoutField::width() const
{
    return m_width;
}

int Uic9183TicketLayoutField::format() const
{
    return m_format;
}

int Uic9183TicketLayoutField::size() const
{
    return m_size;
}

QString Uic9183TicketLayoutField::text() const
{
    return Uic9183Utils::readUtf8String(m_block, m_offset + FieldHeaderSize, m_size);
}

Uic9183TicketLayoutField Uic9183TicketLayoutField::next() const
{
    if (isNull()) {
        return {};
    }
    const int nextOffset = m_offset + FieldHeaderSize + m_size;
    const int remaining = m_block.contentSize() - nextOffset;
    // Every candidate keeps at least one byte beyond a field header.
    for (int candidate = nextOffset; candidate < nextOffset + remaining - FieldHeaderSize; ++candidate) {
        Uic9183TicketLayoutField field(m_block, candidate);
        if (!field.isNull()) {
            return field;
        }
    }
    return {};
}

// Height 0 and 1 both cover one row.
static int effectiveHeight(const Uic9183TicketLayoutField &field)
{
    return std::max(1, field.height());
}

// Width 0 means as wide as the text.
static int effectiveWidth(const Uic9183TicketLayoutField &field)
{
    const int width = field.width();
    return width == 0 ? int(field.text().size()) : width;
}

// 64 bits: the rectangle may come from a script.
static bool overlaps(const Uic9183TicketLayoutField &field, int row, int column, int width, int height)
{
    const qint64 fieldRow = field.row();
    const qint64 fieldColumn = field.column();
    return fieldRow < qint64(row) + height && fieldRow + effectiveHeight(field) > row && fieldColumn + effectiveWidth(field) > column
        && fieldColumn < qint64(column) + width;
}

// The right edge may pass the rectangle by up to two columns; rows have no such tolerance.
static bool isContainedIn(const Uic9183TicketLayoutField &field, int row, int column, int width, int height)
{
    const qint64 fieldRow = field.row();
    const qint64 fieldColumn = field.column();
    return fieldRow >= row && fieldRow + effectiveHeight(field) <= qint64(row) + height && fieldColumn >= column
        && fieldColumn + effectiveWidth(field) - 1 <= qint64(column) + width + 1;
}

class Uic9183TicketLayoutPrivate : public QSharedData
{
public:
    Uic9183Block block;
    // Read once: every text query walks all fields, and an RCT2 ticket makes dozens of queries.
    QVector<Uic9183TicketLayoutField> fields;
};

Uic9183TicketLayout::Uic9183TicketLayout()
    : d(new Uic9183TicketLayoutPrivate)
{
}

Uic9183TicketLayout::Uic9183TicketLayout(const Uic9183Block &block)
    : d(new Uic9183TicketLayoutPrivate)
{
    d->block = block;
    for (auto field = firstField(); !field.isNull(); field = field.next()) {
        d->fields.push_back(field);
    }
}

Uic9183TicketLayout::Uic9183TicketLayout(const Uic9183TicketLayout &other) = default;
Uic9183TicketLayout::~Uic9183TicketLayout() = default;
Uic9183TicketLayout &Uic9183TicketLayout::operator=(const Uic9183TicketLayout &other) = default;

bool Uic9183TicketLayout::isValid() const
{
    return !d->block.isNull() && d->block.size() > 20 && d->block.version() == 1;
}

QString Uic9183TicketLayout::type() const
{
    return Uic9183Utils::readUtf8String(d->block, 0, 4);
}

QSize Uic9183TicketLayout::size() const
{
    int width = 0;
    int height = 0;
    for (const auto &field : std::as_const(d->fields)) {
        width = std::max(width, field.column() + field.width());
        height = std::max(height, field.row() + effectiveHeight(field));
    }
    return QSize(width, height);
}

Uic9183TicketLayoutField Uic9183TicketLayout::firstField() const
{
    if (d->block.size() > 20) {
        return Uic9183TicketLayoutField(d->block, FirstFieldOffset);
    }
    return {};
}

QString Uic9183TicketLayout::text(int row, int column, int width, int height) const
{
    QStringList lines;
    for (int i = 0; i < height; ++i) {
        lines.push_back(QString());
    }

    for (const auto &field : std::as_const(d->fields)) {
        if (!overlaps(field, row, column, width, height)) {
            continue;
        }
        const auto parts = field.text().split(QLatin1Char('\n'));
        const qint64 fieldRow = field.row();
        const qint64 offset = qint64(column) - field.column();
        for (int i = 0; i < parts.size(); ++i) {
            const qint64 gridRow = fieldRow + i;
            if (gridRow < row) {
                continue;
            }
            if (gridRow >= qint64(row) + height) {
                break;
            }
            const QString &part = parts.at(i);
            QString &line = lines[int(gridRow - row)];
            if (offset < 0) {
                line += QString(int(-offset), QLatin1Char(' ')) + part;
            } else {
                line += part.midRef(int(std::min<qint64>(offset, part.size()))).left(width);
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QVector<Uic9183TicketLayoutField> Uic9183TicketLayout::fields(int row, int column, int width, int height) const
{
    QVector<Uic9183TicketLayoutField> result;
    for (const auto &field : std::as_const(d->fields)) {
        if (overlaps(field, row, column, width, height)) {
            result.push_back(field);
        }
    }
    return result;
}

QVector<Uic9183TicketLayoutField> Uic9183TicketLayout::containedFields(int row, int column, int width, int height) const
{
    QVector<Uic9183TicketLayoutField> result;
    for (const auto &field : std::as_const(d->fields)) {
        if (isContainedIn(field, row, column, width, height)) {
            result.push_back(field);
        }
    }
    return result;
}

}
