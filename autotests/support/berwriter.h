#pragma once

#include <QByteArray>

namespace Trivaro::Test::Ber {

/// One definite-length element; the tag is written with as many bytes as its value needs
/// (0x7F21 as 7F 21).
QByteArray element(quint32 tag, const QByteArray &content);

}
