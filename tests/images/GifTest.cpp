// GIF pictures: the reader and its LZW decoder, the strip of composed frames with its mask, and
// animation on a clock the test turns.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "images/Gif.h"
#include "images/GifImage.h"
#include "platform/Platform.h"
#include "platform/fixed/FixedPlatform.h"

namespace quillon {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Green = RGB(0, 255, 0);
constexpr TColor Blue = RGB(0, 0, 255);
constexpr TColor Yellow = RGB(255, 255, 0);
const std::vector<TColor> Palette4 = {Red, Green, Blue, Yellow};

std::vector<TColor> Grey256() {
  std::vector<TColor> P;
  for (int I = 0; I < 256; ++I) P.push_back(RGB(I, I, I));
  return P;
}

// GIF's LZW as an encoder writes it: a clear code first, codes least significant bit first, the
// width growing when the decoder's table (one entry behind ours) reaches the next power of two,
// a full table kept until the end. WithEnd false leaves out the end code, as some encoders do.
Bytes Lzw(const Bytes& Pixels, int MinSize, bool WithEnd = true) {
  const int Clear = 1 << MinSize, End = Clear + 1;
  Bytes Out;
  uint32_t Acc = 0;
  int NBits = 0, Size = MinSize + 1;
  auto Put = [&](int Code) {
    Acc |= uint32_t(Code) << NBits;
    for (NBits += Size; NBits >= 8; NBits -= 8, Acc >>= 8) Out.push_back(uint8_t(Acc));
  };
  int DecoderSlot = Clear + 2;
  bool First = true;
  auto Emit = [&](int Code) {
    Put(Code);
    if (First) {
      First = false;
    } else if (DecoderSlot < 4096 && ++DecoderSlot == (1 << Size) && Size < 12) {
      ++Size;
    }
  };
  std::map<std::pair<int, int>, int> Dict;
  int Next = Clear + 2;
  Put(Clear);
  if (!Pixels.empty()) {
    int Prefix = Pixels[0];
    for (size_t I = 1; I < Pixels.size(); ++I) {
      auto It = Dict.find({Prefix, Pixels[I]});
      if (It != Dict.end()) {
        Prefix = It->second;
        continue;
      }
      Emit(Prefix);
      if (Next < 4096) Dict[{Prefix, Pixels[I]}] = Next++;
      Prefix = Pixels[I];
    }
    Emit(Prefix);
  }
  if (WithEnd) Put(End);
  if (NBits) Out.push_back(uint8_t(Acc));
  return Out;
}

// Writes GIF streams block by block.
class GifWriter {
 public:
  explicit GifWriter(int W, int H, const std::vector<TColor>& Global = Palette4, const char* Sig = "GIF89a") {
    B.insert(B.end(), Sig, Sig + 6);
    Word(W);
    Word(H);
    if (Global.empty()) {
      B.insert(B.end(), {0, 0, 0});
    } else {
      B.insert(B.end(), {uint8_t(0x80 | SizeBits(Global.size())), 0, 0});
      Colors(Global);
    }
  }
  GifWriter& Loop(int N) {
    B.insert(B.end(), {0x21, 0xFF, 11});
    for (char C : std::string("NETSCAPE2.0")) B.push_back(uint8_t(C));
    B.insert(B.end(), {3, 1, uint8_t(N), uint8_t(N >> 8), 0});
    return *this;
  }
  // A graphic control extension; Transparent -1 for none.
  GifWriter& Control(int Delay, int Disposal = 0, int Transparent = -1) {
    B.insert(B.end(), {0x21, 0xF9, 4, uint8_t(Disposal << 2 | (Transparent >= 0 ? 1 : 0))});
    Word(Delay);
    B.insert(B.end(), {uint8_t(std::max(Transparent, 0)), 0});
    return *this;
  }
  // An image of pixels in display order; interlaced ones are written in pass order.
  GifWriter& Image(int L, int T, int W, int H, const Bytes& Pixels, bool Interlaced = false, int MinSize = 2) {
    Bytes Written = Pixels;
    if (Interlaced) {
      Written.clear();
      for (auto [Start, Step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int Y = Start; Y < H; Y += Step)
          Written.insert(Written.end(), Pixels.begin() + Y * W, Pixels.begin() + (Y + 1) * W);
    }
    return ImageData(L, T, W, H, Lzw(Written, MinSize), MinSize, Interlaced);
  }
  // An image of given LZW data.
  GifWriter& ImageData(int L, int T, int W, int H, const Bytes& Data, int MinSize = 2, bool Interlaced = false,
                       const std::vector<TColor>& Local = {}) {
    B.push_back(0x2C);
    Word(L);
    Word(T);
    Word(W);
    Word(H);
    B.push_back(uint8_t((Interlaced ? 0x40 : 0) | (Local.empty() ? 0 : 0x80 | SizeBits(Local.size()))));
    Colors(Local);
    B.push_back(uint8_t(MinSize));
    for (size_t I = 0; I < Data.size(); I += 255) {
      size_t N = std::min<size_t>(255, Data.size() - I);
      B.push_back(uint8_t(N));
      B.insert(B.end(), Data.begin() + I, Data.begin() + I + N);
    }
    B.push_back(0);
    return *this;
  }
  GifWriter& Raw(const Bytes& R) {
    B.insert(B.end(), R.begin(), R.end());
    return *this;
  }
  Bytes Done(bool Trailer = true) {
    if (Trailer) B.push_back(0x3B);
    return B;
  }

 private:
  static int SizeBits(size_t N) {
    int Bits = 0;
    while ((size_t(2) << Bits) < N) ++Bits;
    return Bits;
  }
  void Word(int V) { B.insert(B.end(), {uint8_t(V), uint8_t(V >> 8)}); }
  void Colors(const std::vector<TColor>& P) {
    for (TColor C : P) B.insert(B.end(), {uint8_t(GetRValue(C)), uint8_t(GetGValue(C)), uint8_t(GetBValue(C))});
  }
  Bytes B;
};

Bytes Fill(int N, uint8_t V) { return Bytes(size_t(N), V); }

class GifTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentPlatform(&P); }
  void TearDown() override { SetCurrentPlatform(nullptr); }

  // The error number of loading Data, or -1 when it loads.
  static int LoadError(const Bytes& Data, std::string* Message = nullptr) {
    try {
      TGIFImage G;
      G.LoadFromStream(Data);
      return -1;
    } catch (const EGifError& E) {
      if (Message) *Message = E.what();
      return E.ErrorIndex;
    }
  }
  // One letter per colour of a strip row: R G B Y, k black, . white (transparent in a mask).
  static std::string Row(const TBitmap& B, int Y, int X0 = 0, int N = -1) {
    static const std::map<TColor, char> Letters = {{Red, 'R'},    {Green, 'G'},   {Blue, 'B'},
                                                   {Yellow, 'Y'}, {clBlack, 'k'}, {clWhite, '.'}};
    std::string S;
    for (int X = X0; X < (N < 0 ? B.Width() : X0 + N); ++X) {
      auto It = Letters.find(B.Pixel(X, Y));
      S += It == Letters.end() ? '?' : It->second;
    }
    return S;
  }

  TFixedPlatform P;
};

// ---------------------------------------------------------------- LZW and pixel placement

TEST_F(GifTest, DecodesAStreamOfAnotherEncoder) {
  // A 10 × 10 picture in three colours whose codes grow from 3 to 5 bits.
  Bytes G = GifWriter(10, 10, {clWhite, Red, Blue, clBlack})
                .ImageData(0, 0, 10, 10, {0x8C, 0x2D, 0x99, 0x87, 0x2A, 0x1C, 0xDC, 0x33, 0xA0, 0x02, 0x75,
                                          0xEC, 0x95, 0xFA, 0xA8, 0xDE, 0x60, 0x8C, 0x04, 0x91, 0x4C, 0x01})
                .Done();
  TGif Gif;
  Gif.LoadFromStream(G);
  const char* Expected[] = {"1111122222", "1111122222", "1111122222", "1110000222", "1110000222",
                            "2220000111", "2220000111", "2222211111", "2222211111", "2222211111"};
  const auto& Pixels = Gif.GetImageDescriptor(0).rPixelList;
  for (int Y = 0; Y < 10; ++Y) {
    std::string Line;
    for (int X = 0; X < 10; ++X) Line += char('0' + Pixels[Y * 10 + X]);
    EXPECT_EQ(Line, Expected[Y]) << "row " << Y;
  }
}

TEST_F(GifTest, DecodesEveryCodeWidthAndAFullTable) {
  std::mt19937 Rng(7);
  auto Random = [&](int N, int Colors) {
    Bytes B(size_t(N), 0);
    for (auto& V : B) V = uint8_t(Rng() % Colors);
    return B;
  };
  Bytes Stripes;
  for (int I = 0; I < 64 * 64; ++I) Stripes.push_back(uint8_t((I / 5) % 3));
  struct Case {
    const char* Name;
    int W, H, MinSize;
    Bytes Pixels;
    bool WithEnd;
  };
  // Random bytes fill the table long before the end (entries to 4095, then 12-bit codes with no
  // new entries); one colour gives the code that is being defined, over and over.
  const Case Cases[] = {{"random 256 colours", 120, 100, 8, Random(12000, 256), true},
                        {"random 2 colours", 97, 61, 2, Random(97 * 61, 2), true},
                        {"one colour", 50, 50, 2, Fill(2500, 3), true},
                        {"stripes", 64, 64, 2, Stripes, true},
                        {"one pixel", 1, 1, 2, {2}, true},
                        // The last byte is fetched for the middle code and already holds the
                        // last pixel's code.
                        {"last byte holds two codes", 3, 1, 2, {0, 3, 2}, true},
                        {"no end code", 97, 61, 2, Random(97 * 61, 4), false},
                        {"no end code, one pixel", 1, 1, 2, {3}, false},
                        {"no end code, 8 bits", 7, 5, 8, Random(35, 256), false}};
  for (const auto& C : Cases) {
    Bytes G =
        GifWriter(C.W, C.H, Grey256()).ImageData(0, 0, C.W, C.H, Lzw(C.Pixels, C.MinSize, C.WithEnd), C.MinSize).Done();
    TGif Gif;
    Gif.LoadFromStream(G);
    EXPECT_EQ(Gif.GetImageDescriptor(0).rPixelList, C.Pixels) << C.Name;
  }
}

TEST_F(GifTest, InterlacedRowsLandInPlace) {
  // Images of fewer than 5 rows have empty passes, which take no data.
  for (int H : {1, 2, 3, 4, 5, 8, 9, 10, 17}) {
    Bytes Pixels;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < 3; ++X) Pixels.push_back(uint8_t(Y * 10 + X));
    TGif Gif;
    Gif.LoadFromStream(GifWriter(3, H, Grey256()).Image(0, 0, 3, H, Pixels, true, 8).Done());
    EXPECT_EQ(Gif.GetImageDescriptor(0).rPixelList, Pixels) << "height " << H;
  }
}

TEST_F(GifTest, BrokenLzwDataKeepsThePixelsDecodedAndEndsTheGif) {
  // Clear, pixel 1, then code 7 where 6 is the next to be defined (3-bit codes, low bits first).
  Bytes Bad = {0xCC, 0x01};
  struct Case {
    const char* Name;
    Bytes Data;
    int MinSize;
    Bytes First4;
  };
  const Case Cases[] = {{"code beyond the table", Bad, 2, {1, 0, 0, 0}},
                        {"clear code then end code", {0x2C}, 2, {0, 0, 0, 0}},  // 100 101
                        {"code size 12", {0xFF, 0xFF}, 12, {0, 0, 0, 0}}};
  for (const auto& C : Cases) {
    Bytes G = GifWriter(2, 2).ImageData(0, 0, 2, 2, C.Data, C.MinSize).Image(0, 0, 2, 2, Fill(4, 3)).Done();
    TGif Gif;
    Gif.LoadFromStream(G);
    ASSERT_EQ(Gif.GetImageCount(), 1) << C.Name;
    EXPECT_EQ(Gif.GetImageDescriptor(0).rPixelList, C.First4) << C.Name;
  }
}

// ---------------------------------------------------------------- Stream structure and errors

TEST_F(GifTest, StreamStructure) {
  auto Frame = [] { return Fill(4, 1); };
  struct Case {
    const char* Name;
    Bytes Data;
    int Error;   // -1: loads
    int Frames;  // when it loads
  };
  const Case Cases[] = {
      {"GIF87a", GifWriter(2, 2, Palette4, "GIF87a").Image(0, 0, 2, 2, Frame()).Done(), -1, 1},
      {"lower case", GifWriter(2, 2, Palette4, "gif89a").Image(0, 0, 2, 2, Frame()).Done(), -1, 1},
      {"GIF88a", GifWriter(2, 2, Palette4, "GIF88a").Image(0, 0, 2, 2, Frame()).Done(), 1, 0},
      {"shorter than a signature", {'G', 'I', 'F', '8'}, 1, 0},
      {"no trailer", GifWriter(2, 2).Image(0, 0, 2, 2, Frame()).Done(false), -1, 1},
      {"no image", GifWriter(2, 2).Control(5).Done(), 18, 0},
      {"no colour table", GifWriter(2, 2, {}).Image(0, 0, 2, 2, Frame()).Done(), 2, 0},
      {"local colour table", GifWriter(2, 2, {}).ImageData(0, 0, 2, 2, Lzw(Frame(), 2), 2, false, Palette4).Done(), -1,
       1},
      {"unknown block", GifWriter(2, 2).Raw({0x2A}).Image(0, 0, 2, 2, Frame()).Done(), 4, 0},
      {"graphic control of size 5", GifWriter(2, 2).Raw({0x21, 0xF9, 5, 0, 0, 0, 0, 0, 0}).Done(), 5, 0},
      {"graphic control not terminated", GifWriter(2, 2).Raw({0x21, 0xF9, 4, 0, 0, 0, 0, 7}).Done(), 7, 0},
      {"zero width", GifWriter(2, 2).Image(0, 0, 0, 2, {}).Done(), 26, 0},
      {"sub-block cut short", GifWriter(2, 2).Raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 9, 1, 2}).Done(false), 24, 0},
      {"comment, plain text and application extensions",
       GifWriter(2, 2)
           .Raw({0x21, 0xFE, 3, 'a', 'b', 'c', 0})
           .Raw({0x21, 0x01, 12, 0, 0, 0, 0, 2, 0, 2, 0, 1, 1, 0, 1, 2, 'h', 'i', 0})
           .Raw({0x21, 0xFF, 3, 1, 2, 3, 1, 9, 0})
           .Image(0, 0, 2, 2, Frame())
           .Done(),
       -1, 1},
      {"corruption after the first image",
       GifWriter(2, 2).Image(0, 0, 2, 2, Frame()).Raw({0x2A}).Image(0, 0, 2, 2, Frame()).Done(), -1, 1},
      {"unknown extension after the first image",
       GifWriter(2, 2).Image(0, 0, 2, 2, Frame()).Raw({0x21, 0xAB, 0}).Image(0, 0, 2, 2, Frame()).Done(), -1, 1},
      {"image cut short after the first", GifWriter(2, 2).Image(0, 0, 2, 2, Frame()).Raw({0x2C, 0, 0}).Done(false), -1,
       1},
  };
  for (const auto& C : Cases) {
    int Error = -2, Frames = 0;
    try {
      TGIFImage G;
      G.LoadFromStream(C.Data);
      Error = -1;
      Frames = G.NumFrames();
    } catch (const EGifError& E) {
      Error = E.ErrorIndex;
      EXPECT_EQ(std::string(E.what()), std::string("TGif: ") + GifErrorText(E.ErrorIndex)) << C.Name;
    }
    EXPECT_EQ(Error, C.Error) << C.Name;
    EXPECT_EQ(Frames, C.Frames) << C.Name;
  }
}

TEST_F(GifTest, UnknownExtensionBeforeAnyImageNamesItsLabel) {
  std::string Message;
  EXPECT_EQ(LoadError(GifWriter(2, 2).Raw({0x21, 0xAB, 0}).Image(0, 0, 2, 2, Fill(4, 1)).Done(), &Message), 6);
  EXPECT_EQ(Message, "TGif: unknown extension: 00AB");
}

TEST_F(GifTest, PerImageAnswersComeFromTheFirstGraphicControl) {
  Bytes G = GifWriter(4, 4)
                .Image(0, 0, 2, 2, Fill(4, 1))
                .Control(7, 2, 3)
                .Control(9, 1)  // a second one is ignored
                .Image(1, 2, 3, 1, Fill(3, 1))
                .Loop(5)
                .Control(0, 7)
                .Image(0, 0, 1, 1, Fill(1, 1))
                .Done();
  TGif Gif;
  Gif.LoadFromStream(G);
  ASSERT_EQ(Gif.GetImageCount(), 3);
  EXPECT_EQ(Gif.GetLoopCount(), 5);
  EXPECT_EQ(Gif.GetImageDelay(0), 1);
  EXPECT_EQ(Gif.GetImageDisposal(0), 0);
  EXPECT_EQ(Gif.GetTransparentIndex(0), -1);
  EXPECT_EQ(Gif.GetImageDelay(1), 7);
  EXPECT_EQ(Gif.GetImageDisposal(1), 2);
  EXPECT_EQ(Gif.GetTransparentIndex(1), 3);
  EXPECT_EQ((std::vector{Gif.GetImageLeft(1), Gif.GetImageTop(1), Gif.GetImageWidth(1), Gif.GetImageHeight(1)}),
            (std::vector{1, 2, 3, 1}));
  EXPECT_EQ(Gif.GetImageDelay(2), 1);
  EXPECT_EQ(Gif.GetImageDisposal(2), 3);  // disposal 7 keeps its low two bits
  EXPECT_TRUE(Gif.GetTransparent());
  EXPECT_EQ(Gif.GetImageDepth(0), 2);
  EXPECT_EQ(Gif.GetSignature(), u"GIF89A");
  try {
    Gif.GetImageDescriptor(3);
    ADD_FAILURE() << "index 3 accepted";
  } catch (const EGifError& E) {
    EXPECT_EQ(E.ErrorIndex, 15);
  }
}

// ---------------------------------------------------------------- The strip

TEST_F(GifTest, TransparentPixelOfTheFirstFrameIsBlackAndMasked) {
  TGIFImage G;
  G.LoadFromStream(GifWriter(3, 1).Control(0, 0, 3).Image(0, 0, 3, 1, {0, 3, 2}).Done());
  ASSERT_TRUE(G.Strip().Mask());
  EXPECT_EQ(Row(G.Strip().Bitmap(), 0), "RkB");
  EXPECT_EQ(Row(*G.Strip().Mask(), 0), "k.k");
  EXPECT_TRUE(G.Transparent());
  EXPECT_FALSE(G.IsAnimated());
  // As a plain bitmap the picture is the first frame, mask included.
  EXPECT_EQ(G.Width(), 3);
  ASSERT_TRUE(G.Mask());
  EXPECT_EQ(Row(*G.Mask(), 0), "k.k");
}

TEST_F(GifTest, IndexesBeyondTheColourTableAreBlack) {
  TGIFImage G;
  G.LoadFromStream(GifWriter(3, 1, {Red, Green}).Image(0, 0, 3, 1, {1, 3, 0}).Done());
  EXPECT_EQ(Row(G.Strip().Bitmap(), 0), "GkR");
}

TEST_F(GifTest, FramesComposeOverTheOnesBeforeAndDisposeTheirArea) {
  // A 3 × 1 screen: frame 1 covers it in red; frame 2 puts green at the left (its other pixel
  // transparent where it has a transparent colour); frame 3 puts blue at the right.
  struct Case {
    const char* Name;
    int Disposal1, Disposal2;
    bool Transparency;
    const char* Pixels;
    const char* Mask;  // "" without a mask
  };
  const Case Cases[] = {
      {"do nothing", 1, 1, true,
       "RRR"
       "GRR"
       "GRB",
       "kkk"
       "kkk"
       "kkk"},
      {"to background", 2, 1, true,
       "RRR"
       "GRR"
       "GRB",
       "kkk"
       "k.."
       "k.k"},
      {"to previous", 3, 2, true,
       "RRR"
       "GRR"
       "GRB",
       "kkk"
       "k.."
       "..k"},
      {"to background, no transparency", 2, 2, false,
       "RRR"
       "GYR"
       "GYB",
       ""},
  };
  for (const auto& C : Cases) {
    const int T = C.Transparency ? 3 : -1;
    Bytes G = GifWriter(3, 1)
                  .Control(10, C.Disposal1)
                  .Image(0, 0, 3, 1, Fill(3, 0))
                  .Control(10, C.Disposal2, T)
                  .Image(0, 0, 2, 1, {1, 3})
                  .Control(10, 0, T)
                  .Image(2, 0, 1, 1, {2})
                  .Done();
    TGIFImage Image;
    Image.LoadFromStream(G);
    EXPECT_EQ(Row(Image.Strip().Bitmap(), 0), C.Pixels) << C.Name;
    auto* M = Image.Strip().Mask();
    EXPECT_EQ(M ? Row(*M, 0) : "", C.Mask) << C.Name;
  }
}

TEST_F(GifTest, FramesAreCutToTheScreen) {
  // The first frame is taller than the 3 × 2 screen; the second sticks out on the right; the third
  // lies below the screen.
  Bytes Tall = {0, 1, 2, 1, 2, 0, 3, 3, 3};
  Bytes G =
      GifWriter(3, 2).Image(0, 0, 3, 3, Tall).Image(1, 1, 3, 2, {3, 2, 1, 0, 0, 0}).Image(0, 2, 3, 1, {3, 3, 3}).Done();
  TGif Gif;
  Gif.LoadFromStream(G);
  EXPECT_EQ(Gif.GetImageHeight(0), 2);
  EXPECT_EQ(Gif.GetImageDescriptor(0).rPixelList, Bytes(Tall.begin(), Tall.begin() + 6));
  EXPECT_EQ(Gif.GetImageWidth(1), 3);
  TGIFImage Image;
  Image.LoadFromStream(G);
  EXPECT_EQ(Image.Strip().Width(), 9);
  EXPECT_EQ(Row(Image.Strip().Bitmap(), 0),
            "RGB"
            "RGB"
            "RGB");
  EXPECT_EQ(Row(Image.Strip().Bitmap(), 1),
            "GBR"
            "GYB"
            "GYB");
  EXPECT_EQ(Image.Frames()[1].frWidth, 3);
}

// ---------------------------------------------------------------- Hostile streams

TEST_F(GifTest, HugeImagesAreRefusedWithoutTheirMemory) {
  // 65535 × 65535 pixels would be a pixel store of 4 GB.
  Bytes Huge = GifWriter(65535, 65535).ImageData(0, 0, 65535, 65535, {0x04}).Done();
  std::string Message;
  EXPECT_EQ(LoadError(Huge, &Message), 25);
  EXPECT_EQ(Message, "TGif: Animated GIF too large");
  // A frame far larger than its screen keeps only the screen's part.
  TGif Gif;
  Gif.LoadFromStream(GifWriter(100, 100).Image(0, 0, 2, 2, Fill(4, 1)).ImageData(0, 0, 65535, 65535, {0x04}).Done());
  ASSERT_EQ(Gif.GetImageCount(), 2);
  EXPECT_EQ(Gif.GetImageDescriptor(1).rPixelList.size(), 100u * 100u);
  // Frames far wider than a 1-pixel-wide screen are cheap to show, and now to store as well.
  GifWriter Wide(1, 60000);
  for (int I = 0; I < 4; ++I) Wide.ImageData(0, 0, 65535, 700, {0x04});
  Gif.LoadFromStream(Wide.Done());
  EXPECT_EQ(Gif.GetImageCount(), 4);
  EXPECT_EQ(Gif.GetImageDescriptor(3).rPixelList.size(), 700u);
  // A screen too large for the strip of its frames.
  EXPECT_EQ(LoadError(GifWriter(8000, 8000).Image(0, 0, 1, 1, {1}).Image(0, 0, 1, 1, {2}).Done()), 25);
  // With a mask the limit is half: 6000 × 6000 × 3 bytes is above it.
  EXPECT_EQ(LoadError(GifWriter(6000, 6000).Control(0, 0, 1).Image(0, 0, 1, 1, {1}).Done()), 25);
}

TEST_F(GifTest, TruncatedAndGarbageStreamsFailCleanly) {
  Bytes Full = GifWriter(4, 3)
                   .Loop(0)
                   .Control(5, 2, 0)
                   .Image(0, 0, 4, 3, {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1})
                   .Raw({0x21, 0xFE, 2, 'h', 'i', 0})
                   .Control(5, 1)
                   .Image(1, 1, 2, 2, {2, 2, 2, 2}, true)
                   .Done();
  for (size_t N = 0; N <= Full.size(); ++N) {
    Bytes Cut(Full.begin(), Full.begin() + N);
    try {
      TGIFImage G;
      G.LoadFromStream(Cut);
      EXPECT_LE(G.NumFrames(), 2);
    } catch (const EGifError&) {
    }
  }
  // Random LZW data of every code size: whatever it decodes to, the image is kept.
  std::mt19937 Rng(11);
  for (int I = 0; I < 300; ++I) {
    Bytes Data(Rng() % 300);
    for (auto& B : Data) B = uint8_t(Rng());
    int MinSize = int(Rng() % 12);
    TGif Gif;
    Gif.LoadFromStream(GifWriter(17, 13, Grey256()).ImageData(0, 0, 17, 13, Data, MinSize, I % 2).Done());
    EXPECT_EQ(Gif.GetImageCount(), 1);
  }
}

TEST_F(GifTest, ThousandsOfFrames) {
  GifWriter W(1, 1);
  for (int I = 0; I < 3000; ++I) W.Image(0, 0, 1, 1, {uint8_t(I % 4)});
  TGIFImage G;
  G.LoadFromStream(W.Done());
  EXPECT_EQ(G.NumFrames(), 3000);
  EXPECT_EQ(Row(G.Strip().Bitmap(), 0, 2996, 4), "RGBY");
}

// ---------------------------------------------------------------- Animation and drawing

Bytes ThreeFrames(int Loop, int Delay = 10) {
  GifWriter W(1, 1);
  if (Loop >= 0) W.Loop(Loop);
  for (int I = 0; I < 3; ++I) W.Control(Delay).Image(0, 0, 1, 1, {uint8_t(I)});
  return W.Done();
}

TEST_F(GifTest, LoopCountsSetHowOftenTheAnimationPlays) {
  struct Case {
    int Loop;  // -1: no loop extension
    int Iterations;
    int Changes;  // frame changes until it stops; -1: it never stops
  };
  const Case Cases[] = {{-1, 1, 2}, {0, 0, -1}, {2, 3, 8}, {1, 2, 5}};
  for (const auto& C : Cases) {
    TGIFImage G;
    G.LoadFromStream(ThreeFrames(C.Loop));
    EXPECT_EQ(G.NumIterations(), C.Iterations) << C.Loop;
    G.SetAnimate(true, 1000);
    int Changes = 0;
    for (uint32_t T = 1000; T < 1000 + 100 * 100 && G.Animate(); T += 100) Changes += G.CheckTime(T);
    if (C.Changes < 0) {
      EXPECT_TRUE(G.Animate()) << C.Loop;
      EXPECT_EQ(Changes, 99) << C.Loop;
    } else {
      EXPECT_FALSE(G.Animate()) << C.Loop;
      EXPECT_EQ(Changes, C.Changes) << C.Loop;
      EXPECT_EQ(G.CurrentFrame(), 3) << C.Loop;
    }
  }
}

TEST_F(GifTest, ShortDelaysPlayAt30Milliseconds) {
  // Hundredths of a second, -1 for no graphic control extension.
  const std::pair<int, int> Cases[] = {{-1, 30}, {0, 30}, {1, 30}, {2, 30}, {3, 30}, {5, 50}, {100, 1000}};
  for (auto [Hundredths, Ms] : Cases) {
    GifWriter W(1, 1);
    W.Loop(0);
    for (int I = 0; I < 2; ++I) {
      if (Hundredths >= 0) W.Control(Hundredths);
      W.Image(0, 0, 1, 1, {uint8_t(I)});
    }
    TGIFImage G;
    G.LoadFromStream(W.Done());
    EXPECT_EQ(G.Frames()[0].frDelay, Ms) << Hundredths;
    // The clock starts when animation does, and may wrap around meanwhile.
    const uint32_t Start = 0xFFFFFFF0u;
    G.SetAnimate(true, Start);
    EXPECT_FALSE(G.CheckTime(Start + Ms - 1)) << Hundredths;
    EXPECT_TRUE(G.CheckTime(Start + Ms)) << Hundredths;
    EXPECT_EQ(G.CurrentFrame(), 2);
    // The next frame's time starts at that check.
    EXPECT_FALSE(G.CheckTime(Start + 2 * Ms - 1)) << Hundredths;
    EXPECT_TRUE(G.CheckTime(Start + 2 * Ms)) << Hundredths;
  }
}

TEST_F(GifTest, SetCurrentFrameWrapsAround) {
  TGIFImage G;
  G.LoadFromStream(ThreeFrames(0));
  const std::pair<int, int> Cases[] = {{2, 2}, {3, 3}, {4, 1}, {99, 1}, {0, 3}, {-5, 3}, {1, 1}};
  for (auto [Value, Frame] : Cases) {
    G.SetCurrentFrame(Value);
    EXPECT_EQ(G.CurrentFrame(), Frame) << Value;
  }
}

TEST_F(GifTest, DrawsTheCurrentFrameStretchedThroughItsMask) {
  // Two 2 × 1 frames; the first has a transparent pixel on the right.
  Bytes G = GifWriter(2, 1).Control(0, 0, 3).Image(0, 0, 2, 1, {0, 3}).Image(0, 0, 2, 1, {2, 1}).Done();
  TGIFImage Image;
  Image.LoadFromStream(G);
  TFixedBitmap Target(P, 4, 2, pf24bit);
  Image.Draw(Target.Canvas(), Rect(0, 0, 4, 2));
  EXPECT_EQ(Row(Target, 0), "RR..");
  EXPECT_EQ(Row(Target, 1), "RR..");
  EXPECT_EQ(Image.StretchedRect(), Rect(0, 0, 4, 2));
  Image.SetCurrentFrame(2);
  Image.Draw(Target.Canvas(), Rect(0, 0, 2, 1));
  EXPECT_EQ(Row(Target, 0), "BG..");
  EXPECT_EQ(Image.StretchedRect(), Rect(0, 0, 2, 1));
  Image.SetVisible(false);
  Image.SetCurrentFrame(1);
  Image.Draw(Target.Canvas(), Rect(0, 0, 4, 2));
  EXPECT_EQ(Row(Target, 0), "BG..");
}

TEST_F(GifTest, ACopyAnimatesOnItsOwn) {
  TGIFImage Original;
  Original.LoadFromStream(ThreeFrames(0));
  Original.SetCurrentFrame(3);
  Original.SetVisible(false);
  auto Copy = TGIFImage::CreateCopy(Original);
  EXPECT_TRUE(Copy->IsCopy);
  EXPECT_TRUE(Copy->IsAnimated());
  EXPECT_FALSE(Copy->Visible());
  EXPECT_EQ(Copy->CurrentFrame(), 1);
  EXPECT_EQ(Copy->NumFrames(), 3);
  EXPECT_EQ(Copy->NumIterations(), 0);
  EXPECT_EQ(Copy->Frames().size(), 3u);
  EXPECT_NE(&Copy->Strip(), &Original.Strip());
  EXPECT_EQ(Row(Copy->Strip().Bitmap(), 0), "RGB");
  EXPECT_EQ(Row(Copy->Bitmap(), 0), "R");
  Copy->SetAnimate(true, 0);
  EXPECT_TRUE(Copy->CheckTime(100));
  EXPECT_EQ(Copy->CurrentFrame(), 2);
  EXPECT_EQ(Original.CurrentFrame(), 3);
  EXPECT_FALSE(Original.Animate());
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Fifty bytes must not make hundreds of megabytes: nothing of the claimed size is made before the
// claim is held against what the data could fill, and frames keep only what is on the screen.
TEST_F(GifTest, MemoryFollowsTheDataNotTheClaimedSize) {
  // A 1008 × 31232 screen over 50 bytes, with a frame of 65534 pixels' width far off it.
  const Bytes Bomb = {0x47, 0x49, 0x46, 0x38, 0x39, 0x41, 0xf0, 0x03, 0x00, 0x7a, 0xf0, 0xf0, 0x2b,
                      0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0x2c, 0xff, 0xff, 0xff, 0xff, 0xfe, 0xff,
                      0x09, 0x03, 0x03, 0x03, 0x03, 0x00, 0xff, 0xfb, 0x00, 0x00, 0x03, 0x03, 0x03,
                      0x03, 0x01, 0x7e, 0xc4, 0x5d, 0x03, 0x03, 0x03, 0x03, 0x03, 0xed};
  EXPECT_EQ(LoadError(Bomb), GIF_AnimatedGifTooLarge);
  // A small screen with one frame on it and one of 60000 × 3 pixels that starts off its edge.
  Bytes G = GifWriter(2, 2).Image(0, 0, 2, 2, {1, 2, 3, 0}).Image(60000, 0, 60000, 3, {1, 1, 1}).Done();
  TGif Small;
  Small.LoadFromStream(G);
  ASSERT_EQ(Small.GetImageCount(), 2);
  EXPECT_EQ(Small.GetImageWidth(1), 60000);
  EXPECT_TRUE(Small.GetImageDescriptor(1).rPixelList.empty());
  TGIFImage Image;
  Image.LoadFromStream(G);
  EXPECT_EQ(Image.Strip().Width(), 4);
}

}  // namespace
}  // namespace quillon
