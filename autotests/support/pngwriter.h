#pragma once

#include <QByteArray>

class QImage;

namespace Trivaro::Test::PngWriter {

/// A PNG file whose header declares @p width x @p height pixels of @p bitDepth and
/// @p colourType, and whose image data is @p rows (each with its filter byte) compressed as
/// given: the rows need not fill the declared size, so a test can declare what it likes.
QByteArray png(quint32 width, quint32 height, quint8 bitDepth, quint8 colourType, const QByteArray &rows);
/// @p image as a PNG file, written by Qt.
QByteArray fromImage(const QImage &image);

}
