/*
 * Keeps the format and texts of one barcode as given, without checking them against each other.
 */
#include "passbarcode.h"

using namespace Trivaro::Wallet;

PassBarcode::PassBarcode(Format format, const QString &message, const QString &messageEncoding, const QString &alternativeText)
    : m_format(format)
    , m_message(message)
    , m_messageEncoding(messageEncoding)
    , m_alternativeText(alternativeText)
{
}
