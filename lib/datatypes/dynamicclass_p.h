#pragma once

#include "trivaro_export.h"

struct QMetaObject;

namespace Trivaro::Internal {

/// True for the classes of the five value-class families (Reservation, Place, Organization,
/// CreativeWork, Action and the classes derived from them), whose handles may share the data of
/// a class derived from their own: a Place-typed member may hold an Airport.
TRIVARO_AUTOTEST_EXPORT bool sharesDerivedData(const QMetaObject *metaObject);

/// The class of the data that the handle at @p gadget, of the class @p metaObject, shares: for a
/// base-class handle over derived data the derived class, otherwise @p metaObject itself. Every
/// handle of a family is a valid handle of each of its base classes at the same address, so
/// the derived class's properties may be read and written on @p gadget.
TRIVARO_AUTOTEST_EXPORT const QMetaObject *dynamicMetaObject(const QMetaObject *metaObject, const void *gadget);

}
