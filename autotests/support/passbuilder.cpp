/*
 * Assembles the JSON of a pass in memory and packs it into a ZIP archive. The constructor fills in
 * the general keys and an empty style object; the setters and adders then edit that one JSON
 * object and return the builder for chaining. build() serializes the current state without
 * changing it, so a builder can be built, extended and built again.
 */
#include "passbuilder.h"

#include "pngwriter.h"
#include "zipbuilder.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Trivaro::Test;

namespace {

// Qt's JSON containers are values: toArray() returns a copy, so the changed array has to be
// inserted again or the change is lost. A missing key yields an empty array, so the first addition
// creates it.
template <typename Change> void changeArray(QJsonObject &object, const QString &key, Change change)
{
    QJsonArray array = object.value(key).toArray();
    change(array);
    object.insert(key, array);
}

}

PassBuilder::PassBuilder(const QString &style)
    : m_style(style)
{
    m_pass = {
        {QStringLiteral("formatVersion"), 1},
        {QStringLiteral("passTypeIdentifier"), QStringLiteral("pass.example.travel")},
        {QStringLiteral("serialNumber"), QStringLiteral("SN-0001")},
        {QStringLiteral("teamIdentifier"), QStringLiteral("TEAM000001")},
        {QStringLiteral("organizationName"), QStringLiteral("Example Travel")},
        {QStringLiteral("description"), QStringLiteral("Example pass")},
        {style, QJsonObject()},
    };
}

// Replaces a value already there, including the defaults of the constructor. Setting "barcodes",
// "locations" or the style's own key this way drops what was added to it before.
PassBuilder &PassBuilder::set(const QString &key, const QJsonValue &value)
{
    m_pass.insert(key, value);
    return *this;
}

PassBuilder &PassBuilder::setStyle(const QString &key, const QJsonValue &value)
{
    // A copy of the nested object, which must be written back to m_pass below for the change to
    // take effect.
    QJsonObject style = m_pass.value(m_style).toObject();
    style.insert(key, value);
    m_pass.insert(m_style, style);
    return *this;
}

PassBuilder &PassBuilder::addField(const QString &section, const QString &key, const QString &label, const QJsonValue &value)
{
    return addField(section, {{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
}

PassBuilder &PassBuilder::addField(const QString &section, const QJsonObject &field)
{
    QJsonObject style = m_pass.value(m_style).toObject();
    // Two levels are copied here: changeArray() puts the section back into the style object, and
    // the insert below puts that object back into the pass.
    changeArray(style, section, [&](QJsonArray &fields) { fields.push_back(field); });
    m_pass.insert(m_style, style);
    return *this;
}

PassBuilder &PassBuilder::addBarcode(const QString &format, const QString &message, const QString &encoding)
{
    changeArray(m_pass, QStringLiteral("barcodes"), [&](QJsonArray &barcodes) {
        barcodes.push_back(QJsonObject {
            {QStringLiteral("format"), format},
            {QStringLiteral("message"), message},
            {QStringLiteral("messageEncoding"), encoding},
        });
    });
    return *this;
}

PassBuilder &PassBuilder::addLocation(double latitude, double longitude, const QString &relevantText)
{
    QJsonObject location {{QStringLiteral("latitude"), latitude}, {QStringLiteral("longitude"), longitude}};
    // Without a text the key is left out entirely instead of being written as an empty string.
    if (!relevantText.isEmpty()) {
        location.insert(QStringLiteral("relevantText"), relevantText);
    }
    changeArray(m_pass, QStringLiteral("locations"), [&](QJsonArray &locations) { locations.push_back(location); });
    return *this;
}

QByteArray PassBuilder::passJson() const
{
    return QJsonDocument(m_pass).toJson(QJsonDocument::Indented);
}

QByteArray PassBuilder::build() const
{
    return archive(passJson());
}

// Static and independent of m_pass, so that a test can also pack JSON the builder itself would not
// produce, such as broken text.
QByteArray PassBuilder::archive(const QByteArray &passJson)
{
    // One grey pixel: a pass needs an icon, nothing here looks at it.
    const QByteArray icon = PngWriter::png(1, 1, 8, 0, QByteArray(2, '\0'));
    return ZipBuilder().add("pass.json", passJson).add("icon.png", icon).build();
}
