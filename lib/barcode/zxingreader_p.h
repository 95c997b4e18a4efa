#pragma once

#include "barcode/barcodedecoder.h"

#include <QByteArray>

class QImage;
class QString;

namespace Trivaro {

/// The one adapter over the barcode-reading library; nothing else includes its headers.
namespace ZxingReader {

struct Symbol {
    /// The kind found; 0 when nothing was found.
    BarcodeDecoder::BarcodeTypes type;
    /// The library classifies the content as text.
    bool isText = false;
    /// The decoded bytes as stored in the code.
    QByteArray bytes;
    /// The content as UTF-8 text, when it is text.
    QByteArray text;
};

/// Reads at most one barcode of one of @p types. @p pure says the image shows nothing but the
/// code; this version of the library is not told so (see read()).
Symbol read(const QImage &image, BarcodeDecoder::BarcodeTypes types, bool pure);

/// The version of the barcode-reading library, as "major.minor.patch".
QString version();

}
}
