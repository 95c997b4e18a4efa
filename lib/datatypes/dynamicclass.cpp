#include "dynamicclass_p.h"

#include "action_p.h"
#include "creativework_p.h"
#include "organization_p.h"
#include "place_p.h"
#include "reservation_p.h"

#include <algorithm>
#include <iterator>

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

// Derived handles add no member to their root, so a family's handle at @p gadget is a root handle.
template <typename Root>
const QMetaObject *dataClassOf(const void *gadget)
{
    return PrivateProbe<Root>(*static_cast<const Root *>(gadget)).dataClass();
}

struct Family
{
    const QMetaObject *root;
    const QMetaObject *(*dataClassOf)(const void *gadget);
};

template <typename Root>
constexpr Family family()
{
    return { &Root::staticMetaObject, &dataClassOf<Root> };
}

const Family families[] = {
    family<Action>(),
    family<CreativeWork>(),
    family<Organization>(),
    family<Place>(),
    family<Reservation>(),
};

const Family *familyOf(const QMetaObject *metaObject)
{
    const auto it = std::find_if(std::begin(families), std::end(families),
        [metaObject](const Family &family) { return metaObject->inherits(family.root); });
    return it == std::end(families) ? nullptr : it;
}

}

bool sharesDerivedData(const QMetaObject *metaObject)
{
    return metaObject && familyOf(metaObject);
}

const QMetaObject *dynamicMetaObject(const QMetaObject *metaObject, const void *gadget)
{
    const Family *family = metaObject && gadget ? familyOf(metaObject) : nullptr;
    if (!family) {
        return metaObject;
    }
    const QMetaObject *dataClass = family->dataClassOf(gadget);
    // A class from outside that derives from one of our handles shares data of a base class.
    return dataClass->inherits(metaObject) ? dataClass : metaObject;
}

}
