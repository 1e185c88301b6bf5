/*
 * Tests picture loading and caching. Bmp builds 24-bit BMP files in memory, and KindOfImage is
 * checked on the leading bytes of each format. LoadImageFromStream is run with and without a
 * transparency mask. Later tests drive ThtImageCache aging, ThtDocument lookups of data addresses
 * and of names answered through its GetBitmap callback, delivery of late pictures to waiting
 * TImageRequester objects, and widening of thin bitmaps by EnlargeImage. The fixture installs a
 * TFixedPlatform around each of its tests, so bitmaps are made on it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "images/ImageCache.h"
#include "images/Images.h"
#include "layout/Document.h"
#include "platform/fixed/FixedPlatform.h"

using namespace quillon;

namespace {

// A 24-bit bottom-up BMP of W × H pixels, Pixel(X, Y) giving each colour (TColor: red in the low
// byte).
std::vector<uint8_t> Bmp(int W, int H, const std::function<TColor(int, int)>& Pixel) {
  // Each row is padded to a multiple of four bytes: for W = 3 that is 9 bytes rounded to 12, for W
  // = 2 it is 6 bytes rounded to 8.
  const int Row = (W * 3 + 3) / 4 * 4;
  // 54 is the 14-byte file header plus the 40-byte info header, so a 3 × 2 picture takes 54 + 12 ×
  // 2 = 78 bytes.
  const uint32_t Size = uint32_t(54 + Row * H);
  std::vector<uint8_t> B(Size, 0);
  auto Put32 = [&](size_t At, uint32_t V) {
    // Writes V little-endian, low byte first.
    for (int I = 0; I < 4; ++I) B[At + size_t(I)] = uint8_t(V >> (8 * I));
  };
  B[0] = 'B';
  B[1] = 'M';
  Put32(2, Size);
  // Offset 10 holds where the pixels start, 14 the info header's size, 18 and 22 the width and a
  // positive height, 26 the plane count and 28 the bits per pixel.
  Put32(10, 54);
  Put32(14, 40);
  Put32(18, uint32_t(W));
  Put32(22, uint32_t(H));
  B[26] = 1;
  B[28] = 24;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const TColor C = Pixel(X, Y);
      // A positive height means rows are stored bottom-up, so the top row Y = 0 lands in the last
      // stored row.
      const size_t At = size_t(54 + (H - 1 - Y) * Row + X * 3);
      // Pixels are stored blue, green, red, and TColor keeps red in its low byte, so the shift by
      // 16 gives blue.
      B[At] = uint8_t(C >> 16);
      B[At + 1] = uint8_t(C >> 8);
      B[At + 2] = uint8_t(C);
    }
  return B;
}

const TColor Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255);

class ImagesTest : public ::testing::Test {
 protected:
  // The platform is installed before each test body and cleared after it, so CurrentPlatform() and
  // image loading use P, which outlives the test body.
  void SetUp() override { SetCurrentPlatform(&P); }
  void TearDown() override { SetCurrentPlatform(nullptr); }
  TFixedPlatform P;
};

}  // namespace

TEST(ImageFormats, RecognisedByTheirFirstBytes) {
  struct Case {
    std::vector<uint8_t> Bytes;
    TImageFormat Kind;
  } Cases[] = {
      {{'B', 'M', 0, 0}, itBmp},
      {{0x89, 'P', 'N', 'G', 13, 10}, itPng},
      {{'G', 'I', 'F', '8', '9', 'a'}, itGif},
      {{0xFF, 0xD8, 0xFF, 0xE0}, itJpg},
      {{'I', 'I', 42, 0}, itTiff},
      {{'M', 'M', 0, 42}, itTiff},
      {{0, 0, 1, 0, 1, 0}, itIco},
      {{0, 0, 2, 0, 1, 0}, itCur},
      {{0xD7, 0xCD, 0xC6, 0x9A}, itMeta},
      {{1, 0, 9, 0, 0, 3}, itMeta},
      {{1, 0, 9, 0, 0, 2}, itNone},
      {{'G', 'I', 'F'}, itNone},
      {{'<', 'h', 't', 'm', 'l'}, itNone},
  };
  // The first byte is printed to tell which case failed.
  for (const Case& C : Cases) EXPECT_EQ(KindOfImage(C.Bytes), C.Kind) << int(C.Bytes[0]);
  // The enhanced metafile signature sits at offset 40.
  std::vector<uint8_t> Emf(44, 0);
  Emf[0] = 1;
  Emf[40] = 0x20, Emf[41] = 0x45, Emf[42] = 0x4D, Emf[43] = 0x46;
  EXPECT_EQ(KindOfImage(Emf), itMeta);
}

TEST_F(ImagesTest, BitmapsAreReadWithTheTransparencyAskedFor) {
  // Blue everywhere but a red column on the left; the lower-left pixel is red.
  const auto Data = Bmp(3, 2, [](int X, int) { return X == 0 ? Red : Blue; });
  ThtImageTransparency Tr = itrNone;
  auto Plain = LoadImageFromStream(Data, Tr);
  ASSERT_TRUE(Plain);
  EXPECT_EQ(Plain->GetImageWidth(), 3);
  EXPECT_EQ(Plain->GetImageHeight(), 2);
  EXPECT_EQ(Plain->GetBitmap()->Pixel(0, 1), Red);
  EXPECT_EQ(Plain->GetBitmap()->Pixel(2, 0), Blue);
  EXPECT_EQ(Plain->GetMask(), nullptr);

  // With itrLLCorner the mask marks each pixel of the lower-left pixel's colour: red at (0, 0) is
  // white and blue at (1, 0) is black.
  Tr = itrLLCorner;
  auto Masked = LoadImageFromStream(Data, Tr);
  ASSERT_TRUE(Masked && Masked->GetMask());
  EXPECT_EQ(Masked->GetMask()->Pixel(0, 0), clWhite) << "the lower-left pixel's colour is transparent";
  EXPECT_EQ(Masked->GetMask()->Pixel(1, 0), clBlack);

  // Damaged or unknown data is no picture.
  std::vector<uint8_t> Cut(Data.begin(), Data.begin() + 60);
  Tr = itrNone;
  // The whole file is 78 bytes, so keeping 60 leaves only 6 of its 24 pixel bytes.
  EXPECT_FALSE(LoadImageFromStream(Cut, Tr));
  const std::vector<uint8_t> Png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  EXPECT_FALSE(LoadImageFromStream(Png, Tr)) << "the deterministic platform reads no PNG";
}

TEST_F(ImagesTest, CacheAgesUnusedPicturesOut) {
  ThtImageCache Cache;
  // With a count of 2, a picture with no users survives two BumpAndCheck calls and goes on the
  // third, as the loops below check.
  Cache.SetCacheCount(2);
  ThtImageTransparency Tr = itrNone;
  const auto Data = Bmp(2, 2, [](int, int) { return Red; });
  Cache.AddObject(u"Old.bmp", LoadImageFromStream(Data, Tr));
  Cache.AddObject(u"shown.bmp", LoadImageFromStream(Data, Tr));
  Cache.DecUsage(u"old.BMP");  // names compare without regard to case
  for (int Load = 1; Load <= 2; ++Load) {
    Cache.BumpAndCheck();
    EXPECT_GE(Cache.Find(u"old.bmp"), 0) << Load;
  }
  Cache.BumpAndCheck();
  EXPECT_LT(Cache.Find(u"old.bmp"), 0) << "unused for three loads";
  for (int Load = 0; Load < 10; ++Load) Cache.BumpAndCheck();
  EXPECT_GE(Cache.Find(u"shown.bmp"), 0) << "a picture in use stays";
  // A hit makes the picture young again.
  ThtImage* I = Cache.GetImage(Cache.Find(u"shown.bmp"));
  EXPECT_EQ(I->AccessCount, 0);
  EXPECT_EQ(I->UsageCount, 2);
}

TEST_F(ImagesTest, DocumentFindsPicturesInDataUrlsAndThroughTheApplication) {
  ThtDocument Doc;
  ThtImageCache Cache;
  Doc.ImageCache = &Cache;
  const auto Data = Bmp(2, 1, [](int X, int) { return X ? Blue : Red; });
  static const char* const Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::u16string B64;
  // Base64 by hand: each three bytes become four characters, with a missing trailing byte read as
  // zero and its character written as '='. The 62-byte file ends in a group of two bytes, so one
  // '=' closes the text.
  for (size_t I = 0; I < Data.size(); I += 3) {
    uint32_t V = uint32_t(Data[I]) << 16 | uint32_t(I + 1 < Data.size() ? Data[I + 1] : 0) << 8 |
                 uint32_t(I + 2 < Data.size() ? Data[I + 2] : 0);
    for (int K = 0; K < 4; ++K)
      B64 += (K <= 1 || I + size_t(K) - 1 < Data.size()) ? char16_t(Alphabet[(V >> (18 - 6 * K)) & 63]) : u'=';
    // I = 24 is the ninth group, so the encoded break falls after 36 characters, inside the data.
    if (I == 24) B64 += u"%0A";  // a line break written into the address
  }
  ThtImageTransparency Tr = itrNone;
  bool FromCache, Delay;
  // The spaces around the address check that it is trimmed before use.
  ThtImage* I = Doc.GetTheImage(u" data:image/bmp;base64," + B64 + u" ", Tr, FromCache, Delay);
  ASSERT_TRUE(I);
  EXPECT_EQ(I->GetBitmap()->Pixel(1, 0), Blue);
  EXPECT_FALSE(FromCache);
  // The same data address without the spaces is found in the cache.
  EXPECT_TRUE(Doc.GetTheImage(u"data:image/bmp;base64," + B64, Tr, FromCache, Delay));
  EXPECT_TRUE(FromCache);
  EXPECT_FALSE(Doc.GetTheImage(u"data:image/bmp," + B64, Tr, FromCache, Delay)) << "not Base64";

  // The application answers for the other names: later, not at all, or with a bitmap of its own
  // whose given colour is transparent.
  auto Own = CurrentPlatform().CreateBitmap(2, 2, pf24bit);
  Own->SetPixel(0, 0, Red);
  // The callback's answer decides the outcome. raWait gives no picture but sets Delay, and raError
  // gives none without Delay. raGiven hands over Own with red as its transparent colour, which
  // switches Tr to itrIntrinsic.
  Doc.GetBitmap = [&](const ThtString& Src, const TBitmap*& B, TColor& C) {
    if (Src == u"later.png") return raWait;
    if (Src == u"none.png") return raError;
    B = Own.get();
    C = Red;
    return raGiven;
  };
  EXPECT_FALSE(Doc.GetTheImage(u"later.png", Tr, FromCache, Delay));
  EXPECT_TRUE(Delay);
  EXPECT_FALSE(Doc.GetTheImage(u"none.png", Tr, FromCache, Delay));
  EXPECT_FALSE(Delay);
  Tr = itrNone;
  ThtImage* Given = Doc.GetTheImage(u"own.png", Tr, FromCache, Delay);
  ASSERT_TRUE(Given && Given->GetMask());
  EXPECT_EQ(Tr, itrIntrinsic);
  EXPECT_EQ(Given->GetMask()->Pixel(0, 0), clWhite);
  EXPECT_EQ(Given->GetMask()->Pixel(1, 1), clBlack);
}

TEST_F(ImagesTest, PicturesSuppliedLaterReachWhatWaitsForThem) {
  struct Waiting : TImageRequester {
    ThtImage* Got = nullptr;
    bool Error = false;
    int Calls = 0;
    bool InsertImage(ThtImage* Image, bool E) override {
      Got = Image;
      Error = E;
      ++Calls;
      return true;
    }
  } A, B, Other;
  ThtDocument Doc;
  ThtImageCache Cache;
  Doc.ImageCache = &Cache;
  Doc.AddMissing(u"pic.bmp", &A);
  // The padded name is still matched to pic.bmp, since B is served too.
  Doc.AddMissing(u" pic.bmp ", &B);
  Doc.AddMissing(u"other.bmp", &Other);
  bool Reformat = false;
  Doc.InsertImage(u"pic.bmp", Bmp(2, 2, [](int, int) { return Red; }), Reformat);
  EXPECT_TRUE(Reformat);
  ASSERT_TRUE(A.Got && B.Got);
  EXPECT_EQ(A.Got, B.Got);
  EXPECT_EQ(A.Got->UsageCount, 2) << "each waiting object holds one use";
  EXPECT_EQ(Other.Calls, 0);
  // Three bytes are no picture, so the requester is told of an error rather than left waiting.
  Doc.InsertImage(u"other.bmp", std::vector<uint8_t>{1, 2, 3}, Reformat);
  EXPECT_EQ(Other.Calls, 1);
  EXPECT_TRUE(Other.Error);
  EXPECT_TRUE(Doc.MissingImages.empty());
}

TEST_F(ImagesTest, ThinPicturesAreWidenedBeforeTiling) {
  // A 1 × 4 strip, red on top: tiled into 50 × 10 it covers every column, with no mask needed.
  auto B = CurrentPlatform().CreateBitmap(1, 4, pf24bit);
  for (int Y = 0; Y < 4; ++Y) B->SetPixel(0, Y, Y == 0 ? Red : Blue);
  ThtBitmapImage Strip(std::move(B), nullptr, itrNone);
  // Only the width grows: the height stays the strip's 4, and asking for 500 columns gives a width
  // of 100.
  auto Wide = Strip.EnlargeImage(51, 11);
  ASSERT_TRUE(Wide);
  EXPECT_EQ(Wide->GetImageWidth(), 51);
  EXPECT_EQ(Wide->GetImageHeight(), 4);
  EXPECT_EQ(Strip.EnlargeImage(500, 11)->GetImageWidth(), 100);
}
