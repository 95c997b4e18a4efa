#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/dynamicclass_p.h"

#include <QDateTime>
#include <QSharedData>
#include <QString>

#include <limits>
#include <type_traits>

/*
 * Definition of the value classes declared with datatypes.h. A source file defines the private
 * class from the property list and then the members:
 *
 *     class BrandPrivate : public QSharedData
 *     {
 *     public:
 *         TRIVARO_PRIVATE_MEMBERS(Brand, TRIVARO_BRAND_PROPERTIES)
 *     };
 *     TRIVARO_DEFINE_GADGET(Brand, TRIVARO_BRAND_PROPERTIES)
 *
 * A family root's private starts with TRIVARO_ROOT_PRIVATE, each derived private (deriving from
 * its base's private) with TRIVARO_DERIVED_PRIVATE, and the derived class is defined with
 * TRIVARO_DEFINE_DERIVED_GADGET. Classes with irregular members use the parts
 * (TRIVARO_DEFINE_HANDLE, TRIVARO_DEFINE_ACCESSORS, TRIVARO_DEFINE_EQUALITY) and write the rest
 * by hand.
 */

namespace Trivaro::Internal {

/// What a default-constructed value holds: default values, except NaN for coordinates.
template <typename T>
inline T emptyValue()
{
    return T();
}
template <>
inline float emptyValue<float>()
{
    return std::numeric_limits<float>::quiet_NaN();
}

/// Equality of members as setters and operator== see it.
template <typename T>
inline bool strictEquals(const T &lhs, const T &rhs)
{
    return lhs == rhs;
}

/// A null and an empty non-null string differ.
inline bool strictEquals(const QString &lhs, const QString &rhs)
{
    if (lhs.isEmpty() && rhs.isEmpty()) {
        return lhs.isNull() == rhs.isNull();
    }
    return lhs == rhs;
}

/// A set and an unset variant differ. QVariant's own comparison learns that only after trying
/// to convert one into the other's type, on every first write of a property.
inline bool strictEquals(const QVariant &lhs, const QVariant &rhs)
{
    return lhs.isValid() == rhs.isValid() && lhs == rhs;
}

/// The same instant in the same time spec, and for zone-bound values the same zone.
TRIVARO_AUTOTEST_EXPORT bool strictDateTimeEquals(const QDateTime &lhs, const QDateTime &rhs);

inline bool strictEquals(const QDateTime &lhs, const QDateTime &rhs)
{
    return strictDateTimeEquals(lhs, rhs);
}

/// The class-wide empty private, created once; the holder keeps a reference until exit, so a
/// value using it is never its sole owner.
template <typename Private>
Private *sharedNull()
{
    static const QExplicitlySharedDataPointer<Private> holder(new Private);
    return holder.data();
}

template <typename Private, typename Root>
inline const Private *privateOf(const QExplicitlySharedDataPointer<Root> &d)
{
    return static_cast<const Private *>(d.constData());
}

/// Gives the handle a private of its own; family privates copy through clone() so that a base
/// handle over a derived private keeps the derived type and members.
template <typename Root>
void detach(QExplicitlySharedDataPointer<Root> &d)
{
    if (d->ref.loadRelaxed() == 1) {
        return;
    }
    if constexpr (std::is_polymorphic_v<Root>) {
        d = d->clone();
    } else {
        d = new Root(*d);
    }
}

/// Whether two handles share data of one class. A Place-typed handle over an Airport equals a
/// plain Place with the same Place members, yet holds more: a setter must not keep the plain one.
template <typename T>
bool sameDataClass(const T &lhs, const T &rhs)
{
    if constexpr (QtPrivate::IsGadgetHelper<T>::IsRealGadget) {
        return dynamicMetaObject(&T::staticMetaObject, &lhs) == dynamicMetaObject(&T::staticMetaObject, &rhs);
    } else {
        return true;
    }
}

/// The setter rule: an equal value of the same class leaves the data shared and untouched.
template <typename Root, typename Private, typename T>
void setIfChanged(QExplicitlySharedDataPointer<Root> &d, T Private::*member, const T &value)
{
    const T &current = privateOf<Private>(d)->*member;
    if (strictEquals(current, value) && sameDataClass(current, value)) {
        return;
    }
    detach(d);
    static_cast<Private *>(d.data())->*member = value;
}

}

#define TRIVARO_DECLARE_MEMBER(Class, Type, name, setter) Type name = Trivaro::Internal::emptyValue<Type>();
#define TRIVARO_NO_MEMBER(Class, Type, name)
#define TRIVARO_PRIVATE_MEMBERS(Class, PROPERTIES) PROPERTIES(TRIVARO_DECLARE_MEMBER, TRIVARO_NO_MEMBER, Class)

/// Root of a private family: destroyed, copied and asked for its class through virtual calls.
/// The class is what a base-class handle over derived data does not show (see dynamicclass_p.h).
#define TRIVARO_ROOT_PRIVATE(Class) \
    virtual ~Class##Private() = default; \
    virtual Class##Private *clone() const { return new Class##Private(*this); } \
    virtual const QMetaObject *metaObject() const { return &Class::staticMetaObject; }

#define TRIVARO_DERIVED_PRIVATE(Class) \
    ~Class##Private() override = default; \
    Class##Private *clone() const override { return new Class##Private(*this); } \
    const QMetaObject *metaObject() const override { return &Class::staticMetaObject; }

#define TRIVARO_DEFINE_STORED_ACCESSORS(Class, Type, name, setter) \
    auto Class::name() const -> Type { return Trivaro::Internal::privateOf<Class##Private>(d)->name; } \
    void Class::setter(Trivaro::Internal::ParameterType<Type> value) \
    { \
        Trivaro::Internal::setIfChanged(d, &Class##Private::name, value); \
    }
#define TRIVARO_NO_ACCESSORS(Class, Type, name)
#define TRIVARO_DEFINE_ACCESSORS(Class, PROPERTIES) \
    PROPERTIES(TRIVARO_DEFINE_STORED_ACCESSORS, TRIVARO_NO_ACCESSORS, Class)

#define TRIVARO_COMPARE_MEMBER(Class, Type, name, setter) &&Trivaro::Internal::strictEquals(lhs->name, rhs->name)
#define TRIVARO_NO_COMPARISON(Class, Type, name)
#define TRIVARO_COMPARE_MEMBERS(Class, PROPERTIES) PROPERTIES(TRIVARO_COMPARE_MEMBER, TRIVARO_NO_COMPARISON, Class)

#define TRIVARO_DEFINE_COMMON_MEMBERS(Class) \
    Class::Class(const Class &other) = default; \
    Class::~Class() = default; \
    Class &Class::operator=(const Class &other) = default; \
    QString Class::className() const { return QStringLiteral(#Class); } \
    Class::operator QVariant() const { return QVariant::fromValue(*this); } \
    const char *Class::typeName() { return #Class; }

#define TRIVARO_DEFINE_HANDLE(Class) \
    Class::Class() : d(Trivaro::Internal::sharedNull<Class##Private>()) {} \
    Class::Class(Class##Private *dd) : d(dd) {} \
    TRIVARO_DEFINE_COMMON_MEMBERS(Class)

#define TRIVARO_DEFINE_DERIVED_HANDLE(Class, Base) \
    Class::Class() : Base(Trivaro::Internal::sharedNull<Class##Private>()) {} \
    Class::Class(Class##Private *dd) : Base(dd) {} \
    TRIVARO_DEFINE_COMMON_MEMBERS(Class)

/// Member-wise equality, stopping at the first difference.
#define TRIVARO_DEFINE_EQUALITY(Class, PROPERTIES) \
    bool Class::operator==(const Class &other) const \
    { \
        const auto *lhs = Trivaro::Internal::privateOf<Class##Private>(d); \
        const auto *rhs = Trivaro::Internal::privateOf<Class##Private>(other.d); \
        return lhs == rhs || (true TRIVARO_COMPARE_MEMBERS(Class, PROPERTIES)); \
    }

/// The class's own members first, then the base's as the base compares them.
#define TRIVARO_DEFINE_DERIVED_EQUALITY(Class, Base, PROPERTIES) \
    bool Class::operator==(const Class &other) const \
    { \
        const auto *lhs = Trivaro::Internal::privateOf<Class##Private>(d); \
        const auto *rhs = Trivaro::Internal::privateOf<Class##Private>(other.d); \
        return lhs == rhs || (true TRIVARO_COMPARE_MEMBERS(Class, PROPERTIES) && Base::operator==(other)); \
    }

#define TRIVARO_DEFINE_GADGET(Class, PROPERTIES) \
    TRIVARO_DEFINE_HANDLE(Class) \
    TRIVARO_DEFINE_ACCESSORS(Class, PROPERTIES) \
    TRIVARO_DEFINE_EQUALITY(Class, PROPERTIES)

#define TRIVARO_DEFINE_DERIVED_GADGET(Class, Base, PROPERTIES) \
    TRIVARO_DEFINE_DERIVED_HANDLE(Class, Base) \
    TRIVARO_DEFINE_ACCESSORS(Class, PROPERTIES) \
    TRIVARO_DEFINE_DERIVED_EQUALITY(Class, Base, PROPERTIES)
