/*
 * Declares a family of document values in which the root holds the properties and the derived
 * classes differ only in type.
 */
#pragma once

#include "datatypes/datatypes.h"

namespace Trivaro {

#define TRIVARO_CREATIVE_WORK_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, name, setName) \
    STORED(C, QString, description, setDescription) \
    STORED(C, QString, encodingFormat, setEncodingFormat)

class CreativeWorkPrivate;

/// A document, such as the file a reservation was found in; encodingFormat is its MIME type.
class TRIVARO_EXPORT CreativeWork
{
    TRIVARO_GADGET(CreativeWork, TRIVARO_CREATIVE_WORK_PROPERTIES)
};

class DigitalDocumentPrivate;
class TRIVARO_EXPORT DigitalDocument : public CreativeWork
{
    TRIVARO_DERIVED_GADGET(DigitalDocument, TRIVARO_NO_PROPERTIES)
};

class EmailMessagePrivate;
class TRIVARO_EXPORT EmailMessage : public CreativeWork
{
    TRIVARO_DERIVED_GADGET(EmailMessage, TRIVARO_NO_PROPERTIES)
};

}

// The conversion to QVariant needs these registrations and uses the handle's type: a CreativeWork
// sharing EmailMessage data is stored as a CreativeWork.
Q_DECLARE_METATYPE(Trivaro::CreativeWork)
Q_DECLARE_METATYPE(Trivaro::DigitalDocument)
Q_DECLARE_METATYPE(Trivaro::EmailMessage)
