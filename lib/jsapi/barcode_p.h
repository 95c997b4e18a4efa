#pragma once

#include "trivaro_export.h"

#include "barcode/barcodedecoder.h"

#include <QObject>
#include <QVariant>

namespace Trivaro::JsApi {

/// The script object "Barcode": reads the barcode in an image of a PDF document, with the
/// extraction engine's barcode decoder. Each method takes a PDF image and gives a null string
/// (undefined for binary content) for anything else, or when nothing is found.
class TRIVARO_AUTOTEST_EXPORT Barcode : public QObject
{
    Q_OBJECT
public:
    explicit Barcode(QObject *parent = nullptr);
    ~Barcode() override;

    /// Not owned; null disables decoding.
    void setDecoder(const BarcodeDecoder *decoder);

    Q_INVOKABLE QString decodePdf417(const QVariant &img) const;
    Q_INVOKABLE QString decodeAztec(const QVariant &img) const;
    /// The raw bytes of an Aztec code as an ArrayBuffer.
    Q_INVOKABLE QVariant decodeAztecBinary(const QVariant &img) const;
    Q_INVOKABLE QString decodeQR(const QVariant &img) const;
    Q_INVOKABLE QString decodeDataMatrix(const QVariant &img) const;
    /// Any barcode kind, whatever the image's size and shape on the page.
    Q_INVOKABLE QString decodeAnyBarcode(const QVariant &img) const;

private:
    QImage imageToDecode(const QVariant &img, BarcodeDecoder::BarcodeTypes types, bool checkPlausibility) const;
    QString decodeString(const QVariant &img, BarcodeDecoder::BarcodeTypes types, bool checkPlausibility = true) const;

    const BarcodeDecoder *m_decoder = nullptr;
};

}
