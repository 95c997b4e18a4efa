#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace Trivaro::Test {

/// Builds wallet passes as they arrive: pass.json and an icon in a ZIP archive, unsigned.
class PassBuilder
{
public:
    /// A pass of the style @p style: "boardingPass", "coupon", "eventTicket", "generic" or "storeCard".
    explicit PassBuilder(const QString &style = QStringLiteral("generic"));

    /// A top-level key of pass.json, such as "relevantDate".
    PassBuilder &set(const QString &key, const QJsonValue &value);
    /// A key of the style's object, such as "transitType".
    PassBuilder &setStyle(const QString &key, const QJsonValue &value);
    /// A field in @p section ("headerFields", "primaryFields", ..., "backFields").
    PassBuilder &addField(const QString &section, const QString &key, const QString &label, const QJsonValue &value);
    PassBuilder &addField(const QString &section, const QJsonObject &field);
    /// A barcode in "barcodes"; @p format is the name in pass.json, such as "PKBarcodeFormatQR".
    PassBuilder &addBarcode(const QString &format, const QString &message, const QString &encoding = QStringLiteral("iso-8859-1"));
    PassBuilder &addLocation(double latitude, double longitude, const QString &relevantText = {});

    QJsonObject json() const { return m_pass; }
    QByteArray passJson() const;
    /// The archive holding passJson() and an icon.
    QByteArray build() const;
    /// An archive holding @p passJson as it is, and an icon.
    static QByteArray archive(const QByteArray &passJson);

private:
    QString m_style;
    QJsonObject m_pass;
};

}
