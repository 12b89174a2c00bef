#pragma once

#include <memory>
#include <utility>

namespace quarvel {

// A vector allocator that leaves new elements unwritten when they are made without a value:
// for large vectors whose elements are all written soon after, by several threads, so that the
// first touch of their pages is shared too. Only for types that need no construction.
template <typename T>
struct UninitialisedAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U *) noexcept
    {
    }
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

} // namespace quarvel
