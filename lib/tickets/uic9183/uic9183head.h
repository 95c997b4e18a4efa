#pragma once

#include "uic9183block.h"

#include <QDateTime>

namespace Trivaro {

/// The U_HEAD record: issuing company, ticket key and issuing time.
class TRIVARO_EXPORT Uic9183Head
{
    Q_GADGET
    Q_PROPERTY(int issuerCompanyCodeNumeric READ issuerCompanyCodeNumeric)
    Q_PROPERTY(QString issuerCompanyCodeString READ issuerCompanyCodeString)
    Q_PROPERTY(QString ticketKey READ ticketKey)
    Q_PROPERTY(QDateTime issuingDateTime READ issuingDateTime)
    Q_PROPERTY(int flags READ flags)
    Q_PROPERTY(QString primaryLanguage READ primaryLanguage)
    Q_PROPERTY(QString secondaryLanguage READ secondaryLanguage)
public:
    static constexpr const char RecordId[] = "U_HEAD";

    Uic9183Head();
    /// Empty unless @p block is a U_HEAD record of version 1 and length 53.
    explicit Uic9183Head(const Uic9183Block &block);

    bool isValid() const;

    int issuerCompanyCodeNumeric() const;
    QString issuerCompanyCodeString() const;
    QString ticketKey() const;
    /// Local time.
    QDateTime issuingDateTime() const;
    int flags() const;
    QString primaryLanguage() const;
    QString secondaryLanguage() const;

private:
    Uic9183Block m_block;
};

}

Q_DECLARE_METATYPE(Trivaro::Uic9183Head)
