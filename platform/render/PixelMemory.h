#pragma once
// Memory for full-size pixel buffers: drawing surfaces and frames. Each first
// touch of a fresh page is a page fault (microseconds each, thousands for one
// full-screen buffer); buffers of two megabytes and more are mapped on huge-page
// boundaries and asked for as huge pages, each of which stands for 512 faults
// (the system may refuse: then they are ordinary pages).
#include <cstddef>
#include <new>

namespace platform {

class PixelMemory {
public:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    // `bytes` of memory, nullptr when there is none; give it back with the same size.
    static void* allocate(std::size_t bytes);
    static void release(void* memory, std::size_t bytes);
};

// For containers of pixels (the renderer's frames).
template<class T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template<class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* memory = PixelMemory::allocate(count * sizeof(T));
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t count) noexcept
    {
        PixelMemory::release(memory, count * sizeof(T));
    }

    template<class U>
    bool operator==(const PixelAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace platform
