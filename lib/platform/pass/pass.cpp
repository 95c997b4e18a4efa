/*
 * Turns the bytes of a ZIP archive into a Pass whose data stays fixed afterwards. Pass::fromData()
 * opens the archive from memory, takes pass.json out of it, has PassJson parse the text and lets
 * PassPrivate::read() fill the data before the Pass is created, so a failure on the way gives null
 * rather than a half-filled pass. The helpers in the unnamed namespace turn single JSON values
 * into enums, barcodes, numbers and field lists for read(). The getters hand out copies of the
 * result, and the Variant getters repackage the same lists for the property system.
 */
#include "pass.h"

#include "passjson_p.h"
#include "platform/archive/ziparchive_p.h"
#include "util/logging_p.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <cmath>

namespace Trivaro::Wallet {

// The initial values stand for what pass.json leaves out. The properties of Pass are declared
// CONSTANT, so nothing here may change once the Pass has been handed out.
class PassPrivate
{
public:
    Pass::Type type = Pass::Type::Generic;
    Pass::TransitType transitType = Pass::TransitType::Generic;
    QString passTypeIdentifier;
    QString serialNumber;
    QString description;
    QString organizationName;
    QString logoText;
    QDateTime relevantDate;
    QDateTime expirationDate;
    QVector<PassBarcode> barcodes;
    QVector<PassLocation> locations;
    QVector<PassField> headerFields;
    QVector<PassField> primaryFields;
    QVector<PassField> secondaryFields;
    QVector<PassField> auxiliaryFields;
    QVector<PassField> backFields;

    // Call it once, on a fresh object: barcodes and locations are appended to, while the field
    // lists are replaced.
    void read(const QJsonObject &pass);
};

}

using namespace Trivaro;
using namespace Trivaro::Wallet;

namespace {

// The key of pass.json that holds the fields of each type of pass.
constexpr std::array<std::pair<const char *, Pass::Type>, 5> StyleKeys {{
    {"boardingPass", Pass::Type::BoardingPass},
    {"coupon", Pass::Type::Coupon},
    {"eventTicket", Pass::Type::EventTicket},
    {"generic", Pass::Type::Generic},
    {"storeCard", Pass::Type::StoreCard},
}};

// The match is exact and case-sensitive; an absent name arrives as an empty string and ends in the
// Generic fallback.
Pass::TransitType transitTypeFromName(const QString &name)
{
    static constexpr std::array<std::pair<const char *, Pass::TransitType>, 5> names {{
        {"PKTransitTypeAir", Pass::TransitType::Air},
        {"PKTransitTypeBoat", Pass::TransitType::Boat},
        {"PKTransitTypeBus", Pass::TransitType::Bus},
        {"PKTransitTypeTrain", Pass::TransitType::Train},
        {"PKTransitTypeGeneric", Pass::TransitType::Generic},
    }};
    for (const auto &[text, type] : names) {
        if (name == QLatin1String(text)) {
            return type;
        }
    }
    return Pass::TransitType::Generic;
}

// Unlike the transit type, an unknown name has no neutral format to fall back on, so it becomes
// Invalid and the caller still gets the texts of the barcode.
PassBarcode::Format barcodeFormatFromName(const QString &name)
{
    static constexpr std::array<std::pair<const char *, PassBarcode::Format>, 4> names {{
        {"PKBarcodeFormatQR", PassBarcode::Format::QR},
        {"PKBarcodeFormatPDF417", PassBarcode::Format::PDF417},
        {"PKBarcodeFormatAztec", PassBarcode::Format::Aztec},
        {"PKBarcodeFormatCode128", PassBarcode::Format::Code128},
    }};
    for (const auto &[text, format] : names) {
        if (name == QLatin1String(text)) {
            return format;
        }
    }
    return PassBarcode::Format::Invalid;
}

PassBarcode barcodeFromJson(const QJsonObject &barcode)
{
    return PassBarcode(barcodeFormatFromName(barcode.value(QLatin1String("format")).toString()),
                       barcode.value(QLatin1String("message")).toString(), barcode.value(QLatin1String("messageEncoding")).toString(),
                       barcode.value(QLatin1String("altText")).toString());
}

double number(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : NAN;
}

// A missing key or a value that is no array converts to an empty array, so it yields no fields;
// entries that are not objects are dropped.
QVector<PassField> fieldsFromJson(const QJsonValue &fields)
{
    QVector<PassField> result;
    for (const QJsonValue &field : fields.toArray()) {
        if (field.isObject()) {
            result.push_back(PassField(field.toObject()));
        }
    }
    return result;
}

// QVariant::fromValue() needs T to be a known metatype, which the Q_DECLARE_METATYPE line at the
// end of each value type's header provides.
template <typename T> QVariantList toVariantList(const QVector<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values) {
        list.push_back(QVariant::fromValue(value));
    }
    return list;
}

}

void PassPrivate::read(const QJsonObject &pass)
{
    passTypeIdentifier = pass.value(QLatin1String("passTypeIdentifier")).toString();
    serialNumber = pass.value(QLatin1String("serialNumber")).toString();
    description = pass.value(QLatin1String("description")).toString();
    organizationName = pass.value(QLatin1String("organizationName")).toString();
    logoText = pass.value(QLatin1String("logoText")).toString();
    relevantDate = PassJson::dateTime(pass.value(QLatin1String("relevantDate")));
    expirationDate = PassJson::dateTime(pass.value(QLatin1String("expirationDate")));

    const QJsonArray barcodeList = pass.value(QLatin1String("barcodes")).toArray();
    for (const QJsonValue &barcode : barcodeList) {
        if (barcode.isObject()) {
            barcodes.push_back(barcodeFromJson(barcode.toObject()));
        }
    }
    // The single barcode is consulted only when the list gave nothing, so a pass that carries both
    // forms does not show the same code twice. A list entry of unknown format still counts as a
    // barcode.
    const QJsonValue legacyBarcode = pass.value(QLatin1String("barcode"));
    if (barcodes.isEmpty() && legacyBarcode.isObject()) {
        barcodes.push_back(barcodeFromJson(legacyBarcode.toObject()));
    }

    for (const QJsonValue &value : pass.value(QLatin1String("locations")).toArray()) {
        // An entry that is no object becomes an empty one here and is kept as a location with NaN
        // coordinates, so the list has as many entries as the JSON array.
        const QJsonObject location = value.toObject();
        locations.push_back(PassLocation(number(location, "latitude"), number(location, "longitude"), number(location, "altitude"),
                                         location.value(QLatin1String("relevantText")).toString()));
    }

    // The order of StyleKeys decides, not the order in the file: with both "coupon" and "generic"
    // present, coupon is taken and the loop ends. With no style object the type stays Generic and
    // the field lists stay empty.
    for (const auto &[key, styleType] : StyleKeys) {
        const QJsonValue style = pass.value(QLatin1String(key));
        if (!style.isObject()) {
            continue;
        }
        type = styleType;
        const QJsonObject content = style.toObject();
        if (type == Pass::Type::BoardingPass) {
            transitType = transitTypeFromName(content.value(QLatin1String("transitType")).toString());
        }
        headerFields = fieldsFromJson(content.value(QLatin1String("headerFields")));
        primaryFields = fieldsFromJson(content.value(QLatin1String("primaryFields")));
        secondaryFields = fieldsFromJson(content.value(QLatin1String("secondaryFields")));
        auxiliaryFields = fieldsFromJson(content.value(QLatin1String("auxiliaryFields")));
        backFields = fieldsFromJson(content.value(QLatin1String("backFields")));
        break;
    }
}

Pass::Pass(std::unique_ptr<PassPrivate> &&dd, QObject *parent)
    : QObject(parent)
    , d(std::move(dd))
{
}

// Defined here because std::unique_ptr needs the complete PassPrivate to delete it, and the header
// only declares that class.
Pass::~Pass() = default;

Pass *Pass::fromData(const QByteArray &data, QObject *parent)
{
    // Declared before the archive, which is given its address: locals are destroyed in reverse
    // order, so the buffer outlives the archive.
    QBuffer buffer;
    buffer.setData(data);
    Archive::ZipArchive archive(&buffer);
    if (!archive.open(Archive::ZipArchive::Mode::Read)) {
        qCDebug(generalLogCategory) << "not a pass archive:" << archive.errorString();
        return nullptr;
    }
    const QString passJson = QStringLiteral("pass.json");
    if (!archive.hasFile(passJson)) {
        qCDebug(generalLogCategory) << "archive without pass.json";
        return nullptr;
    }
    // The limit of 1 << 20 is 1,048,576 bytes. Null is the failure signal; an empty but non-null
    // result goes on to the parser.
    const QByteArray json = archive.readFile(passJson, MaximumPassJsonSize);
    if (json.isNull()) {
        qCDebug(generalLogCategory) << "pass.json unreadable:" << archive.errorString();
        return nullptr;
    }
    const QJsonObject object = PassJson::parse(json);
    // PassJson::parse() returns an empty object for broken JSON and for a top-level array, so
    // those are refused here together with a literal {}.
    if (object.isEmpty()) {
        qCDebug(generalLogCategory) << "pass.json holds no object";
        return nullptr;
    }
    auto dd = std::make_unique<PassPrivate>();
    dd->read(object);
    return new Pass(std::move(dd), parent);
}

Pass::Type Pass::type() const
{
    return d->type;
}

Pass::TransitType Pass::transitType() const
{
    return d->transitType;
}

QString Pass::passTypeIdentifier() const
{
    return d->passTypeIdentifier;
}

QString Pass::serialNumber() const
{
    return d->serialNumber;
}

QString Pass::description() const
{
    return d->description;
}

QString Pass::organizationName() const
{
    return d->organizationName;
}

QString Pass::logoText() const
{
    return d->logoText;
}

QDateTime Pass::relevantDate() const
{
    return d->relevantDate;
}

QDateTime Pass::expirationDate() const
{
    return d->expirationDate;
}

QVector<PassBarcode> Pass::barcodes() const
{
    return d->barcodes;
}

QVector<PassLocation> Pass::locations() const
{
    return d->locations;
}

// The order of the operands is the documented order of the result: with one header, two primary
// and one back field, the back field is at index 3.
QVector<PassField> Pass::fields() const
{
    return d->headerFields + d->primaryFields + d->secondaryFields + d->auxiliaryFields + d->backFields;
}

QVector<PassField> Pass::headerFields() const
{
    return d->headerFields;
}

QVector<PassField> Pass::primaryFields() const
{
    return d->primaryFields;
}

QVector<PassField> Pass::secondaryFields() const
{
    return d->secondaryFields;
}

QVector<PassField> Pass::auxiliaryFields() const
{
    return d->auxiliaryFields;
}

QVector<PassField> Pass::backFields() const
{
    return d->backFields;
}

QVariantList Pass::barcodesVariant() const
{
    return toVariantList(d->barcodes);
}

QVariantList Pass::locationsVariant() const
{
    return toVariantList(d->locations);
}

QVariantList Pass::fieldsVariant() const
{
    return toVariantList(fields());
}

QVariantList Pass::headerFieldsVariant() const
{
    return toVariantList(d->headerFields);
}

QVariantList Pass::primaryFieldsVariant() const
{
    return toVariantList(d->primaryFields);
}

QVariantList Pass::secondaryFieldsVariant() const
{
    return toVariantList(d->secondaryFields);
}

QVariantList Pass::auxiliaryFieldsVariant() const
{
    return toVariantList(d->auxiliaryFields);
}

QVariantList Pass::backFieldsVariant() const
{
    return toVariantList(d->backFields);
}
