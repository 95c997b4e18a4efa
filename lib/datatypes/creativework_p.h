/*
 * Holds the data of the CreativeWork family, copied virtually so that a CreativeWork handle over
 * EmailMessage data keeps that class when it detaches.
 */
#pragma once

#include "datatypes/creativework.h"
#include "datatypes/datatypes_p.h"

namespace Trivaro {

class CreativeWorkPrivate : public QSharedData
{
public:
    TRIVARO_ROOT_PRIVATE(CreativeWork)
    TRIVARO_PRIVATE_MEMBERS(CreativeWork, TRIVARO_CREATIVE_WORK_PROPERTIES)
};

class DigitalDocumentPrivate : public CreativeWorkPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(DigitalDocument)
};

class EmailMessagePrivate : public CreativeWorkPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(EmailMessage)
};

}
