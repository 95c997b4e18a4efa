#pragma once

#include "trivaro_export.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

class QJsonObject;

namespace Trivaro::Wallet {

/// One field shown on the front or the back of a wallet pass.
class TRIVARO_EXPORT PassField
{
    Q_GADGET
    Q_PROPERTY(QString key READ key)
    Q_PROPERTY(QString label READ label)
    Q_PROPERTY(QVariant value READ value)
    Q_PROPERTY(QString valueDisplayString READ valueDisplayString)

public:
    PassField() = default;
    /// A field from its object in pass.json.
    explicit PassField(const QJsonObject &field);

    QString key() const { return m_key; }
    QString label() const { return m_label; }
    /// A date-time for a field with a date or time style whose text is one, a number for a
    /// number, the text otherwise.
    QVariant value() const { return m_value; }
    /// The value as a pass shows it: date-times and amounts in the conventions of the locale.
    QString valueDisplayString() const;

private:
    QString m_key;
    QString m_label;
    QVariant m_value;
    QString m_dateStyle;
    QString m_timeStyle;
    QString m_currencyCode;
};

}

Q_DECLARE_METATYPE(Trivaro::Wallet::PassField)
