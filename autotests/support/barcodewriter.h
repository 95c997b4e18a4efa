#pragma once

#include "barcode/barcodedecoder.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

namespace Trivaro::Test {

/// Barcode fixtures made with the barcode library's own writer.
namespace BarcodeWriter {

/// The dark and light modules of a code, without quiet zone.
struct Modules {
    int width = 0;
    int height = 0;
    QVector<bool> dark;

    bool isDark(int x, int y) const { return dark[y * width + x]; }
};

/// The modules of a code of @p type holding @p text (Latin-1 where it fits, else UTF-8).
Modules textModules(BarcodeDecoder::BarcodeType type, const QString &text);
/// The modules of a code holding @p data byte for byte.
Modules binaryModules(BarcodeDecoder::BarcodeType type, const QByteArray &data);

/// A black-on-white 8-bit grey image of @p modules, @p moduleSize pixels per module (linear
/// codes get a height of 60 pixels), with a quiet zone of @p margin modules.
QImage toImage(const Modules &modules, int moduleSize = 4, int margin = 4);

inline QImage textImage(BarcodeDecoder::BarcodeType type, const QString &text) { return toImage(textModules(type, text)); }
inline QImage binaryImage(BarcodeDecoder::BarcodeType type, const QByteArray &data) { return toImage(binaryModules(type, data)); }

}
}
