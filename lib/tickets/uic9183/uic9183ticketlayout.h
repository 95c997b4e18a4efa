#pragma once

#include "uic9183block.h"

#include <QExplicitlySharedDataPointer>
#include <QSize>
#include <QVector>

namespace Trivaro {

class Uic9183TicketLayoutPrivate;

/// One text field of a U_TLAY record, placed on the ticket's grid of rows and columns.
class TRIVARO_EXPORT Uic9183TicketLayoutField
{
    Q_GADGET
    Q_PROPERTY(int row READ row)
    Q_PROPERTY(int column READ column)
    Q_PROPERTY(int height READ height)
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(int format READ format)
    Q_PROPERTY(int size READ size)
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(bool isNull READ isNull)
    Q_PROPERTY(Trivaro::Uic9183TicketLayoutField next READ next)
public:
    Uic9183TicketLayoutField();
    /// Null, with a warning, unless a well-formed field starts at content offset @p offset.
    Uic9183TicketLayoutField(const Uic9183Block &block, int offset);

    bool isNull() const;
    int row() const;
    int column() const;
    /// Rows covered; 0 and 1 both mean one row.
    int height() const;
    /// Columns covered; 0 means as wide as the text.
    int width() const;
    int format() const;
    /// Byte length of the text.
    int size() const;
    QString text() const;

    /// The following field, skipping stray bytes until a well-formed field is found.
    Uic9183TicketLayoutField next() const;

private:
    Uic9183Block m_block;
    int m_offset = 0;
    // The header's numbers, read once.
    int m_row = 0;
    int m_column = 0;
    int m_height = 0;
    int m_width = 0;
    int m_format = 0;
    int m_size = 0;
};

/// The U_TLAY record: the printed ticket as text fields on a grid.
class TRIVARO_EXPORT Uic9183TicketLayout
{
    Q_GADGET
    Q_PROPERTY(QString type READ type)
    Q_PROPERTY(QSize size READ size)
    Q_PROPERTY(Trivaro::Uic9183TicketLayoutField firstField READ firstField)
public:
    static constexpr const char RecordId[] = "U_TLAY";

    Uic9183TicketLayout();
    explicit Uic9183TicketLayout(const Uic9183Block &block);
    Uic9183TicketLayout(const Uic9183TicketLayout &other);
    ~Uic9183TicketLayout();
    Uic9183TicketLayout &operator=(const Uic9183TicketLayout &other);

    bool isValid() const;
    /// The layout standard, such as "RCT2".
    QString type() const;
    /// Columns and rows spanned by all fields.
    QSize size() const;
    Uic9183TicketLayoutField firstField() const;

    /// The text inside the rectangle, one line per row. Overlapping fields are appended to
    /// their lines in record order, not placed at absolute columns.
    Q_INVOKABLE QString text(int row, int column, int width, int height) const;
    /// Fields that overlap the rectangle, in record order.
    QVector<Uic9183TicketLayoutField> fields(int row, int column, int width, int height) const;
    /// Fields inside the rectangle, whose right edge may pass it by up to two columns.
    QVector<Uic9183TicketLayoutField> containedFields(int row, int column, int width, int height) const;

private:
    QExplicitlySharedDataPointer<Uic9183TicketLayoutPrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::Uic9183TicketLayoutField)
Q_DECLARE_METATYPE(Trivaro::Uic9183TicketLayout)
