#pragma once

#include "trivaro_export.h"

#include "platform/pass/passbarcode.h"
#include "platform/pass/passfield.h"
#include "platform/pass/passlocation.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <memory>

class QByteArray;

namespace Trivaro::Wallet {

class PassPrivate;

/// A wallet pass: a ZIP archive whose pass.json describes a boarding pass, an event ticket, a
/// coupon, a store card or a generic pass, with its barcodes, dates, places and fields.
class TRIVARO_EXPORT Pass : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Trivaro::Wallet::Pass::Type type READ type CONSTANT)
    Q_PROPERTY(Trivaro::Wallet::Pass::TransitType transitType READ transitType CONSTANT)
    Q_PROPERTY(QString passTypeIdentifier READ passTypeIdentifier CONSTANT)
    Q_PROPERTY(QString serialNumber READ serialNumber CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString organizationName READ organizationName CONSTANT)
    Q_PROPERTY(QString logoText READ logoText CONSTANT)
    Q_PROPERTY(QDateTime relevantDate READ relevantDate CONSTANT)
    Q_PROPERTY(QDateTime expirationDate READ expirationDate CONSTANT)
    Q_PROPERTY(QVariantList barcodes READ barcodesVariant CONSTANT)
    Q_PROPERTY(QVariantList locations READ locationsVariant CONSTANT)
    Q_PROPERTY(QVariantList fields READ fieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList headerFields READ headerFieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList primaryFields READ primaryFieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList secondaryFields READ secondaryFieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList auxiliaryFields READ auxiliaryFieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList backFields READ backFieldsVariant CONSTANT)

public:
    enum class Type {
        BoardingPass = 0,
        Coupon = 1,
        EventTicket = 2,
        Generic = 3,
        StoreCard = 4,
    };
    Q_ENUM(Type)
    enum class TransitType {
        Air = 0,
        Boat = 1,
        Bus = 2,
        Train = 3,
        Generic = 4,
    };
    Q_ENUM(TransitType)

    /// pass.json files larger than this are refused.
    static constexpr int MaximumPassJsonSize = 1 << 20;

    ~Pass() override;

    /// The pass in the ZIP archive @p data; null when the archive has no pass.json or it holds
    /// no JSON object. Nothing but the archive's directory and pass.json is read. The caller
    /// owns the result.
    static Pass *fromData(const QByteArray &data, QObject *parent = nullptr);

    Type type() const;
    /// The kind of travel of a boarding pass; Generic for other passes and unknown kinds.
    TransitType transitType() const;
    QString passTypeIdentifier() const;
    QString serialNumber() const;
    QString description() const;
    QString organizationName() const;
    QString logoText() const;
    /// When the pass is relevant (for a boarding pass, usually boarding); invalid when not given.
    QDateTime relevantDate() const;
    QDateTime expirationDate() const;

    /// From "barcodes", or else from the older single "barcode".
    QVector<PassBarcode> barcodes() const;
    QVector<PassLocation> locations() const;
    /// The header, primary, secondary, auxiliary and back fields, in that order.
    QVector<PassField> fields() const;
    QVector<PassField> headerFields() const;
    QVector<PassField> primaryFields() const;
    QVector<PassField> secondaryFields() const;
    QVector<PassField> auxiliaryFields() const;
    QVector<PassField> backFields() const;

private:
    TRIVARO_NO_EXPORT explicit Pass(std::unique_ptr<PassPrivate> &&dd, QObject *parent);

    QVariantList barcodesVariant() const;
    QVariantList locationsVariant() const;
    QVariantList fieldsVariant() const;
    QVariantList headerFieldsVariant() const;
    QVariantList primaryFieldsVariant() const;
    QVariantList secondaryFieldsVariant() const;
    QVariantList auxiliaryFieldsVariant() const;
    QVariantList backFieldsVariant() const;

    std::unique_ptr<PassPrivate> d;
};

}
