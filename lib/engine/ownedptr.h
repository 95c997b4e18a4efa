#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QVariant>
#include <QtGlobal>

#include <type_traits>

// The specialisations at the end reach into the meta-type and variant internals of Qt 5.15, which
// other versions lay out differently (Qt 6 has none of these templates): check them against a new
// Qt before widening this range.
#if QT_VERSION < QT_VERSION_CHECK(5, 15, 0) || QT_VERSION >= QT_VERSION_CHECK(5, 16, 0)
#error "engine/ownedptr.h is written for the internals of Qt 5.15"
#endif

namespace Trivaro::Internal {

/// Node content that a document processor created and that the node owns, such as a parsed
/// document. The processor that made it deletes it in its releaseContent(); the wrapper itself
/// never deletes anything.
///
/// A variant holding an OwnedPtr<T> reads as a pointer to an object like one holding a plain T*:
/// value<T *>() and value<QObject *>() work on both, and scripts see the object, so code that
/// only reads the content need not know whether it is owned. value<OwnedPtr<T>>() is null for
/// anything but an OwnedPtr<T>, so a lent plain pointer is never taken for owned content; do not
/// use QVariant::convert() to make one.
template <typename T> class OwnedPtr
{
    static_assert(std::is_base_of_v<QObject, T>, "owned node content is a QObject");

public:
    constexpr OwnedPtr() = default;
    constexpr explicit OwnedPtr(T *object)
        : m_object(object)
    { }

    constexpr T *get() const { return m_object; }
    constexpr operator T *() const { return m_object; }
    constexpr T *operator->() const { return m_object; }

private:
    // The only member: variants store the wrapper in place, where Qt reads it as a QObject pointer.
    T *m_object = nullptr;
};

}

QT_BEGIN_NAMESPACE

template <typename T> struct QMetaTypeId<Trivaro::Internal::OwnedPtr<T>>
{
    enum { Defined = 1 };
    static int qt_metatype_id()
    {
        using Owned = Trivaro::Internal::OwnedPtr<T>;
        static_assert(sizeof(Owned) == sizeof(T *) && QTypeInfoQuery<Owned>::isRelocatable,
            "a variant must store the wrapper in place to read it as an object pointer");
        static QBasicAtomicInt id = Q_BASIC_ATOMIC_INITIALIZER(0);
        if (const int known = id.loadAcquire()) {
            return known;
        }
        const QByteArray name = QByteArray("Trivaro::Internal::OwnedPtr<") + T::staticMetaObject.className() + '>';
        // The dummy argument says this is the type's own registration, not a typedef of it.
        const int registered = qRegisterNormalizedMetaType<Owned>(name, reinterpret_cast<Owned *>(quintptr(-1)));
        id.storeRelease(registered);
        return registered;
    }
};

namespace QtPrivate {
template <typename T> struct IsPointerToTypeDerivedFromQObject<Trivaro::Internal::OwnedPtr<T>>
{
    enum { Value = true };
};
// Only the exact type: the conversion Qt offers between object pointers would turn a lent
// pointer into an owned one.
template <typename T> struct QVariantValueHelperInterface<Trivaro::Internal::OwnedPtr<T>>
{
    static Trivaro::Internal::OwnedPtr<T> invoke(const QVariant &v)
    {
        if (v.userType() != qMetaTypeId<Trivaro::Internal::OwnedPtr<T>>()) {
            return {};
        }
        return *static_cast<const Trivaro::Internal::OwnedPtr<T> *>(v.constData());
    }
};
template <typename T> struct MetaObjectForType<Trivaro::Internal::OwnedPtr<T>>
{
    static inline const QMetaObject *value() { return &T::staticMetaObject; }
};
}

QT_END_NAMESPACE
