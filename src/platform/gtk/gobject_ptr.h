/*
 * Move-only owner of one GObject reference: adopt takes over a reference the caller already holds,
 * retain takes a new one, and reset drops it.
 */
#pragma once

#include <glib-object.h>

#include <utility>

namespace skarvel::gtk {

// Owns one strong reference to a GObject and drops it on destruction.
template<typename T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
    static GObjectPtr retain(T* object) { return GObjectPtr(object ? static_cast<T*>(g_object_ref(object)) : nullptr); }

    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) { }
    GObjectPtr& operator=(GObjectPtr&& other) noexcept
    {
        // Without this check a self-move would unref the object it is meant to keep.
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    ~GObjectPtr() { reset(); }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    void reset()
    {
        if (object_)
            g_object_unref(std::exchange(object_, nullptr));
    }

private:
    explicit GObjectPtr(T* object) : object_(object) { }
    T* object_ = nullptr;
};

}
