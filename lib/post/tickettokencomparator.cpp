#include "tickettokencomparator.h"

#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183header.h"
#include "tickets/uic9183/uic9183parser.h"
#include "util/logging_p.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace Trivaro {

namespace {

// Every record of lhs but the 0080VU one has an identical record of the same id in rhs. The
// 0080VU record carries per-scan validity data, so two scans of one ticket differ there.
bool containsAllBlocks(const Uic9183Parser &lhs, const Uic9183Parser &rhs)
{
    for (auto block = lhs.firstBlock(); !block.isNull(); block = block.nextBlock()) {
        if (block.isA("0080VU")) {
            continue;
        }
        if (rhs.findBlock(block.name()) != block) {
            return false;
        }
    }
    return true;
}

bool isSameUic9183Container(const QByteArray &lhs, const QByteArray &rhs)
{
    if (!Uic9183Parser::maybeUic9183(lhs) || !Uic9183Parser::maybeUic9183(rhs)) {
        return false;
    }
    Uic9183Parser lhsParser;
    lhsParser.parse(lhs);
    Uic9183Parser rhsParser;
    rhsParser.parse(rhs);
    if (!lhsParser.isValid() || !rhsParser.isValid()) {
        return false;
    }
    return lhsParser.header() == rhsParser.header() && containsAllBlocks(lhsParser, rhsParser)
        && containsAllBlocks(rhsParser, lhsParser);
}

bool isSameText(const QString &lhs, const QString &rhs)
{
    return lhs.isEmpty() || rhs.isEmpty() || lhs.startsWith(rhs, Qt::CaseInsensitive) || rhs.startsWith(lhs, Qt::CaseInsensitive);
}

bool isSameBytes(const QByteArray &lhs, const QByteArray &rhs)
{
    if (lhs.isEmpty() || rhs.isEmpty() || lhs.startsWith(rhs) || rhs.startsWith(lhs)) {
        return true;
    }
    return isSameUic9183Container(lhs, rhs);
}

}

bool TicketTokenComparator::isSame(const QVariant &lhs, const QVariant &rhs)
{
    // A missing token never tells two tickets apart.
    if (lhs.isNull() || rhs.isNull()) {
        return true;
    }
    if (lhs.userType() != rhs.userType()) {
        return false;
    }
    switch (lhs.userType()) {
    case QMetaType::QString:
        return isSameText(lhs.toString(), rhs.toString());
    case QMetaType::QByteArray:
        return isSameBytes(lhs.toByteArray(), rhs.toByteArray());
    default:
        // Type names only: token payloads are ticket data.
        qCWarning(comparatorLogCategory) << "unhandled ticket token type" << lhs.typeName() << rhs.typeName();
        return false;
    }
}

}
