// Unaligned PER primitives. The first byte gives the number of reads, the next bytes which
// reads (and their bounds), the rest is the data they read. The values read up to the first
// decoding error are written again with the tests' bit writer, and those bits must read back as
// the same values, without error.
#include "fuzzsetup.h"

#include "support/bitwriter.h"
#include "tickets/asn1/uperdecoder_p.h"

#include <QByteArrayList>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <cstdlib>
#include <iterator>

using namespace Trivaro;
using Trivaro::Test::BitWriter;

namespace {

// The count byte is taken modulo 17, so an input asks for 0 to 16 reads.
constexpr int MaximumReads = 16;

// Both ends are inclusive: {5, 5} allows the single value 5, which takes no bits at all in the
// encoding.
struct Bounds {
    int64_t minimum;
    int64_t maximum;
};
// Bounds of FCB fields, and edge cases.
constexpr Bounds NumberBounds[] = {{0, 0}, {0, 1}, {1, 32000}, {0, 1440}, {-60, 60}, {-1, 370}, {2016, 2269}, {1, 9999999}, {0, 4},
                                   {5, 5}, {0, 511}, {-1, 700}, {0, 65535}};
constexpr int CharacterCounts[] = {0, 1, 3, 7, 20};
// {2, 2} stands for a fixed size, for which no size is written ahead of the characters.
constexpr Bounds SizeBounds[] = {{1, 2}, {0, 3}, {2, 2}, {1, 20}};

// Input bytes are mapped to kinds modulo KindCount, so KindCount has to stay last. Adding or
// reordering kinds changes what existing inputs mean.
enum Kind {
    Boolean,
    Constrained,
    Unconstrained,
    Length,
    IA5Count,
    IA5,
    IA5Sized,
    Utf8,
    Octets,
    SequenceOfConstrained,
    SequenceOfUnconstrained,
    SequenceOfIA5,
    SequenceOfUtf8,
    KindCount
};

// One read as chosen by an input byte. The parameter is not limited to a table's size; each
// accessor reduces it modulo the table it looks into, so one parameter selects different entries
// for different kinds.
struct Read {
    Kind kind;
    int parameter;

    // Elements of a list take at least one bit each (the decoder bounds a list's count by the bits
    // that remain), so lists leave out the bounds of a single value.
    Bounds numberBounds() const
    {
        const auto bounds = NumberBounds[parameter % std::size(NumberBounds)];
        // For lists {0, 0} becomes {0, 1} and {5, 5} becomes {5, 6}, which makes each element one
        // bit wide.
        return kind == SequenceOfConstrained && bounds.minimum == bounds.maximum ? Bounds{bounds.minimum, bounds.maximum + 1} : bounds;
    }
    int characterCount() const { return CharacterCounts[parameter % std::size(CharacterCounts)]; }
    Bounds sizeBounds() const { return SizeBounds[parameter % std::size(SizeBounds)]; }
};

// Lists of different element types become one comparable type, so that whole runs of values can be
// compared with a single operator.
template<typename List>
QVariantList toVariantList(const List &list)
{
    QVariantList result;
    for (const auto &element : list) {
        result.push_back(QVariant::fromValue(element));
    }
    return result;
}

// Does not look at the decoder's error state. After a failed read the returned value means
// nothing, and readAll() drops it.
QVariant readOne(UPERDecoder &decoder, const Read &read)
{
    switch (read.kind) {
    case Boolean:
        return decoder.readBoolean();
    case Constrained:
        // int64_t and qint64 can be distinct types (long and long long), and QVariant has no
        // constructor for long, hence the cast.
        return qint64(decoder.readConstrainedWholeNumber(read.numberBounds().minimum, read.numberBounds().maximum));
    case Unconstrained:
        return qint64(decoder.readUnconstrainedWholeNumber());
    case Length:
        return decoder.readLengthDeterminant();
    case IA5Count:
        return decoder.readIA5String(read.characterCount());
    case IA5:
        return decoder.readIA5String();
    case IA5Sized:
        return decoder.readIA5String(int(read.sizeBounds().minimum), int(read.sizeBounds().maximum));
    case Utf8:
        return decoder.readUtf8String();
    case Octets:
        return decoder.readOctetString();
    case SequenceOfConstrained:
        return toVariantList(decoder.readSequenceOfConstrainedWholeNumber(read.numberBounds().minimum, read.numberBounds().maximum));
    case SequenceOfUnconstrained:
        return toVariantList(decoder.readSequenceOfUnconstrainedWholeNumber());
    case SequenceOfIA5:
        return toVariantList(decoder.readSequenceOfIA5String());
    case SequenceOfUtf8:
        return toVariantList(decoder.readSequenceOfUtf8String());
    case KindCount:
        break;
    }
    return {};
}

// The values of the reads up to the first error.
QVariantList readAll(UPERDecoder &decoder, const QVector<Read> &reads)
{
    QVariantList values;
    for (const auto &read : reads) {
        auto value = readOne(decoder, read);
        // Tested after the read and before the value is stored, so values[i] belongs to reads[i]
        // and the list ends just before the read that failed.
        if (decoder.hasError()) {
            break;
        }
        values.push_back(std::move(value));
    }
    return values;
}

// The writer's determinant takes the short forms only; lengths from 16384 on are whole fragments.
bool writeLength(BitWriter &writer, qsizetype length)
{
    if (length < 16384) {
        writer.writeLengthDeterminant(int(length));
        return true;
    }
    // 20000 is no multiple of 16384 and is refused; 65536 is four fragments and the largest length
    // accepted.
    if (length % 16384 != 0 || length / 16384 > 4) {
        return false;
    }
    // A fragment header is 0xC0 plus the number of 16384 blocks: 32768 gives 0xC2.
    writer.writeBits(0xC0 + uint64_t(length / 16384), 8);
    return true;
}

// Writes the shortest two's complement form behind its octet count: 127 and -128 take one octet,
// 128 and -129 take two.
void writeUnconstrained(BitWriter &writer, int64_t value)
{
    int octets = 1;
    // The test for 8 octets comes first and keeps the shift at 55 or less. With 8 octets it would
    // be a shift by 63, which overflows int64_t.
    while (octets < 8 && (value < -(int64_t(1) << (8 * octets - 1)) || value >= (int64_t(1) << (8 * octets - 1)))) {
        ++octets;
    }
    writer.writeLengthDeterminant(octets);
    // The low 8 * octets bits of the cast value are the encoding, also for negative numbers: -1 is
    // the single octet 0xFF.
    writer.writeBits(uint64_t(value), 8 * octets);
}

bool writeUtf8(BitWriter &writer, const QString &text)
{
    // The length counts UTF-8 octets, not QChars: "é" counts as 2.
    const QByteArray octets = text.toUtf8();
    if (!writeLength(writer, octets.size())) {
        return false;
    }
    writer.writeBytes(octets);
    return true;
}

// Declared ahead because writeElement() and writeOne() call each other. The recursion is one level
// deep, as the kinds writeElement() passes on are not lists.
bool writeOne(BitWriter &writer, const Read &read, const QVariant &value);

bool writeElement(BitWriter &writer, const Read &list, const QVariant &element)
{
    // Handled here instead of through a Read of kind Constrained, which would not get the widened
    // bounds: the element would be written with {5, 5} although it was read with {5, 6}.
    if (list.kind == SequenceOfConstrained) {
        writer.writeConstrainedWholeNumber(element.toLongLong(), list.numberBounds().minimum, list.numberBounds().maximum);
        return true;
    }
    const Kind kind = list.kind == SequenceOfUnconstrained ? Unconstrained : list.kind == SequenceOfIA5 ? IA5 : Utf8;
    return writeOne(writer, {kind, list.parameter}, element);
}

// False where the value has no encoding the writer makes (text that grew as UTF-8).
bool writeOne(BitWriter &writer, const Read &read, const QVariant &value)
{
    switch (read.kind) {
    case Boolean:
        writer.writeBit(value.toBool());
        return true;
    case Constrained:
        writer.writeConstrainedWholeNumber(value.toLongLong(), read.numberBounds().minimum, read.numberBounds().maximum);
        return true;
    case Unconstrained:
        writeUnconstrained(writer, value.toLongLong());
        return true;
    case Length:
        return writeLength(writer, value.toInt());
    // No length goes first, since the reader is given the count by the same Read.
    case IA5Count:
        writer.writeIA5Characters(value.toByteArray());
        return true;
    case IA5:
        if (!writeLength(writer, value.toByteArray().size())) {
            return false;
        }
        writer.writeIA5Characters(value.toByteArray());
        return true;
    case IA5Sized: {
        const auto bounds = read.sizeBounds();
        // With {1, 20} a size of 3 is written as the offset 2 in 5 bits; with {2, 2} nothing is
        // written.
        if (bounds.minimum != bounds.maximum) {
            writer.writeConstrainedWholeNumber(value.toByteArray().size(), bounds.minimum, bounds.maximum);
        }
        writer.writeIA5Characters(value.toByteArray());
        return true;
    }
    case Utf8:
        return writeUtf8(writer, value.toString());
    case Octets:
        if (!writeLength(writer, value.toByteArray().size())) {
            return false;
        }
        writer.writeBytes(value.toByteArray());
        return true;
    case SequenceOfConstrained:
    case SequenceOfUnconstrained:
    case SequenceOfIA5:
    case SequenceOfUtf8: {
        const auto elements = value.toList();
        if (!writeLength(writer, elements.size())) {
            return false;
        }
        for (const auto &element : elements) {
            if (!writeElement(writer, read, element)) {
                return false;
            }
        }
        return true;
    }
    case KindCount:
        break;
    }
    return false;
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    // Each read needs a byte of its own, so the count is capped by the bytes after the first. A
    // count byte of 20 asks for 20 % 17 = 3 reads, but an input of 3 bytes gets only 2.
    const int readCount = std::min<int>(data[0] % (MaximumReads + 1), int(size) - 1);
    QVector<Read> reads;
    for (int i = 0; i < readCount; ++i) {
        // Remainder and quotient give independent choices: byte 45 is kind 6 (IA5Sized) with
        // parameter 3, which selects the size bounds {1, 20}.
        reads.push_back({Kind(data[1 + i] % KindCount), data[1 + i] / KindCount});
    }
    // readCount is at most size - 1, so the subtraction cannot wrap around; the rest may be empty.
    const QByteArray bits = Fuzz::bytes(data + 1 + readCount, size - 1 - size_t(readCount));

    UPERDecoder decoder(BitView(bits.constData(), bits.size()));
    const QVariantList values = readAll(decoder, reads);
    BitWriter writer;
    for (int i = 0; i < values.size(); ++i) {
        // A value without an encoding here leaves nothing to compare, so the input ends without a
        // verdict.
        if (!writeOne(writer, reads.at(i), values.at(i))) {
            return 0;
        }
    }
    const QByteArray written = writer.data();
    UPERDecoder reread(BitView(written.constData(), written.size()));
    // Only the reads that succeeded are repeated; the failed one and those after it were not
    // written.
    const QVariantList again = readAll(reread, reads.mid(0, values.size()));
    // The offset is compared in bits, which also catches a decoder that returns the right values
    // but consumes too few or too many bits. Aborting is what makes the fuzzer report the input.
    if (again != values || reread.hasError() || reread.offset() != writer.bitCount()) {
        std::abort();
    }
    return 0;
}
