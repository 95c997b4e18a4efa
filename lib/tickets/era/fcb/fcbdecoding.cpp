/*
 * Wraps UPERDecoder reads for lists and choices, and records a set extension bit as a decoder
 * error instead of decoding what follows it.
 */
#include "fcbdecoding_p.h"

using namespace Trivaro;

// UPER puts this bit ahead of the presence bits, so call this before readPresenceMap().
bool Fcb::Decoding::readExtensionMarker(UPERDecoder &decoder)
{
    if (decoder.readBoolean()) {
        decoder.setError("SEQUENCE with extension marker set not implemented.");
        return true;
    }
    return false;
}


QList<int> Fcb::Decoding::readConstrainedList(UPERDecoder &decoder, int64_t minimum, int64_t maximum)
{
    return decoder.readSequenceOfConstrainedWholeNumber(minimum, maximum);
}

QList<int> Fcb::Decoding::readUnconstrainedList(UPERDecoder &decoder)
{
    return decoder.readSequenceOfUnconstrainedWholeNumber();
}

QByteArrayList Fcb::Decoding::readIA5List(UPERDecoder &decoder)
{
    return decoder.readSequenceOfIA5String();
}

QStringList Fcb::Decoding::readUtf8List(UPERDecoder &decoder)
{
    return decoder.readSequenceOfUtf8String();
}

int Fcb::Decoding::readChoiceIndex(UPERDecoder &decoder, int alternatives)
{
    if (decoder.readBoolean()) {
        decoder.setError("CHOICE with extension marker set not implemented.");
        return ChoiceExtension;
    }
    // Five alternatives are read as 0..4 in three bits, which can also hold 5 to 7.
    return int(decoder.readConstrainedWholeNumber(0, alternatives - 1));
}
