#include "layout/ObjectPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLON_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLON_POOL_ASAN 1
#endif
#endif

#ifdef QUILLON_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(P, N) ASAN_POISON_MEMORY_REGION(P, N)
#define POOL_UNPOISON(P, N) ASAN_UNPOISON_MEMORY_REGION(P, N)
#else
#define POOL_POISON(P, N) ((void)(P), (void)(N))
#define POOL_UNPOISON(P, N) ((void)(P), (void)(N))
#endif

namespace quillon {

// A slab is aligned to its size, so that a block finds its slab by masking its address. Blocks
// never handed out yet are taken in order from Fresh on (their pages are not touched before); a
// freed block goes on the slab's free list.
struct TObjectPool::TSlab {
  TSlab* Prev;
  TSlab* Next;
  void* FreeList;
  char* Fresh;
  char* End;
  size_t Live;
  bool HasRoom;  // on the pool's list of slabs with a free block
};

namespace {
constexpr size_t RoundUp(size_t N, size_t To) { return (N + To - 1) / To * To; }
constexpr size_t HeaderBytes = RoundUp(sizeof(void*) * 7, 16);

// A slab straight from the system, aligned to its size: twice the size is mapped and what lies
// outside the aligned half is unmapped again. Pages are taken up only as blocks are first used.
void* MapSlab(size_t Bytes) {
  void* Mem = mmap(nullptr, 2 * Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mem == MAP_FAILED) throw std::bad_alloc();
  const auto Start = reinterpret_cast<uintptr_t>(Mem);
  const uintptr_t Aligned = (Start + Bytes - 1) & ~uintptr_t(Bytes - 1);
  if (Aligned > Start) munmap(Mem, Aligned - Start);
  if (const uintptr_t Tail = Start + 2 * Bytes - (Aligned + Bytes); Tail > 0)
    munmap(reinterpret_cast<void*>(Aligned + Bytes), Tail);
  return reinterpret_cast<void*>(Aligned);
}

void UnmapSlab(void* S) {
  POOL_UNPOISON(S, TObjectPool::SlabBytes);
  munmap(S, TObjectPool::SlabBytes);
}

}  // namespace

TObjectPool::TObjectPool(size_t BlockSize)
    : FBlockSize(RoundUp(std::max(BlockSize, sizeof(void*)), alignof(void*))),
      FPerSlab((SlabBytes - HeaderBytes) / FBlockSize) {
  static_assert(sizeof(TSlab) <= HeaderBytes);
  assert(FPerSlab > 0);
}

TObjectPool::~TObjectPool() {
  // Only an empty pool is destroyed (the pools of the classes live as long as the program): what
  // is left are slabs with room and spare ones.
  while (TSlab* S = FRoom) {
    Unlink(S);
    UnmapSlab(S);
  }
  while (TSlab* S = FSpare) {
    FSpare = S->Next;
    UnmapSlab(S);
  }
}

TObjectPool::TSlab* TObjectPool::NewSlab() {
  if (TSlab* S = FSpare) {
    FSpare = S->Next;
    --FSpareCount;
    S->Next = nullptr;
    return S;
  }
  auto* S = static_cast<TSlab*>(MapSlab(SlabBytes));
  ResetSlab(S);
  ++FSlabs;
  return S;
}

void TObjectPool::ResetSlab(TSlab* S) {
  S->Prev = S->Next = nullptr;
  S->FreeList = nullptr;
  S->Fresh = reinterpret_cast<char*>(S) + HeaderBytes;
  S->End = S->Fresh + FPerSlab * FBlockSize;
  S->Live = 0;
  S->HasRoom = false;
  POOL_POISON(S->Fresh, size_t(S->End - S->Fresh));
}

void TObjectPool::Unlink(TSlab* S) {
  if (S->Prev)
    S->Prev->Next = S->Next;
  else
    FRoom = S->Next;
  if (S->Next) S->Next->Prev = S->Prev;
  S->Prev = S->Next = nullptr;
  S->HasRoom = false;
}

void TObjectPool::PushFront(TSlab* S) {
  S->Prev = nullptr;
  S->Next = FRoom;
  if (FRoom) FRoom->Prev = S;
  FRoom = S;
  S->HasRoom = true;
}

void* TObjectPool::Allocate() {
  if (!FRoom) PushFront(NewSlab());
  TSlab* S = FRoom;
  void* P;
  if (S->FreeList) {
    P = S->FreeList;
    POOL_UNPOISON(P, FBlockSize);
    S->FreeList = *static_cast<void**>(P);
  } else {
    P = S->Fresh;
    POOL_UNPOISON(P, FBlockSize);
    S->Fresh += FBlockSize;
  }
  ++S->Live;
  ++FLive;
  if (!S->FreeList && S->Fresh == S->End) Unlink(S);  // full: out of the way until a block is freed
  return P;
}

void TObjectPool::Free(void* P) {
  auto* S = reinterpret_cast<TSlab*>(reinterpret_cast<uintptr_t>(P) & ~uintptr_t(SlabBytes - 1));
  assert(S->Live > 0);
  --S->Live;
  --FLive;
  if (S->Live == 0) {
    // An empty slab is kept for the next document, up to a limit; the rest go back.
    if (S->HasRoom) Unlink(S);
    if (FSpareCount < MaxSpareSlabs) {
      ResetSlab(S);
      S->Next = FSpare;
      FSpare = S;
      ++FSpareCount;
    } else {
      UnmapSlab(S);
      --FSlabs;
    }
    return;
  }
  *static_cast<void**>(P) = S->FreeList;
  S->FreeList = P;
  POOL_POISON(P, FBlockSize);
  if (!S->HasRoom) PushFront(S);
}

}  // namespace quillon
