#pragma once

#include "trivaro_export.h"

#include <QByteArray>

class QIODevice;

namespace Trivaro::BER {

/// A read-only view of one tag-length-value element of the Basic Encoding Rules.
/// Covers what the VDV formats use: tags of up to three bytes, definite lengths of up to two
/// length bytes, and the indefinite length form. The data is shared, not copied.
/// Accessors other than isValid() give 0 or null on an invalid element.
class TRIVARO_EXPORT Element
{
public:
    Element();
    /// The element at @p offset, within the @p size bytes from there (or to the end of the data
    /// when @p size is negative).
    explicit Element(const QByteArray &data, int offset = 0, int size = -1);

    bool isValid() const;

    /// The tag bytes read as one big-endian number.
    quint32 type() const;
    int typeSize() const;
    int lengthSize() const;
    /// -1 for an indefinite form without end-of-contents marker.
    int contentSize() const;
    /// The whole element, end-of-contents marker included.
    int size() const;

    const char *rawData() const;
    int contentOffset() const;
    const char *contentData() const;

    /// The first child, confined to this element's content.
    Element first() const;
    /// The element right after this one, within the same parent.
    Element next() const;
    /// The first child of the given type.
    Element find(quint32 type) const;

    /// Writes a definite length.
    static void writeSize(QIODevice *out, quint32 size);

private:
    int typeSizeUnchecked() const;
    int lengthSizeUnchecked() const;
    qint64 contentSizeUnchecked() const;
    bool checkValidity() const;

    QByteArray m_data;
    int m_offset = -1;
    // Exclusive end of the range the element lies in (its parent's content end), not its own end.
    int m_rangeEnd = -1;
};

}
