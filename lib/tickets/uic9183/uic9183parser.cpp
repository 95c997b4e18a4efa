#include "uic9183parser.h"

#include "uic9183block.h"
#include "uic9183header.h"
#include "platform/codecs/zlibinflater_p.h"
#include "util/logging_p.h"

#include <QSharedData>

namespace Trivaro {

class Uic9183ParserPrivate : public QSharedData
{
public:
    QByteArray rawData;
    QByteArray payload;
};

enum : int { MaximumPayloadSize = 4096 };

// One inflate call into a fixed buffer: records beyond 4096 bytes are cut off.
static QByteArray inflatePayload(const QByteArray &data, int offset)
{
    Codecs::ZlibInflater inflater(data.constData() + offset, data.size() - offset, Codecs::ZlibInflater::Header::Zlib);
    const QByteArray payload = inflater.inflate(MaximumPayloadSize);
    if (!inflater.isValid()) {
        qCWarning(generalLogCategory) << "UIC 918.3 payload zlib decompression failed" << inflater.errorText();
        return {};
    }
    if (!inflater.atEnd() && payload.size() == MaximumPayloadSize && inflater.remainingInput() > 0) {
        qCWarning(generalLogCategory) << "UIC 918.3 payload exceeds" << int(MaximumPayloadSize) << "bytes, records beyond are cut off";
    }
    return payload;
}

// One issuer writes a stray space into U_HEAD and an U_TLAY record with a malformed header.
static void repairBrokenContent(QByteArray &payload)
{
    if (payload.size() <= 600 || !payload.startsWith("U_HEAD0100531071") || payload[54] != 'U' || payload[36] != ' ') {
        return;
    }
    qCWarning(generalLogCategory) << "Applying Renfe workaround for broken UIC 913.8 content...";
    payload.remove(36, 1);

    const int layoutOffset = payload.indexOf("U_TLAY00");
    if (layoutOffset < 0 || qint64(layoutOffset) + 16 > payload.size() || payload.mid(layoutOffset + 12, 4) == "RCT2") {
        return;
    }
    payload.insert(layoutOffset + 7, '1');
    payload.replace(layoutOffset + 12, 4, "RCT2");
    payload.remove(layoutOffset + 20, 1);
    // Not the payload itself: it holds names and booking codes.
    qCDebug(generalLogCategory) << "Repaired UIC 918.3 payload of" << payload.size() << "bytes at offsets" << 36 << layoutOffset + 7
                                << layoutOffset + 12 << layoutOffset + 20;
}

Uic9183Parser::Uic9183Parser()
    : d(new Uic9183ParserPrivate)
{
}

Uic9183Parser::Uic9183Parser(const Uic9183Parser &other) = default;
Uic9183Parser::~Uic9183Parser() = default;
Uic9183Parser &Uic9183Parser::operator=(const Uic9183Parser &other) = default;

void Uic9183Parser::parse(const QByteArray &data)
{
    d->rawData.clear();
    d->payload.clear();

    const Uic9183Header header(data);
    if (!header.isValid()) {
        return;
    }
    d->rawData = data;
    d->payload = inflatePayload(data, header.compressedMessageOffset());
    repairBrokenContent(d->payload);
}

void Uic9183Parser::setContextDate(const QDateTime &contextDateTime)
{
    Q_UNUSED(contextDateTime)
}

bool Uic9183Parser::isValid() const
{
    return !d->payload.isEmpty();
}

QByteArray Uic9183Parser::rawData() const
{
    return d->rawData;
}

Uic9183Header Uic9183Parser::header() const
{
    return Uic9183Header(d->rawData);
}

Uic9183Block Uic9183Parser::firstBlock() const
{
    return Uic9183Block(d->payload, 0);
}

Uic9183Block Uic9183Parser::findBlock(const char *id) const
{
    for (auto block = firstBlock(); !block.isNull(); block = block.nextBlock()) {
        if (block.isA(id)) {
            return block;
        }
    }
    return {};
}

bool Uic9183Parser::maybeUic9183(const QByteArray &data)
{
    return Uic9183Header(data).isValid();
}

}
