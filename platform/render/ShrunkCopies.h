#pragma once
// Copies of one picture's surface shrunk to the device sizes it is drawn at.
// Cairo shrinks a picture as it draws it by sampling the picture's pixels that
// fall in each pixel drawn, up to 16 × 16 of them: a large picture shown small
// would cost that for every pixel of every frame. Shrunk once to the size it
// shows at, it costs a plain copy each frame after.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// A reference to a cairo surface, released when dropped.
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const;
};
using SurfaceRef = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

class ShrunkCopies {
public:
    // The copies of `picture` (an image surface, not owned: it outlives them).
    explicit ShrunkCopies(cairo_surface_t* picture);
    ShrunkCopies(const ShrunkCopies&) = delete;
    ShrunkCopies& operator=(const ShrunkCopies&) = delete;
    ~ShrunkCopies();

    // Whether a draw at `width` × `height` device pixels shrinks the picture
    // enough to be drawn from a copy: to half or less of its pixels one way.
    // Less than that, cairo's filter samples few enough pixels as it draws.
    bool shrinks(int width, int height) const;
    // The copy of the picture at `width` × `height` pixels, made on first ask
    // and kept for the draws after; nullptr when that size does not shrink it
    // (shrinks) or there is no memory for the copy. The copies of a picture
    // together hold at most half of what the picture does, the least recently
    // drawn dropped first to make room.
    SurfaceRef at(int width, int height);

    std::size_t heldBytes() const;
    // The copies made so far, dropped ones too (each one a whole pass over the picture).
    int made() const;

private:
    struct Copy {
        int width = 0;
        int height = 0;
        cairo_surface_t* surface = nullptr;
        unsigned long long lastUse = 0;
    };
    cairo_surface_t* make(int width, int height) const;
    void makeRoomFor(std::size_t bytes);

    cairo_surface_t* picture_;
    std::size_t capBytes_;
    mutable std::mutex mutex_; // the painter draws from any thread
    std::vector<Copy> copies_;
    std::size_t bytes_ = 0;
    unsigned long long uses_ = 0;
    int made_ = 0;
};

} // namespace platform
