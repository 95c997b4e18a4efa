#include "uic9183ticketlayout.h"

#include "uic9183block_p.h"
#include "uic9183utils.h"
#include "util/logging_p.h"

#include <QSharedData>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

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
    // The digits are checked above, so they read as numbers of the bytes in place.
    const auto number = [field](int position, int length) { return Uic9183Records::asciiNumber(field + position, length); };
    const int textSize = number(9, 4);
    if (qint64(offset) + FieldHeaderSize + textSize > block.contentSize()) {
        qCWarning(generalLogCategory) << "Found U_TLAY field with invalid size" << textSize + FieldHeaderSize << block.size();
        return;
    }
    m_block = block;
    m_offset = offset;
    m_row = number(0, 2);
    m_column = number(2, 2);
    m_height = number(4, 2);
    m_width = number(6, 2);
    // Not checked: it reads as ASCII numbers do, non-digits giving a wrong value.
    m_format = number(8, 1);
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

namespace {
// A field with what the text queries need of it, read once.
struct PlacedField {
    Uic9183TicketLayoutField field;
    QString text;
    int row;
    int column;
    int height;
    // Width 0 means as wide as the text.
    int width;
};
}

static PlacedField placed(const Uic9183TicketLayoutField &field)
{
    auto text = field.text();
    const int width = field.width() == 0 ? int(text.size()) : field.width();
    return PlacedField{field, std::move(text), field.row(), field.column(), effectiveHeight(field), width};
}

// 64 bits: the rectangle may come from a script.
static bool overlaps(const PlacedField &placed, int row, int column, int width, int height)
{
    const qint64 fieldRow = placed.row;
    const qint64 fieldColumn = placed.column;
    return fieldRow < qint64(row) + height && fieldRow + placed.height > row && fieldColumn + placed.width > column
        && fieldColumn < qint64(column) + width;
}

// The right edge may pass the rectangle by up to two columns; rows have no such tolerance.
static bool isContainedIn(const PlacedField &placed, int row, int column, int width, int height)
{
    const qint64 fieldRow = placed.row;
    const qint64 fieldColumn = placed.column;
    return fieldRow >= row && fieldRow + placed.height <= qint64(row) + height && fieldColumn >= column
        && fieldColumn + placed.width - 1 <= qint64(column) + width + 1;
}

class Uic9183TicketLayoutPrivate : public QSharedData
{
public:
    Uic9183Block block;
    // Read once: every text query walks all fields, and an RCT2 ticket makes dozens of queries.
    std::vector<PlacedField> fields;
};

Uic9183TicketLayout::Uic9183TicketLayout()
    : d(new Uic9183TicketLayoutPrivate)
{
}

Uic9183TicketLayout::Uic9183TicketLayout(const Uic9183Block &block)
    : d(new Uic9183TicketLayoutPrivate)
{
    d->block = block;
    // Printed tickets have a dozen fields or two.
    d->fields.reserve(d->block.isNull() ? 0 : 24);
    for (auto field = firstField(); !field.isNull(); field = field.next()) {
        d->fields.push_back(placed(field));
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
    for (const auto &placed : d->fields) {
        width = std::max(width, placed.column + placed.field.width());
        height = std::max(height, placed.row + placed.height);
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

// What of @p part falls into a rectangle that starts @p offset columns right of the field's own
// column, appended to what the row holds so far.
static void appendPart(QString &line, QStringView part, qint64 offset, int width)
{
    if (offset < 0) {
        line += QString(int(-offset), QLatin1Char(' '));
        line.append(part.data(), int(part.size()));
        return;
    }
    const auto rest = part.mid(qsizetype(std::min<qint64>(offset, part.size()))).left(width);
    line.append(rest.data(), int(rest.size()));
}

QString Uic9183TicketLayout::text(int row, int column, int width, int height) const
{
    // One row is what nearly every query asks for; it needs no list of lines.
    QString firstLine;
    std::vector<QString> lines(height > 1 ? std::size_t(height) : 0);

    for (const auto &placed : d->fields) {
        if (!overlaps(placed, row, column, width, height)) {
            continue;
        }
        const QString &text = placed.text;
        const qint64 offset = qint64(column) - placed.column;
        // Line i of the text belongs to grid row field row + i.
        qint64 gridRow = placed.row;
        for (int start = 0;; ++gridRow) {
            const int end = text.indexOf(QLatin1Char('\n'), start);
            if (gridRow >= qint64(row) + height) {
                break;
            }
            if (gridRow >= row) {
                const auto part = QStringView(text).mid(start, (end < 0 ? text.size() : end) - start);
                appendPart(lines.empty() ? firstLine : lines[std::size_t(gridRow - row)], part, offset, width);
            }
            if (end < 0) {
                break;
            }
            start = end + 1;
        }
    }

    // As joining the lines would: null when nothing, not even a line break, is in it.
    if (lines.empty()) {
        return firstLine.isEmpty() ? QString() : firstLine;
    }
    QString result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            result += QLatin1Char('\n');
        }
        result += lines[i];
    }
    return result;
}

QVector<Uic9183TicketLayoutField> Uic9183TicketLayout::fields(int row, int column, int width, int height) const
{
    QVector<Uic9183TicketLayoutField> result;
    for (const auto &placed : d->fields) {
        if (overlaps(placed, row, column, width, height)) {
            result.push_back(placed.field);
        }
    }
    return result;
}

QVector<Uic9183TicketLayoutField> Uic9183TicketLayout::containedFields(int row, int column, int width, int height) const
{
    QVector<Uic9183TicketLayoutField> result;
    for (const auto &placed : d->fields) {
        if (isContainedIn(placed, row, column, width, height)) {
            result.push_back(placed.field);
        }
    }
    return result;
}

}
