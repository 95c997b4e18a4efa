#pragma once

#include "iatabcbpsections.h"

class QByteArray;

namespace Trivaro {

/// An IATA bar coded boarding pass (format "M"): the validated text and views of its sections.
/// Legs are numbered from 0.
class TRIVARO_EXPORT IataBcbp
{
    Q_GADGET
    Q_PROPERTY(Trivaro::IataBcbpUniqueMandatorySection uniqueMandatorySection READ uniqueMandatorySection)
    Q_PROPERTY(Trivaro::IataBcbpUniqueConditionalSection uniqueConditionalSection READ uniqueConditionalSection)
    Q_PROPERTY(Trivaro::IataBcbpSecuritySection securitySection READ securitySection)
    Q_PROPERTY(QString rawData READ rawData)

public:
    /// An invalid boarding pass.
    IataBcbp();
    /// Keeps @p text, untrimmed, when it passes validation; the boarding pass is invalid otherwise.
    explicit IataBcbp(const QString &text);

    bool isValid() const;
    QString rawData() const;

    /// Quick test before validation: at least 47 characters, 'M' and an ASCII digit.
    static bool maybeIataBcbp(const QByteArray &data);
    /// Quick test before validation: at least 47 characters, 'M' and a decimal digit.
    static bool maybeIataBcbp(const QString &text);

    IataBcbpUniqueMandatorySection uniqueMandatorySection() const;
    bool hasUniqueConditionalSection() const;
    /// An empty view when there is none.
    IataBcbpUniqueConditionalSection uniqueConditionalSection() const;
    Q_INVOKABLE Trivaro::IataBcbpRepeatedMandatorySection repeatedMandatorySection(int leg) const;
    Q_INVOKABLE Trivaro::IataBcbpRepeatedConditionalSection repeatedConditionalSection(int leg) const;
    /// The leg's free-form airline data after its conditional items.
    Q_INVOKABLE QString airlineUseSection(int leg) const;
    bool hasSecuritySection() const;
    /// The view after the last leg, whether or not it holds the '^' marker.
    IataBcbpSecuritySection securitySection() const;

private:
    /// The position of the leg's mandatory section; beyond the text for a leg it does not hold.
    qint64 legStart(int leg) const;
    /// The characters of the unique conditional section, from its marker on.
    int uniqueConditionalSize() const;

    QString m_text;
};

}

Q_DECLARE_METATYPE(Trivaro::IataBcbp)
