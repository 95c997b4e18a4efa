#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

// One line per bit field of an SSB ticket; moc expands these.
#define TRIVARO_SSB_NUM_PROPERTY(Name, Start, Length) \
public: \
    Q_PROPERTY(int Name READ Name) \
    inline int Name() const { return static_cast<int>(readNumber(Start, Length)); } \
private:

#define TRIVARO_SSB_NUM64_PROPERTY(Name, Start, Length) \
public: \
    Q_PROPERTY(quint64 Name READ Name) \
    inline quint64 Name() const { return readNumber(Start, Length); } \
private:

#define TRIVARO_SSB_STR_PROPERTY(Name, Start, Count) \
public: \
    Q_PROPERTY(QString Name READ Name) \
    inline QString Name() const { return readString(Start, Count); } \
private:

namespace Trivaro {

/// The raw bytes of an ERA SSB ticket and the bit field reads its versions share.
/// Bit 0 is the most significant bit of byte 0.
class TRIVARO_EXPORT SSBTicketBase
{
    Q_GADGET
public:
    /// Bits @p start .. @p start + @p length - 1 as an unsigned big-endian number (at most 63 bits).
    /// A read outside the data gives 0 and a warning.
    Q_INVOKABLE quint64 readNumber(int start, int length) const;
    /// @p count six-bit characters from bit @p start: 0..9 digits, 10..35 'A'..'Z', other values dropped.
    Q_INVOKABLE QString readString(int start, int count) const;

protected:
    SSBTicketBase();
    SSBTicketBase(const SSBTicketBase &);
    SSBTicketBase &operator=(const SSBTicketBase &);
    ~SSBTicketBase();

    /// Keeps @p data when @p accepted, warns otherwise.
    void setData(const QByteArray &data, bool accepted);
    void clearData();

    enum class Alphabet {
        DigitsAndLetters, ///< versions 1 and 2
        Ascii, ///< version 3: each value plus 32
    };
    quint64 readBits(qint64 start, int length) const;
    QString readText(int start, int count, Alphabet alphabet) const;

    QByteArray m_data;
};

}
