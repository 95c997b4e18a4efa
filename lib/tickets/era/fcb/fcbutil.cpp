#include "fcbutil.h"

#include "util/logging_p.h"

#include <QMetaEnum>

using namespace Trivaro;

QString FcbUtil::stationIdentifier(int number, const QByteArray &code)
{
    if (number >= 1000000 && number <= 9999999) {
        return QLatin1String("uic:") + QString::number(number);
    }
    if (code.size() == 7) {
        return QLatin1String("uic:") + QString::fromLatin1(code);
    }
    return {};
}

QString FcbUtil::numberOrIA5(bool numberIsSet, int number, const QByteArray &code)
{
    if (numberIsSet) {
        return QString::number(number);
    }
    // Stops at the first zero byte and keeps a null code null.
    return QString::fromLatin1(code);
}

QString FcbUtil::classCodeToString(Fcb::TravelClassType classCode)
{
    switch (classCode) {
    case Fcb::first:
        return QStringLiteral("1");
    case Fcb::second:
        return QStringLiteral("2");
    case Fcb::notApplicable:
        return {};
    default:
        qCWarning(generalLogCategory) << "Unhandled FCB class code" << QMetaEnum::fromType<Fcb::TravelClassType>().valueToKey(classCode);
        return {};
    }
}
