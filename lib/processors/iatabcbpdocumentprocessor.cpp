/*
 * Turns IATA boarding pass barcode data into a node holding an IataBcbp value, which result
 * extraction and filter matching later read back. The check on raw data is only a first guess;
 * parsing decides, and data that fails it gives a node without content.
 */
#include "iatabcbpdocumentprocessor_p.h"

#include "engine/extractorfilter.h"
#include "engine/processorregistrar_p.h"
#include "tickets/iata/iatabcbp.h"
#include "tickets/iata/iatabcbpparser.h"

using namespace Trivaro;

static const Internal::ProcessorRegistrar<IataBcbpDocumentProcessor> registration(QStringLiteral("internal/iata-bcbp"));

bool IataBcbpDocumentProcessor::canHandle(const QByteArray &data, QStringView) const
{
    return IataBcbp::maybeIataBcbp(data);
}

ExtractorDocumentNode IataBcbpDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    // Stops at the first NUL byte or at the end of the data, so 60 characters followed by NUL
    // padding give a text of 60.
    const auto text = QString::fromUtf8(data.constData(), int(qstrnlen(data.constData(), uint(data.size()))));
    const IataBcbp bcbp(text);
    if (bcbp.isValid()) {
        node.setContent(QVariant::fromValue(bcbp));
    }
    return node;
}

void IataBcbpDocumentProcessor::addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    const auto content = node.content();
    if (content.userType() != qMetaTypeId<IataBcbp>()) {
        return;
    }
    // The barcode dates a flight by day of the year without the year, hence the context date.
    node.addResult(IataBcbpParser::parse(content.value<IataBcbp>(), node.contextDateTime()));
}

template <typename Section>
static bool matchesSection(const ExtractorFilter &filter, const Section &section)
{
    // Sections are gadgets, not QObjects, so their meta object is passed along with the address.
    return filter.matchesGadget(&Section::staticMetaObject, &section);
}

bool IataBcbpDocumentProcessor::matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const
{
    const auto content = node.content();
    if (content.userType() != qMetaTypeId<IataBcbp>()) {
        return false;
    }
    const auto bcbp = content.value<IataBcbp>();
    if (matchesSection(filter, bcbp.uniqueMandatorySection()) || matchesSection(filter, bcbp.uniqueConditionalSection())) {
        return true;
    }
    // One matching section on any leg suffices; a count of zero skips the loop.
    const int legs = bcbp.uniqueMandatorySection().numberOfLegs();
    for (int leg = 0; leg < legs; ++leg) {
        if (matchesSection(filter, bcbp.repeatedMandatorySection(leg)) || matchesSection(filter, bcbp.repeatedConditionalSection(leg))) {
            return true;
        }
    }
    return false;
}
