#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QMetaType>

namespace Trivaro::JsApi {

/// Bytes read bit by bit, for scripts that decode bit-packed ticket fields.
class TRIVARO_AUTOTEST_EXPORT BitArray
{
    Q_GADGET
public:
    BitArray();
    explicit BitArray(const QByteArray &data);

    /// @p size bits (1 to 64) from bit @p startBit on, bit 0 being the most significant bit of
    /// the first byte; 0 when the bits are not all there.
    Q_INVOKABLE quint64 readNumberMSB(int startBit, int size) const;

private:
    QByteArray m_data;
};

}

Q_DECLARE_METATYPE(Trivaro::JsApi::BitArray)
