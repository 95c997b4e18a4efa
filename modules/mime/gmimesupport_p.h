#pragma once

#include <QDateTime>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <memory>

namespace Trivaro::GMimeSupport {

/// Initialises GMime once per process; every entry into the MIME layer calls it first.
void ensureInitialized();

struct GObjectUnref
{
    void operator()(gpointer object) const
    {
        if (object) {
            g_object_unref(object);
        }
    }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

/// Takes a reference of its own on an object that GMime lends.
template <typename T> GObjectPtr<T> retain(T *object)
{
    if (object) {
        g_object_ref(object);
    }
    return GObjectPtr<T>(object);
}

/// The date-time with its UTC offset; invalid for a null pointer.
QDateTime toDateTime(GDateTime *dateTime);

}
