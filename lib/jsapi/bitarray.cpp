/*
 * Checks a script's bit range in 64-bit arithmetic, so that startBit plus size cannot overflow an
 * int, before BitView reads it from the stored bytes.
 */
#include "bitarray_p.h"

#include "tickets/asn1/bitview_p.h"

using namespace Trivaro;

JsApi::BitArray::BitArray() = default;

JsApi::BitArray::BitArray(const QByteArray &data)
    : m_data(data)
{ }

quint64 JsApi::BitArray::readNumberMSB(int startBit, int size) const
{
    const BitView view(m_data.constData(), m_data.size());
    if (size < 1 || size > 64 || startBit < 0 || static_cast<int64_t>(startBit) + size > view.bitCount()) {
        return 0;
    }
    return view.bitsAt(static_cast<uint64_t>(startBit), size);
}
