/*
 * Starts libxml2 once and mutes its generic error output by installing an empty handler, which the
 * destructor replaces with the handler and context saved before.
 */
#include "libxmlsupport_p.h"

#include <libxml/parser.h>

namespace Trivaro {

void ensureLibXmlInitialized()
{
    static const bool initialized = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialized)
}

static void ignoreGenericError(void *, const char *, ...) { }

LibXmlErrorSilencer::LibXmlErrorSilencer()
    : m_handler(xmlGenericError)
    , m_context(xmlGenericErrorContext)
{
    xmlSetGenericErrorFunc(nullptr, &ignoreGenericError);
}

LibXmlErrorSilencer::~LibXmlErrorSilencer()
{
    xmlSetGenericErrorFunc(m_context, m_handler);
}

}
