#pragma once

#include "trivaro_export.h"

#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <type_traits>

/*
 * Declaration of the value classes (the schema.org types).
 *
 * Every value class is a handle holding one pointer to reference-counted private data with
 * copy-on-write, reflected as a Qt gadget. A class's reflected properties are written once, as a
 * property list next to the class:
 *
 *     #define TRIVARO_BRAND_PROPERTIES(STORED, COMPUTED, C) \
 *         STORED(C, QString, name, setName)
 *
 *     class BrandPrivate;
 *     class TRIVARO_EXPORT Brand
 *     {
 *         TRIVARO_GADGET(Brand, TRIVARO_BRAND_PROPERTIES)
 *     };
 *     Q_DECLARE_METATYPE(Trivaro::Brand)
 *
 * STORED(C, type, name, setter) is a property with a member, getter and setter; it is reflected
 * as stored and takes part in equality. COMPUTED(C, type, name) has a getter only, written by
 * hand, and is reflected as not stored. Properties are reflected in list order, after the
 * class's own "className". Types of other value classes and enumerations are spelled fully
 * qualified ("Trivaro::Airline"), so that reflection finds their meta-types by name.
 *
 * A class derived from another value class uses TRIVARO_DERIVED_GADGET and lists only its own
 * properties; it shares its base's pointer, which always points at a private of its own type.
 * The source file defines the private class and the members with the macros of datatypes_p.h.
 * Adding a property is one line in the list.
 */

namespace Trivaro::Internal {
/// Setters take numbers by value and everything else by constant reference.
template <typename T>
using ParameterType = std::conditional_t<std::is_arithmetic_v<T>, T, const T &>;
}

#define TRIVARO_DECLARE_STORED_PROPERTY(Class, Type, name, setter) \
    Q_PROPERTY(Type name READ name WRITE setter STORED true) \
public: \
    Type name() const; \
    void setter(Trivaro::Internal::ParameterType<Type> value);

#define TRIVARO_DECLARE_COMPUTED_PROPERTY(Class, Type, name) \
    Q_PROPERTY(Type name READ name STORED false) \
public: \
    Type name() const;

#define TRIVARO_DECLARE_HANDLE(Class) \
    Q_GADGET \
    Q_PROPERTY(QString className READ className STORED false CONSTANT) \
public: \
    /** A value with every property empty. */ \
    Class(); \
    /** Adopts @p dd, which must not be null, and takes one reference on it; the library's own. */ \
    TRIVARO_NO_EXPORT explicit Class(Class##Private *dd); \
    Class(const Class &other); \
    ~Class(); \
    Class &operator=(const Class &other); \
    /** The unqualified class name of this handle's type, whatever data it shares. */ \
    QString className() const; \
    operator QVariant() const; \
    static const char *typeName(); \
    bool operator==(const Class &other) const; \
    bool operator!=(const Class &other) const { return !(*this == other); }

/// A value class that holds the private pointer: a class of its own or the root of a family.
#define TRIVARO_GADGET(Class, PROPERTIES) \
    TRIVARO_DECLARE_HANDLE(Class) \
    PROPERTIES(TRIVARO_DECLARE_STORED_PROPERTY, TRIVARO_DECLARE_COMPUTED_PROPERTY, Class) \
protected: \
    QExplicitlySharedDataPointer<Class##Private> d; \
public:

/// A value class derived from another one, adding only properties.
#define TRIVARO_DERIVED_GADGET(Class, PROPERTIES) \
    TRIVARO_DECLARE_HANDLE(Class) \
    PROPERTIES(TRIVARO_DECLARE_STORED_PROPERTY, TRIVARO_DECLARE_COMPUTED_PROPERTY, Class) \
public:

/// A property list for a class that adds no property.
#define TRIVARO_NO_PROPERTIES(STORED, COMPUTED, C)

namespace Trivaro {

/// Views of variants holding value classes. No meta-type converters are registered for the
/// value classes; these walk the meta-object chain instead.
namespace JsonLd {

/// True when @p value holds exactly a @p T (not a derived class).
template <typename T>
inline bool isA(const QVariant &value)
{
    return value.userType() == qMetaTypeId<T>();
}

/// True when @p value holds a @p T or a value of a class derived from it.
template <typename T>
inline bool canConvert(const QVariant &value)
{
    // The exact class needs no look-up in the meta-type registry, which takes a lock.
    if (value.userType() == qMetaTypeId<T>()) {
        return true;
    }
    const QMetaObject *metaObject = QMetaType::metaObjectForType(value.userType());
    return metaObject && metaObject->inherits(&T::staticMetaObject);
}

/// @p value seen as a @p T, sharing its data (derived members are kept through copies);
/// a default @p T when it holds no such value.
template <typename T>
inline T convert(const QVariant &value)
{
    if (!canConvert<T>(value)) {
        return T();
    }
    // A derived handle adds no member to its base, so it is a valid base handle at the same address.
    return *static_cast<const T *>(value.constData());
}

}
}
