// IATA boarding passes: the input is the barcode text. Every section view and field is read,
// the dates resolved against context dates, and the flight reservations written as JSON-LD.
#include "fuzzsetup.h"
#include "reflectionwalk.h"

#include "jsonld/jsonlddocument.h"
#include "tickets/iata/iatabcbp.h"
#include "tickets/iata/iatabcbpparser.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <limits>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size));
    (void)IataBcbp::maybeIataBcbp(bytes);
    const auto text = QString::fromUtf8(bytes);
    const IataBcbp ticket(text);

    const QList<QDateTime> contexts = {QDateTime(QDate(2023, 12, 20), QTime(12, 0)), QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC),
                                       QDateTime()};
    Fuzz::ReflectionWalk walk;
    walk.dateTimes = contexts;
    // Legs 0 to 4 and beyond, offsets and lengths at and past the ends of a section.
    walk.integers = {0, 1, 2, 3, 4, 5, -1, 16, 36, 37, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    walk.walk(QVariant::fromValue(ticket));
    (void)ticket.hasUniqueConditionalSection();
    (void)ticket.hasSecuritySection();

    for (const auto &context : contexts) {
        const auto reservations = context.isValid() ? IataBcbpParser::parse(ticket, context) : IataBcbpParser::parseString(text, context);
        (void)QJsonDocument(JsonLdDocument::toJson(reservations)).toJson();
    }
    return 0;
}
