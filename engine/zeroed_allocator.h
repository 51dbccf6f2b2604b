#pragma once

// Memory that comes zeroed from calloc, whose elements are left as they are when made without a
// value. A large image then costs no pass over its bytes before the threads that draw it: the
// system hands out fresh pages zeroed, and each is touched first by the thread that draws on it.
// A vector of it reads as zeros when made or grown past its capacity; grown within its capacity
// (after a shrink) it would keep the old bytes, so images are only ever made at their size.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

template <class T> struct ZeroedAllocator {
    static_assert(std::is_trivial_v<T>, "calloc's zeros are a value only for trivial types");
    using value_type = T;

    ZeroedAllocator() = default;
    template <class U> explicit ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        void* memory = std::calloc(n, sizeof(T));
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};
