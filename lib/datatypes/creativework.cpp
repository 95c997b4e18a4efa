/*
 * Defines the members of CreativeWork and of the two classes that inherit its pointer and
 * properties.
 */
#include "creativework_p.h"

namespace Trivaro {

TRIVARO_DEFINE_GADGET(CreativeWork, TRIVARO_CREATIVE_WORK_PROPERTIES)
TRIVARO_DEFINE_DERIVED_GADGET(DigitalDocument, CreativeWork, TRIVARO_NO_PROPERTIES)
TRIVARO_DEFINE_DERIVED_GADGET(EmailMessage, CreativeWork, TRIVARO_NO_PROPERTIES)

}

#include "moc_creativework.cpp"
