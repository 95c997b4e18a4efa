// UIC 918.3 containers: the header, every record, the typed view of each record with all its
// getters, so that the fields decoded on access are read too, and the ticket facts the parser
// derives from them, with the typed views scripts reach through block(). An input that does not start
// like a container is taken as the inflated payload and wrapped into one, so that mutations
// reach the records instead of breaking the zlib stream.
#include "fuzzsetup.h"
#include "reflectionwalk.h"

#include "tickets/era/fcb/fcbticket.h"
#include "tickets/uic9183/rct2ticket.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183head.h"
#include "tickets/uic9183/uic9183header.h"
#include "tickets/uic9183/uic9183parser.h"
#include "tickets/uic9183/uic9183ticketlayout.h"
#include "tickets/uic9183/vendor0080blblock.h"
#include "tickets/uic9183/vendor0080vublock.h"
#include "tickets/uic9183/vendor1154utblock.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

#include <cstdint>
#include <limits>

using namespace Trivaro;

namespace {

// Copies the bytes a view points at, so that a pointer past the record shows up under ASan.
void readBytes(const char *data, int size)
{
    if (data && size > 0) {
        (void)QByteArray(data, size);
    }
}

void readLayout(const Uic9183TicketLayout &layout)
{
    (void)layout.isValid();
    Fuzz::readProperties(layout);
    for (auto field = layout.firstField(); !field.isNull(); field = field.next()) {
        Fuzz::readProperties(field);
    }
    (void)layout.text(0, 0, 72, 20);
    (void)layout.fields(0, 0, 72, 20);
    (void)layout.containedFields(6, 13, 17, 1);

    Rct2Ticket rct2(layout);
    rct2.setContextDate(QDateTime({2024, 3, 1}, {12, 0}));
    (void)rct2.isValid();
    Fuzz::readProperties(rct2);
}

void read0080BL(const Uic9183Block &block)
{
    const Vendor0080BLBlock bl(block);
    if (!bl.isValid()) {
        return;
    }
    Fuzz::readProperties(bl);
    for (int i = -1; i <= bl.orderBlockCount(); ++i) {
        Fuzz::readProperties(bl.orderBlock(i));
    }
    for (auto sub = bl.firstBlock(); !sub.isNull(); sub = sub.nextBlock()) {
        readBytes(sub.id(), 3);
        readBytes(sub.content(), sub.contentSize());
        (void)sub.size();
        Fuzz::readProperties(sub);
    }
    for (const char *id : {"001", "009", "012", "014", "015", "023", "026"}) {
        (void)bl.findSubBlock(QString::fromLatin1(id));
    }
}

void read0080VU(const Uic9183Block &block)
{
    const Vendor0080VUBlock vu(block);
    if (!vu.isValid()) {
        return;
    }
    const auto common = vu.commonData();
    Fuzz::readProperties(common);
    for (int i = 0; i < common.numberOfTickets(); ++i) {
        Fuzz::readProperties(vu.ticketData(i));
    }
}

void read1154UT(const Uic9183Block &block)
{
    const Vendor1154UTBlock ut(block);
    if (!ut.isValid()) {
        return;
    }
    for (auto sub = ut.firstBlock(); !sub.isNull(); sub = sub.nextBlock()) {
        readBytes(sub.id(), 2);
        readBytes(sub.content(), sub.contentSize());
        (void)sub.size();
        Fuzz::readProperties(sub);
    }
    for (const char *id : {"KJ", "OD", "DO", "EM", "VD", "VT"}) {
        (void)ut.findSubBlock(QString::fromLatin1(id));
    }
}

void readRecord(const Uic9183Block &block)
{
    readBytes(block.name(), 6);
    readBytes(block.content(), block.contentSize());
    (void)block.version();
    Fuzz::readProperties(block);

    if (block.isA(Uic9183Head::RecordId)) {
        const Uic9183Head head(block);
        (void)head.isValid();
        Fuzz::readProperties(head);
    } else if (block.isA(Uic9183TicketLayout::RecordId)) {
        readLayout(Uic9183TicketLayout(block));
    } else if (block.isA(Fcb::UicRailTicketData::RecordId)) {
        (void)Fcb::UicRailTicketData(block).isValid();
    } else if (block.isA(Vendor0080BLBlock::RecordId)) {
        read0080BL(block);
    } else if (block.isA(Vendor0080VUBlock::RecordId)) {
        read0080VU(block);
    } else if (block.isA(Vendor1154UTBlock::RecordId)) {
        read1154UT(block);
    }
}

void readTicketFacts(const Uic9183Parser &parser)
{
    Fuzz::readProperties(parser);
    (void)parser.ticketLayout().isValid();
    (void)parser.rct2Ticket().isValid();

    Fuzz::ReflectionWalk walk;
    walk.dateTimes = {QDateTime({2024, 3, 1}, {12, 0}), QDateTime()};
    walk.integers = {0, 1, 2, -1, 80, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    walk.walk(QVariant::fromValue(parser));
    for (const char *name : {"U_HEAD", "U_TLAY", "U_FLEX", "0080BL", "0080VU", "1154UT", "118199", "U_HEA", "U_HEADX"}) {
        walk.walk(parser.block(QString::fromLatin1(name)));
    }
}

QByteArray containerAround(const QByteArray &payload)
{
    // qCompress prefixes the zlib stream (header 78 9C at level 6) with a four-byte size.
    const QByteArray stream = qCompress(payload, 6).mid(4);
    return QByteArray("#UT01108000007") + QByteArray(50, '\0') + QByteArray::number(stream.size() % 10000).rightJustified(4, '0') + stream;
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray input = Fuzz::bytes(data, size);
    if (!input.startsWith("#UT") && !input.startsWith("OTI")) {
        input = containerAround(input);
    }
    (void)Uic9183Parser::maybeUic9183(input);
    Fuzz::readProperties(Uic9183Header(input));

    Uic9183Parser parser;
    parser.parse(input);
    if (!parser.isValid()) {
        return 0;
    }
    Fuzz::readProperties(parser.header());
    for (auto block = parser.firstBlock(); !block.isNull(); block = block.nextBlock()) {
        readRecord(block);
    }
    (void)parser.findBlock("118199").contentText();
    readTicketFacts(parser);
    return 0;
}
