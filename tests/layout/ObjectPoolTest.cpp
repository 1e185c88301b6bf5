/*
 * Exercises the fixed-size block pool: random allocation and freeing with content stamps that
 * reveal overlapping or reused live blocks, how many empty slabs survive a full release, the
 * TPooled base that routes a class's allocations through its own pool, and, under
 * AddressSanitizer, that a freed block is poisoned. Every block is stamped with a per-allocation
 * tag byte when handed out and checked before it is freed and again at the end, while the pool's
 * LiveCount is compared with the test's own list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "layout/ObjectPool.h"

using namespace quillon;

namespace {

// Nine ints make 36 bytes; the stamps cover Pool.BlockSize() bytes, whatever the pool rounds the
// size to.
struct TBlockLike {
  int Values[9];
};

// Fills a block with its own index, so that a block handed out twice or overlapping another shows
// as a wrong value.
void Stamp(void* P, size_t Size, unsigned Tag) { std::memset(P, int(Tag & 0xFF), Size); }
// Only the low byte of the tag is written and compared, so tags 1 and 257 look alike.
bool HasStamp(const void* P, size_t Size, unsigned Tag) {
  const auto* B = static_cast<const unsigned char*>(P);
  return std::all_of(B, B + Size, [Tag](unsigned char C) { return C == (Tag & 0xFF); });
}

}  // namespace

TEST(ObjectPool, BlocksStayDistinctThroughMixedAllocationAndFreeing) {
  TObjectPool Pool(sizeof(TBlockLike));
  const size_t Size = Pool.BlockSize();
  // A fixed seed makes the sequence of allocations and frees the same on every run.
  std::mt19937 Rng(7);
  std::vector<std::pair<void*, unsigned>> Live;
  unsigned Next = 1;
  for (int Step = 0; Step < 20000; ++Step) {
    // Two steps in three allocate on average, and an empty live list always allocates, so the pool
    // keeps growing while it is churned.
    if (Live.empty() || Rng() % 3 != 0) {
      void* P = Pool.Allocate();
      ASSERT_EQ(reinterpret_cast<uintptr_t>(P) % alignof(void*), 0u);
      Stamp(P, Size, Next);
      Live.emplace_back(P, Next++);
    } else {
      const size_t I = Rng() % Live.size();
      ASSERT_TRUE(HasStamp(Live[I].first, Size, Live[I].second)) << "block " << I << " was overwritten";
      Pool.Free(Live[I].first);
      // Swap-and-pop removal keeps Live compact; the order of live blocks does not matter.
      Live[I] = Live.back();
      Live.pop_back();
    }
  }
  std::set<void*> Distinct;
  for (auto& [P, Tag] : Live) {
    EXPECT_TRUE(HasStamp(P, Size, Tag));
    Distinct.insert(P);
  }
  // No two live blocks share an address, and the pool's count agrees with the test's list.
  EXPECT_EQ(Distinct.size(), Live.size());
  EXPECT_EQ(Pool.LiveCount(), Live.size());
  for (auto& [P, Tag] : Live) Pool.Free(P);
  EXPECT_EQ(Pool.LiveCount(), 0u);
}

TEST(ObjectPool, EmptySlabsAreKeptForReuseUpToTheLimitAndTheRestGoBack) {
  TObjectPool Pool(400);
  // Ten slabs past the spare limit are filled, then every block is freed; exactly MaxSpareSlabs
  // slabs must remain.
  const size_t Slabs = TObjectPool::MaxSpareSlabs + 10;
  std::vector<void*> Blocks;
  while (Pool.SlabCount() < Slabs) Blocks.push_back(Pool.Allocate());
  // Freed from the front, whole slabs empty one after the other.
  for (void* P : Blocks) Pool.Free(P);
  EXPECT_EQ(Pool.LiveCount(), 0u);
  EXPECT_EQ(Pool.SlabCount(), TObjectPool::MaxSpareSlabs);
  // The next document takes the spare slabs before any new one.
  Blocks.resize(Blocks.size() / 2);
  for (void*& P : Blocks) P = Pool.Allocate();
  EXPECT_EQ(Pool.SlabCount(), TObjectPool::MaxSpareSlabs);
  for (void* P : Blocks) Pool.Free(P);
}

TEST(ObjectPool, PooledClassTakesItsBlocksAndDerivedClassesOfOtherSizesDoNot) {
  // Only the 500 odd-indexed TBase objects are counted in TBase's pool; the larger TBigger objects
  // are expected to be allocated elsewhere.
  struct TBase : TPooled<TBase> {
    virtual ~TBase() = default;
    int A = 1;
  };
  struct TBigger : TBase {
    char More[100] = {};
  };
  TObjectPool& Pool = TBase::Pool();
  // The class pool is shared, so the count is taken relative to what it held before the test.
  const size_t Before = Pool.LiveCount();
  {
    std::vector<std::unique_ptr<TBase>> Objects;
    for (int I = 0; I < 1000; ++I) {
      if (I % 2)
        Objects.push_back(std::make_unique<TBase>());
      else
        Objects.push_back(std::make_unique<TBigger>());
    }
    EXPECT_EQ(Pool.LiveCount(), Before + 500);
  }
  EXPECT_EQ(Pool.LiveCount(), Before);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(ObjectPoolDeathTest, UseOfAFreedBlockIsReportedUnderAddressSanitizer) {
  TObjectPool Pool(64);
  void* Keep = Pool.Allocate();  // the slab stays
  auto* P = static_cast<volatile int*>(Pool.Allocate());
  *P = 1;
  Pool.Free(const_cast<int*>(P));
  // With Keep still live, touching the freed block must be reported as poisoned pool memory.
  EXPECT_DEATH((void)*P, "use-after-poison");
  Pool.Free(Keep);
}
#endif
