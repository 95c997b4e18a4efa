#pragma once

#include <QByteArray>

namespace Trivaro::Test {

/// RSP-6 ticket texts for the test keys of autotests/data/rsp6.
namespace Rsp6Ticket {

/// The modulus size of the test keys, in bytes.
constexpr int keySize = 128;

/// A ticket text of issuer @p issuer whose payload is the base-26 form of @p rsaInput
/// (big-endian, as the RSA operation reads it).
QByteArray text(const QByteArray &rsaInput, const char *issuer = "ZZ");

/// A PKCS #1 v1.5 block of type @p blockType holding @p payload, padded with @p paddingByte.
/// The identity test key decrypts a text made of it to the block itself.
QByteArray paddedBlock(int blockType, const QByteArray &payload, int paddingByte);

}
}
