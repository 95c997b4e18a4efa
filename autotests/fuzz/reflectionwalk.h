// Reaches everything a decoded ticket exposes to scripts: every property of a gadget, the
// elements of reflected lists, and the invocable methods called with sample arguments.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QMetaType>
#include <QSequentialIterable>
#include <QVariant>

#include <functional>

namespace Trivaro::Fuzz {

class ReflectionWalk
{
public:
    /// Arguments for invocable methods taking one QDateTime.
    QList<QDateTime> dateTimes;
    /// Arguments for invocable methods taking only ints: the k-th call passes k, k + 1, ... of these.
    QList<int> integers;
    /// Called for every gadget reached, before its properties.
    std::function<void(const QVariant &gadget, const QMetaObject &metaObject)> onGadget;
    /// Called for every value reached.
    std::function<void(const QVariant &value)> onValue;
    /// Values nest through lists and CHOICE variants; hostile data must not deepen the stack without end.
    /// Deep enough for the 32 levels of FCB routes, each a gadget and a list.
    int maximumDepth = 128;

    void walk(const QVariant &value, int depth = 0) const
    {
        if (depth > maximumDepth || !value.isValid()) {
            return;
        }
        if (onValue) {
            onValue(value);
        }
        const int type = value.userType();
        if (QMetaType::typeFlags(type) & QMetaType::IsGadget) {
            walkGadget(value, *QMetaType::metaObjectForType(type), depth);
        } else if (type != QMetaType::QString && type != QMetaType::QByteArray && value.canConvert<QVariantList>()) {
            for (const auto &element : value.value<QSequentialIterable>()) {
                walk(element, depth + 1);
            }
        }
    }

private:
    void walkGadget(const QVariant &gadget, const QMetaObject &metaObject, int depth) const
    {
        if (onGadget) {
            onGadget(gadget, metaObject);
        }
        for (int i = 0; i < metaObject.propertyCount(); ++i) {
            walk(metaObject.property(i).readOnGadget(gadget.constData()), depth + 1);
        }
        for (int i = 0; i < metaObject.methodCount(); ++i) {
            const auto method = metaObject.method(i);
            // A return type unknown to the meta-type system has no storage to write the result to.
            if (method.returnType() == QMetaType::Void || method.returnType() == QMetaType::UnknownType) {
                continue;
            }
            if (takesOnly(method, QMetaType::QDateTime)) {
                for (const auto &dateTime : dateTimes) {
                    walk(invoke(gadget, method, {Q_ARG(QDateTime, dateTime)}), depth + 1);
                }
            } else if (takesOnly(method, QMetaType::Int)) {
                // Methods without arguments are the current-date forms: calling them would make runs irreproducible.
                for (int call = 0; call < integers.size(); ++call) {
                    QList<QGenericArgument> arguments;
                    for (int k = 0; k < method.parameterCount(); ++k) {
                        arguments.push_back(Q_ARG(int, integers.at((call + k) % integers.size())));
                    }
                    walk(invoke(gadget, method, arguments), depth + 1);
                }
            }
        }
    }

    static bool takesOnly(const QMetaMethod &method, int parameterType)
    {
        if (method.parameterCount() == 0 || method.parameterCount() > 3) {
            return false;
        }
        for (int k = 0; k < method.parameterCount(); ++k) {
            if (method.parameterType(k) != parameterType) {
                return false;
            }
        }
        return true;
    }

    static QVariant invoke(const QVariant &gadget, const QMetaMethod &method, const QList<QGenericArgument> &arguments)
    {
        QVariant result(method.returnType(), nullptr);
        const QGenericReturnArgument returnArgument(method.typeName(), result.data());
        const auto argument = [&arguments](int k) { return arguments.value(k); };
        // invokeOnGadget wants a mutable pointer but the methods are const.
        method.invokeOnGadget(const_cast<void *>(gadget.constData()), returnArgument, argument(0), argument(1), argument(2));
        return result;
    }
};

}
