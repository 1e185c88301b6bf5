// TObjectPool: blocks of one size for the objects a document has by the ten thousand (text
// sections, table cells, font runs). They are carved from 64 KB slabs, without the header and the
// rounding the general heap adds to each allocation, and are quicker to get and give back. A slab
// whose blocks are all free again is kept for the next document, up to MaxSpareSlabs (8 MB); the
// rest go back to the system, so closing a very long document returns most of its memory.
//
// Layout objects are made and freed on one thread; a pool is not shared between threads.
// Under AddressSanitizer free blocks are poisoned, so a use after free is still reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace quillon {

class TObjectPool {
 public:
  static constexpr size_t SlabBytes = 64 * 1024;
  static constexpr size_t MaxSpareSlabs = 128;

  explicit TObjectPool(size_t BlockSize);
  ~TObjectPool();
  TObjectPool(const TObjectPool&) = delete;
  TObjectPool& operator=(const TObjectPool&) = delete;

  size_t BlockSize() const { return FBlockSize; }
  void* Allocate();
  void Free(void* P);

  // What the pool holds now: the slabs taken from the system (spare ones included) and the blocks
  // in use.
  size_t SlabCount() const { return FSlabs; }
  size_t LiveCount() const { return FLive; }

 private:
  struct TSlab;
  TSlab* NewSlab();
  void ResetSlab(TSlab* S);
  void Unlink(TSlab* S);
  void PushFront(TSlab* S);

  size_t FBlockSize;
  size_t FPerSlab;
  TSlab* FRoom = nullptr;   // slabs with a free block, the one allocated from first
  TSlab* FSpare = nullptr;  // empty slabs kept for reuse
  size_t FSpareCount = 0;
  size_t FSlabs = 0, FLive = 0;
};

// Gives a class (and only the class itself: a derived class of another size goes to the general
// heap) its blocks from one pool. Derive as `class TSection : ..., public TPooled<TSection>`.
template <typename T>
class TPooled {
 public:
  static void* operator new(size_t Size) {
    static_assert(alignof(T) <= alignof(void*), "blocks are aligned as pointers are");
    return Size == sizeof(T) ? Pool().Allocate() : ::operator new(Size);
  }
  static void operator delete(void* P, size_t Size) {
    if (!P) return;
    if (Size == sizeof(T))
      Pool().Free(P);
    else
      ::operator delete(P, Size);
  }

  static TObjectPool& Pool() {
    static TObjectPool* const ThePool = new TObjectPool(sizeof(T));  // outlives every object
    return *ThePool;
  }
};

}  // namespace quillon
