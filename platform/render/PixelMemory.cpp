/*
 * Takes small blocks from malloc and large ones from mmap, aligned to a huge page; the size alone
 * tells release which it was, so it must be given the size that was allocated.
 */
#include "platform/render/PixelMemory.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace platform {

namespace {

std::size_t mappedLength(std::size_t bytes)
{
    return (bytes + PixelMemory::kHugePage - 1) / PixelMemory::kHugePage * PixelMemory::kHugePage;
}

} // namespace

void* PixelMemory::allocate(std::size_t bytes)
{
    // Asks for at least one byte, so that null means failure.
    if (bytes < kHugePage)
        return std::malloc(bytes == 0 ? 1 : bytes);
    const std::size_t length = mappedLength(bytes);
    // One huge page more than needed, so that an aligned stretch fits; the rest goes back.
    void* region
        = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(region);
    // The mask works only while kHugePage is a power of two.
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(region, aligned - start);
    // The tail is never empty, as the part cut off in front is shorter than a huge page.
    munmap(reinterpret_cast<void*>(aligned + length), start + kHugePage - aligned);
    void* memory = reinterpret_cast<void*>(aligned);
    // Only a hint: the memory works without it, so the result is ignored.
    madvise(memory, length, MADV_HUGEPAGE);
    return memory;
}

void PixelMemory::release(void* memory, std::size_t bytes)
{
    if (!memory)
        return;
    if (bytes < kHugePage)
        std::free(memory);
    else
        munmap(memory, mappedLength(bytes));
}

} // namespace platform
