#pragma once

#include "html/htmlelement.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace Trivaro {

/// Initialises libxml2 once per process, before the first parse.
void ensureLibXmlInitialized();

/// Keeps libxml2's generic error output (which bypasses per-parse and per-context handlers,
/// as for an unknown XPath function) quiet while it exists, on the current thread.
class LibXmlErrorSilencer
{
public:
    LibXmlErrorSilencer();
    ~LibXmlErrorSilencer();
    LibXmlErrorSilencer(const LibXmlErrorSilencer &) = delete;
    LibXmlErrorSilencer &operator=(const LibXmlErrorSilencer &) = delete;

private:
    xmlGenericErrorFunc m_handler;
    void *m_context;
};

/// Converts between elements and the libxml2 nodes they point to.
class HtmlNodeAccess
{
public:
    static HtmlElement wrap(xmlNode *node) { return HtmlElement(node); }
    static xmlNode *node(const HtmlElement &element) { return static_cast<xmlNode *>(element.m_node); }
};

}
