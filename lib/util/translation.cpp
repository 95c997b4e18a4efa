/*
 * Both lookups pass the domain as Qt's context, so a caller's own context travels as the
 * disambiguation argument.
 */
#include "translation_p.h"

#include <QCoreApplication>

namespace Trivaro {
namespace Translation {

namespace {
constexpr const char translationDomain[] = "trivaro";
}

QString text(const char *sourceText)
{
    return QCoreApplication::translate(translationDomain, sourceText);
}

QString textInContext(const char *context, const char *sourceText)
{
    return QCoreApplication::translate(translationDomain, sourceText, context);
}

}
}
