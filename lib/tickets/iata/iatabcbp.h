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
    // The helpers below are the library's own: hidden, so that calls to them are direct and
    // may be inlined rather than going through the symbol table.

    /// Where the sections lie, found from the size fields once per text: every accessor needs
    /// them, and walking the legs again for each would cost more than reading the fields. The
    /// default is an invalid pass's: its text is empty, and so is every section of it.
    struct Layout {
        /// legStart() of legs 0 to 4, the most a valid pass has, and of the security section after them.
        qint64 legStarts[5] = {};
        /// numberOfLegs() of the unique mandatory section.
        int legs = 0;
        int uniqueConditionalSize = 0;
        bool hasUniqueConditionalSection = false;
    };
    TRIVARO_NO_EXPORT static Layout layoutOf(const QString &text);
    /// The variable field size of the leg whose mandatory section starts at @p legStart.
    TRIVARO_NO_EXPORT static int variableFieldSize(const QString &text, qint64 legStart);
    /// The start of the leg after the one at @p start.
    TRIVARO_NO_EXPORT static qint64 nextLegStart(const QString &text, qint64 start);
    /// Whether the sections of the text, laid out, hold valid values.
    TRIVARO_NO_EXPORT bool isValidLayout() const;

    /// The position of the leg's mandatory section; beyond the text for a leg it does not hold.
    TRIVARO_NO_EXPORT qint64 legStart(int leg) const;
    /// The characters of the unique conditional section, from its marker on.
    TRIVARO_NO_EXPORT int uniqueConditionalSize() const;

    QString m_text;
    Layout m_layout;
};

}

Q_DECLARE_METATYPE(Trivaro::IataBcbp)
