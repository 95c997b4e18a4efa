#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QMetaType>

class QDateTime;

namespace Trivaro {

class Uic9183Block;
class Uic9183Header;
class Uic9183ParserPrivate;

/// A UIC 918.3 container: its raw bytes and the inflated payload of records.
/// Copies share their data explicitly: parsing on one copy changes what every copy sees.
class TRIVARO_EXPORT Uic9183Parser
{
    Q_GADGET
    Q_PROPERTY(QByteArray rawData READ rawData)
public:
    Uic9183Parser();
    Uic9183Parser(const Uic9183Parser &other);
    ~Uic9183Parser();
    Uic9183Parser &operator=(const Uic9183Parser &other);

    /// Reads the header and inflates the records; an invalid container leaves the parser invalid.
    void parse(const QByteArray &data);
    /// Ignored: the RCT2 layout takes its context date from the U_HEAD record.
    void setContextDate(const QDateTime &contextDateTime);

    bool isValid() const;
    /// The bytes given to the last parse, when their header was valid.
    QByteArray rawData() const;
    Uic9183Header header() const;

    Uic9183Block firstBlock() const;
    /// The first record whose id is @p id, or a null block.
    Uic9183Block findBlock(const char *id) const;

    /// Quick recognition: @p data starts with a valid container header.
    static bool maybeUic9183(const QByteArray &data);

private:
    QExplicitlySharedDataPointer<Uic9183ParserPrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::Uic9183Parser)
