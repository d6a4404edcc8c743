#pragma once
// The library's store for the many small blocks a message is made of (its
// values and the member slots of its structures). A request of a large
// configuration holds hundreds of thousands of them; they come from blocks
// kept per thread and per size, so building and freeing a message costs a
// few instructions per value. Memory freed here is used again for the next
// message of this thread; what a thread keeps follows what its recent
// messages took. Builds with a sanitizer use the system allocator directly,
// so every block is checked.
#include <cstddef>
#include <new>

namespace tm_pool {

// At most kLargest bytes come from the store; larger requests from the system.
// A record's structure with the values made in its block (Tm_room) takes up
// to a few KiB; a chunk wastes at most that much at its end.
constexpr std::size_t kLargest = 4096;

void* allocate(std::size_t size);
// The size must be the one given to allocate, or for a block of at most
// kLargest bytes any size up to kLargest: such blocks are found by their
// address, the size only tells them from larger ones.
void deallocate(void* p, std::size_t size) noexcept;

// A whole chunk of the store for a buffer of one's own (a packed array's
// records): kRoom bytes, kept as a spare for the next message like the
// chunks the small blocks come from, so a large request's buffers cost no
// fresh pages once a request of its size went before.
constexpr std::size_t kRoom = std::size_t{64} * 1024 - 32;
void* allocate_room();
void deallocate_room(void* p) noexcept;

// For containers whose blocks the library keeps.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) { return static_cast<T*>(tm_pool::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { tm_pool::deallocate(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const Allocator<U>&) const noexcept {
    return false;
  }
};

}  // namespace tm_pool
