#include "zimlink/Tm_pool.h"

#include <algorithm>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TM_POOL_USES_SYSTEM 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TM_POOL_USES_SYSTEM 1
#endif
#endif

namespace tm_pool {

#ifdef TM_POOL_USES_SYSTEM

void* allocate(std::size_t size) { return ::operator new(size); }
void deallocate(void* p, std::size_t) noexcept { ::operator delete(p); }
void* allocate_room() { return ::operator new(kRoom); }
void deallocate_room(void* p) noexcept { ::operator delete(p); }

#else

namespace {

// Blocks are cut one after the other from 64 KiB chunks; a chunk counts its
// live blocks and is used again from its start once all of them are freed.
// A message is built, read and freed as a whole, so its values lie side by
// side and its chunks come free together.
//
// Freed chunks are kept as spares for the next message, about as many as the
// large messages of late took: a host sends one large request per port in a
// row, with small ones between, and chunks handed back to the system would
// come back as fresh pages, each a fault and a clearing, for every request.
// Each time every chunk is free again (the store is idle) what is kept comes
// down by an eighth towards what the last message took (at least
// kSpareChunks), and the spares beyond it go back.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kChunk = std::size_t{64} * 1024;
constexpr std::size_t kSpareChunks = 64;  // kept whatever the messages took

struct Store;

struct alignas(kGrain) Chunk {
  Store* owner;
  std::size_t live;
  Chunk* nextSpare;
};

struct Store {
  Chunk* current = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  Chunk* spare = nullptr;
  std::size_t spareCount = 0;
  std::size_t inUse = 0;            // chunks with live blocks, and the current one
  std::size_t peak = 0;             // the most in use since the store was last idle
  std::size_t keep = kSpareChunks;  // spares kept when idle
};

// Initial-exec: the library is loaded with the program, and a block costs no
// look-up of the thread's store.
__attribute__((tls_model("initial-exec"))) thread_local Store tStore;

char* Start(Chunk* c) { return reinterpret_cast<char*>(c) + sizeof(Chunk); }

void Delete(Chunk* c) { ::operator delete(c, std::align_val_t(kChunk)); }

void Release(Store& s, Chunk* c) {
  --s.inUse;
  if (s.spareCount < std::max(s.keep, s.peak)) {
    c->nextSpare = s.spare;
    s.spare = c;
    ++s.spareCount;
  } else {
    Delete(c);
  }
  if (s.inUse > 1) return;
  // Idle: keep what this message took, or a little less than before.
  s.keep = std::max({kSpareChunks, s.peak, s.keep - s.keep / 8});
  s.peak = s.inUse;
  while (s.spareCount > s.keep) {
    Chunk* extra = s.spare;
    s.spare = extra->nextSpare;
    --s.spareCount;
    Delete(extra);
  }
}

// A spare chunk, or a new one, in use from now on.
Chunk* Take(Store& s) {
  Chunk* c = s.spare;
  if (c) {
    s.spare = c->nextSpare;
    --s.spareCount;
  } else {
    c = static_cast<Chunk*>(::operator new(kChunk, std::align_val_t(kChunk)));
  }
  c->owner = &s;
  c->live = 0;
  c->nextSpare = nullptr;
  if (++s.inUse > s.peak) s.peak = s.inUse;
  return c;
}

void NextChunk(Store& s) {
  if (s.current && s.current->live == 0) {
    // Every block of it is free again: start it over.
    s.next = Start(s.current);
    return;
  }
  Chunk* c = Take(s);
  s.current = c;
  s.next = Start(c);
  s.end = reinterpret_cast<char*>(c) + kChunk;
}

static_assert(sizeof(Chunk) <= kChunk - kRoom, "a chunk's room follows its header");

}  // namespace

void* allocate(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  Store& s = tStore;
  const std::size_t bytes = size == 0 ? kGrain : (size + kGrain - 1) / kGrain * kGrain;
  if (static_cast<std::size_t>(s.end - s.next) < bytes) NextChunk(s);
  void* p = s.next;
  s.next += bytes;
  ++s.current->live;
  return p;
}

void deallocate(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size > kLargest) {
    ::operator delete(p);
    return;
  }
  auto* c = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(p) & ~(kChunk - 1));
  Store& s = tStore;
  // A block freed by another thread stays taken: its chunk is never used
  // again, which wastes memory but keeps each thread's counts its own.
  if (c->owner != &s) return;
  if (--c->live > 0) return;
  if (c == s.current)
    s.next = Start(c);
  else
    Release(s, c);
}

// A room is a chunk with one live block that is never the current one.
void* allocate_room() {
  Store& s = tStore;
  Chunk* c = Take(s);
  c->live = 1;
  return Start(c);
}

void deallocate_room(void* p) noexcept { deallocate(p, 1); }

#endif

}  // namespace tm_pool
