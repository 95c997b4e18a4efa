#include "fcbdecoding_p.h"

using namespace Trivaro;

bool Fcb::Decoding::readExtensionMarker(UPERDecoder &decoder)
{
    if (decoder.readBoolean()) {
        decoder.setError("SEQUENCE with extension marker set not implemented.");
        return true;
    }
    return false;
}

static int64_t remainingBits(const UPERDecoder &decoder)
{
    return decoder.view().bitCount() - int64_t(decoder.offset());
}

int Fcb::Decoding::readListLength(UPERDecoder &decoder)
{
    const auto count = decoder.readLengthDeterminant();
    if (count > 0 && count > remainingBits(decoder)) {
        decoder.setError("SEQUENCE OF longer than the remaining data.");
        return 0;
    }
    return count;
}

bool Fcb::Decoding::listDataExhausted(UPERDecoder &decoder)
{
    if (remainingBits(decoder) > 0) {
        return false;
    }
    decoder.setError("SEQUENCE OF longer than the remaining data.");
    return true;
}

QList<int> Fcb::Decoding::readConstrainedList(UPERDecoder &decoder, int64_t minimum, int64_t maximum)
{
    return readList<int>(decoder, [&] { return int(decoder.readConstrainedWholeNumber(minimum, maximum)); });
}

QList<int> Fcb::Decoding::readUnconstrainedList(UPERDecoder &decoder)
{
    return readList<int>(decoder, [&] { return int(decoder.readUnconstrainedWholeNumber()); });
}

QByteArrayList Fcb::Decoding::readIA5List(UPERDecoder &decoder)
{
    return readList<QByteArray>(decoder, [&] { return decoder.readIA5String(); });
}

QStringList Fcb::Decoding::readUtf8List(UPERDecoder &decoder)
{
    return readList<QString>(decoder, [&] { return decoder.readUtf8String(); });
}

int Fcb::Decoding::readChoiceIndex(UPERDecoder &decoder, int alternatives)
{
    if (decoder.readBoolean()) {
        decoder.setError("CHOICE with extension marker set not implemented.");
        return ChoiceExtension;
    }
    return int(decoder.readConstrainedWholeNumber(0, alternatives - 1));
}
