// gobject_ptr.hpp - an owning reference to a GObject, released with g_object_unref.
#pragma once

#include <glib-object.h>

#include <memory>

namespace platform::shell::gtk {

struct GObjectUnref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a "transfer full" return value).
template <class T>
GObjectPtr<T> adopt(T* object)
{
    return GObjectPtr<T>(object);
}

} // namespace platform::shell::gtk
