/*
 * Checks the layout of recovered ticket data once, on construction, and afterwards finds each
 * block on demand. The blocks lie one after the other: header, product data, common transaction
 * data, product-specific transaction data and issue data, with the trailer at the very end. Two of
 * them are BER elements of variable size, so the offset of a later block is computed from the
 * sizes of those before it. Data that fails the check is not kept, and the accessors then work on
 * an empty array.
 */
#include "vdvticket.h"

#include "util/logging_p.h"

#include <QDebug>

namespace Trivaro {

enum : quint32 {
    ProductDataTag = 0x85,
    ProductSpecificTransactionDataTag = 0x8A,
    BasicDataTag = 0xDA,
    TravelerDataTag = 0xDB,
};
// The product data element starts right behind the 18-byte header.
constexpr int ProductDataOffset = VdvTicketHeader::Size;
constexpr int MinimumTicketDataSize = 111;

class VdvTicketPrivate : public QSharedData
{
public:
    QByteArray ticketData;
    QByteArray rawData;
};

// Walks the blocks in order, checking each variable-size element before its size is used to find
// the next block. The first mismatch is logged and ends the check.
static bool hasTicketLayout(const QByteArray &data)
{
    if (data.size() < MinimumTicketDataSize) {
        qCWarning(generalLogCategory) << "Ticket data too small" << data.size();
        return false;
    }
    const BER::Element productData(data, ProductDataOffset);
    if (!productData.isValid() || productData.type() != ProductDataTag || data.size() < ProductDataOffset + productData.size()) {
        qCWarning(generalLogCategory) << "Invalid product block" << productData.isValid() << productData.size() << ProductDataOffset << data.size();
        return false;
    }
    // A product element of 50 bytes puts the transaction element at 18 + 50 + 17 = 85.
    const int transactionOffset = ProductDataOffset + productData.size() + VdvTicketCommonTransactionData::Size;
    const BER::Element transactionData(data, transactionOffset);
    if (!transactionData.isValid() || transactionData.type() != ProductSpecificTransactionDataTag) {
        qCWarning(generalLogCategory) << "Invalid product transaction block" << transactionData.isValid() << transactionOffset << data.size();
        return false;
    }
    // With a transaction element of 14 bytes at offset 85, the data needs at least 85 + 14 + 12 +
    // 5 = 116 bytes.
    const int minimumSize = transactionOffset + transactionData.size() + VdvTicketIssueData::Size + VdvTicketTrailer::Size;
    if (data.size() < minimumSize) {
        qCWarning(generalLogCategory) << "Ticket data too small for VDV ticket trailer" << data.size();
        return false;
    }
    // The trailer is located from the end of the data, so extra bytes between issue data and
    // trailer do not fail the check.
    const VdvTicketTrailer trailer(data, data.size() - VdvTicketTrailer::Size);
    if (trailer.identifier() != "VDV") {
        qCWarning(generalLogCategory) << "Invalid ticket trailer identifier:" << trailer.identifier() << trailer.version();
        return false;
    }
    return true;
}

VdvTicket::VdvTicket()
    : d(new VdvTicketPrivate)
{
}

VdvTicket::VdvTicket(const QByteArray &ticketData, const QByteArray &rawData)
    : d(new VdvTicketPrivate)
{
    // On a failed check the barcode bytes are dropped as well, so rawData() is empty too.
    if (hasTicketLayout(ticketData)) {
        d->ticketData = ticketData;
        d->rawData = rawData;
    }
}

// Copies share one private object, which is not changed after construction. These members are
// defaulted here because the shared pointer needs the complete VdvTicketPrivate, which the header
// only declares.
VdvTicket::VdvTicket(const VdvTicket &other) = default;
VdvTicket &VdvTicket::operator=(const VdvTicket &other) = default;
VdvTicket::~VdvTicket() = default;

VdvTicketHeader VdvTicket::header() const
{
    // Empty ticket data cannot hold the 18 bytes, which gives a null view: numbers read 0 and
    // dates are invalid.
    return VdvTicketHeader(d->ticketData, 0);
}

BER::Element VdvTicket::productData() const
{
    const BER::Element element(d->ticketData, ProductDataOffset);
    // An element with another tag is replaced by a default one, so callers need only test
    // isValid().
    return element.type() == ProductDataTag ? element : BER::Element();
}

// The common transaction data follows the product data directly.
static int commonTransactionDataOffset(const BER::Element &productData)
{
    return ProductDataOffset + productData.size();
}

VdvTicketCommonTransactionData VdvTicket::commonTransactionData() const
{
    const auto product = productData();
    if (!product.isValid()) {
        return {};
    }
    return VdvTicketCommonTransactionData(d->ticketData, commonTransactionDataOffset(product));
}

BER::Element VdvTicket::productSpecificTransactionData() const
{
    const auto product = productData();
    if (!product.isValid()) {
        return {};
    }
    const BER::Element element(d->ticketData, commonTransactionDataOffset(product) + VdvTicketCommonTransactionData::Size);
    return element.type() == ProductSpecificTransactionDataTag ? element : BER::Element();
}

VdvTicketIssueData VdvTicket::issueData() const
{
    const auto transactionData = productSpecificTransactionData();
    if (!transactionData.isValid()) {
        return {};
    }
    // The product data needs no second test: productSpecificTransactionData() returns a valid
    // element only if the product data is valid.
    const int transactionDataOffset = commonTransactionDataOffset(productData()) + VdvTicketCommonTransactionData::Size;
    return VdvTicketIssueData(d->ticketData, transactionDataOffset + transactionData.size());
}

VdvTicketTrailer VdvTicket::trailer() const
{
    if (d->ticketData.isEmpty()) {
        // Without data the offset would be -5.
        return {};
    }
    return VdvTicketTrailer(d->ticketData, d->ticketData.size() - VdvTicketTrailer::Size);
}

QDateTime VdvTicket::beginDateTime() const
{
    return header().validityBegin();
}

QDateTime VdvTicket::endDateTime() const
{
    return header().validityEnd();
}

int VdvTicket::issuerId() const
{
    return header().kvpOrgId();
}

int VdvTicket::operatorId() const
{
    return header().pvOrgId();
}

VdvTicket::ServiceClass VdvTicket::serviceClass() const
{
    const auto element = productData().find(BasicDataTag);
    const VdvTicketBasicData basicData(d->ticketData, element.contentOffset(), element.contentSize());
    // An element with fewer than 17 content bytes gives a null view.
    if (basicData.isNull()) {
        return UnknownClass;
    }
    const int serviceClass = basicData.serviceClass();
    // The value comes from one unsigned byte, so the upper bound is enough to make the cast valid:
    // 3 is FirstClassUpgrade, 4 becomes UnknownClass.
    if (serviceClass > FirstClassUpgrade) {
        qCDebug(generalLogCategory) << "Unknown service class:" << serviceClass;
        return UnknownClass;
    }
    return static_cast<ServiceClass>(serviceClass);
}

Person VdvTicket::person() const
{
    const auto element = productData().find(TravelerDataTag);
    const VdvTicketTravelerData travelerData(d->ticketData, element.contentOffset(), element.contentSize());
    const QString name = travelerData.name();
    Person person;
    if (name.isEmpty()) {
        return person;
    }
    // "Given#Family", or two initials as "G@F"; anything else is the whole name.
    if (const int hash = name.indexOf(QLatin1Char('#')); hash > 0) {
        // "Ana#Lund" has its separator at 3 and gives "Ana" and "Lund". A separator at position 0
        // does not count, so "#Lund" is kept as the whole name.
        person.setGivenName(name.left(hash));
        person.setFamilyName(name.mid(hash + 1));
    } else if (const int at = name.indexOf(QLatin1Char('@')); at > 0) {
        // Takes one character from each side, so "Ana@Lund" gives "A" and "L".
        person.setGivenName(name.left(1));
        person.setFamilyName(name.mid(at + 1, 1));
    } else {
        person.setName(name);
    }
    return person;
}

QString VdvTicket::ticketNumber() const
{
    const auto header = this->header();
    // A null header reads ticket id 0, which would otherwise show up as the number "0".
    return header.isNull() ? QString() : QString::number(header.ticketId());
}

QByteArray VdvTicket::rawData() const
{
    return d->rawData;
}

}
