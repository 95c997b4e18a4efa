#include "dynamicclass_p.h"

#include "action_p.h"
#include "creativework_p.h"
#include "organization_p.h"
#include "place_p.h"
#include "reservation_p.h"

namespace Trivaro::Internal {

namespace {

// Reaches the private of a family root's handle, which only the handle classes see.
template <typename Root>
class PrivateProbe : public Root
{
public:
    explicit PrivateProbe(const Root &handle)
        : Root(handle)
    {
    }
    const QMetaObject *dataClass() const { return this->d->metaObject(); }
};

template <typename Root>
bool belongsTo(const QMetaObject *metaObject)
{
    return metaObject->inherits(&Root::staticMetaObject);
}

// Derived handles add no member to their root, so the handle at @p gadget is a root handle.
template <typename Root>
const QMetaObject *dataClassOf(const void *gadget)
{
    return PrivateProbe<Root>(*static_cast<const Root *>(gadget)).dataClass();
}

template <typename... Roots>
bool inAnyFamily(const QMetaObject *metaObject)
{
    return (belongsTo<Roots>(metaObject) || ...);
}

template <typename... Roots>
const QMetaObject *dataClassInFamily(const QMetaObject *metaObject, const void *gadget)
{
    const QMetaObject *result = nullptr;
    ((belongsTo<Roots>(metaObject) ? (result = dataClassOf<Roots>(gadget), true) : false) || ...);
    return result;
}

}

bool sharesDerivedData(const QMetaObject *metaObject)
{
    return metaObject && inAnyFamily<Action, CreativeWork, Organization, Place, Reservation>(metaObject);
}

const QMetaObject *dynamicMetaObject(const QMetaObject *metaObject, const void *gadget)
{
    if (!metaObject || !gadget) {
        return metaObject;
    }
    const QMetaObject *dataClass
        = dataClassInFamily<Action, CreativeWork, Organization, Place, Reservation>(metaObject, gadget);
    // A class outside our families that derives from one of our handles has data of a base class.
    return dataClass && dataClass->inherits(metaObject) ? dataClass : metaObject;
}

}
