/*
 * Recognises picture formats by their leading bytes and decodes them into bitmap pictures, GIFs
 * through TGIFImage and others through the platform decoder. A picture may carry a 1-bit mask
 * whose white pixels are transparent, and it can be drawn stretched, tiled or as a background
 * pattern. LoadImageFromStream is the entry point: it picks the path from KindOfImage, settles the
 * transparency the caller asked for against the mask the data has, and turns EhtException or
 * bad_alloc into a null result. DefImage and ErrorImage supply drawn substitutes that are remade
 * whenever the platform generation changes.
 */
#include "images/Images.h"

#include <algorithm>
#include <optional>

#include "images/ColorReduction.h"
#include "platform/HtBitmap.h"
#include "platform/Platform.h"

namespace quillon {

// ---- Formats

TImageFormat KindOfImage(std::span<const uint8_t> Data) {
  // Only the first 44 bytes are examined; each test below reads nothing beyond the length it
  // checks for.
  const size_t N = std::min<size_t>(Data.size(), 44);
  if (N < 4) return itNone;
  auto U32 = [&](size_t At) {
    return uint32_t(Data[At]) | uint32_t(Data[At + 1]) << 8 | uint32_t(Data[At + 2]) << 16 |
           uint32_t(Data[At + 3]) << 24;
  };
  // The first four bytes are read as a little-endian word, and W, its low half, serves the
  // two-byte signatures.
  const uint32_t D = U32(0);
  const uint32_t W = D & 0xFFFF;
  // This metafile test reads bytes 40 to 43, hence the 44-byte minimum.
  if (D == 1 && N >= 44 && U32(40) == 0x464D4520) return itMeta;
  if (D == 0x00010000) return itIco;
  if (D == 0x00020000) return itCur;
  if (D == 0x002A4949 || D == 0x2A004D4D) return itTiff;
  if (D == 0x38464947) return itGif;
  if (D == 0x474E5089) return itPng;
  if (D == 0x9AC6CDD7) return itMeta;
  if (W == 0x4D42) return itBmp;
  if (W == 0xD8FF) return itJpg;
  // This test reads bytes 4 and 5, hence N >= 6.
  if ((W == 1 || W == 2) && (D >> 16) == 9 && N >= 6) {
    const uint32_t V = uint32_t(Data[4]) | uint32_t(Data[5]) << 8;
    if (V == 0x0100 || V == 0x0300) return itMeta;
  }
  return itNone;
}

// Whether JPEG data runs to its end-of-image marker after the first scan. A file cut short would
// otherwise decode into a picture whose missing part is a grey area, shown as if it were whole.
// Inside a scan every 0xFF byte of data is followed by 0 or a restart marker, so the end marker
// cannot be mistaken.
bool JpegIsComplete(std::span<const uint8_t> Data) {
  // Skips the two-byte start marker; each segment then begins with 0xFF and a marker byte.
  size_t I = 2;
  // Segments before the scan carry their length.
  while (I + 4 <= Data.size()) {
    if (Data[I] != 0xFF) return false;
    const uint8_t Marker = Data[I + 1];
    if (Marker == 0xFF) {
      ++I;  // fill byte
      continue;
    }
    if (Marker == 0xD9) return false;  // ends before any scan
    // The big-endian length counts its own two bytes but not the marker. For example, a segment at
    // I = 2 with length 16 puts the next marker at 20.
    const size_t Len = size_t(Data[I + 2]) << 8 | Data[I + 3];
    if (Len < 2) return false;
    I += 2 + Len;
    if (Marker == 0xDA) break;
  }
  for (; I + 1 < Data.size(); ++I)
    if (Data[I] == 0xFF && Data[I + 1] == 0xD9) return true;
  return false;
}

// ---- Masks

std::unique_ptr<TBitmap> GetImageMask(const TBitmap& Bitmap, bool ColorValid, TColor Color) {
  const int W = Bitmap.Width(), H = Bitmap.Height();
  if (W <= 0 || H <= 0) return nullptr;
  // With no colour given, the lower-left pixel's colour is the transparent one.
  const TColor Transparent = ColorValid ? ColorToRGB(Color) : Bitmap.Pixel(0, H - 1);
  auto Mask = CurrentPlatform().CreateBitmap(W, H, pf1bit);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Mask->SetPixel(X, Y, Bitmap.Pixel(X, Y) == Transparent ? clWhite : clBlack);
  return Mask;
}

// ---- Drawing

void ThtImage::Draw(TCanvas& Canvas, int X, int Y, int W, int H) {
  const TBitmap* B = GetBitmap();
  if (!B || B->Empty() || W <= 0 || H <= 0) return;
  const TRect Dest{X, Y, X + W, Y + H};
  const TRect Src{0, 0, B->Width(), B->Height()};
  // The mask is used only when the picture's transparency is not itrNone; otherwise the bitmap is
  // drawn opaque.
  if (const TBitmap* M = GetMask(); M && Transp != itrNone)
    TransparentStretchBlt(Canvas, Dest, *B, Src, *M, 0, 0);
  else
    Canvas.StretchDraw(Dest, *B, Src);
}

void ThtImage::DrawTiled(TCanvas& Canvas, int XStart, int YStart, int XEnd, int YEnd, int W, int H) {
  if (W <= 0 || H <= 0) return;
  // 64-bit coordinates keep X + W from overflowing int near the end of the range, so the loops
  // still end.
  for (int64_t Y = YStart; Y < YEnd; Y += H)
    for (int64_t X = XStart; X < XEnd; X += W) Draw(Canvas, int(X), int(Y), W, H);
}

namespace {

std::unique_ptr<TBitmap> Enlarged(const TBitmap& B, int W, int H, TPixelFormat F) {
  // A dimension of 1 is widened to the requested size, clamped to 1 … 100, by repeating its single
  // pixel; any other dimension is kept. For example, a 1 × 20 bitmap asked for at width 300
  // becomes 100 × 20.
  const int NW = B.Width() == 1 ? std::clamp(W, 1, 100) : B.Width();
  const int NH = B.Height() == 1 ? std::clamp(H, 1, 100) : B.Height();
  auto R = CurrentPlatform().CreateBitmap(NW, NH, F);
  for (int Y = 0; Y < NH; ++Y)
    for (int X = 0; X < NW; ++X) R->SetPixel(X, Y, B.Pixel(B.Width() == 1 ? 0 : X, B.Height() == 1 ? 0 : Y));
  return R;
}

}  // namespace

std::unique_ptr<ThtBitmapImage> ThtImage::EnlargeImage(int W, int H) const {
  const TBitmap* B = GetBitmap();
  if (!B || B->Empty()) return nullptr;
  std::unique_ptr<TBitmap> M;
  // The mask is enlarged the same way, so it stays aligned with the bitmap.
  if (const TBitmap* Mask = GetMask()) M = Enlarged(*Mask, W, H, pf1bit);
  return std::make_unique<ThtBitmapImage>(Enlarged(*B, W, H, pf24bit), std::move(M), Transp);
}

// ---- Bitmap pictures

ThtBitmapImage::ThtBitmapImage(std::unique_ptr<TBitmap> ABitmap, std::unique_ptr<TBitmap> AMask,
                               ThtImageTransparency Tr)
    : ThtImage(Tr), FOwnedBitmap(std::move(ABitmap)), FBitmap(FOwnedBitmap.get()), FMask(std::move(AMask)) {
  if (!FBitmap) throw EInvalidImage("ThtBitmapImage requires an image");
}

ThtBitmapImage::ThtBitmapImage(std::unique_ptr<TBitmap> ABitmap, ThtImageTransparency Tr, TColor Color)
    : ThtImage(Tr), FOwnedBitmap(std::move(ABitmap)), FBitmap(FOwnedBitmap.get()) {
  if (!FBitmap) throw EInvalidImage("ThtBitmapImage requires an image");
  MakeMask(Tr, Color);
}

// This constructor borrows the bitmap: FOwnedBitmap stays empty, so the caller must keep the
// bitmap alive as long as this picture.
ThtBitmapImage::ThtBitmapImage(const TBitmap* ABitmap, ThtImageTransparency Tr, TColor Color)
    : ThtImage(Tr), FBitmap(ABitmap) {
  if (!FBitmap) throw EInvalidImage("ThtBitmapImage requires an image");
  MakeMask(Tr, Color);
}

void ThtBitmapImage::MakeMask(ThtImageTransparency Tr, TColor Color) {
  // Intrinsic transparency with clNone, and itrNone, leave the picture without a mask.
  if (Tr == itrIntrinsic && Color != clNone)
    FMask = GetImageMask(*FBitmap, true, Color);
  else if (Tr == itrLLCorner)
    FMask = GetImageMask(*FBitmap, false, 0);
}

// ---- GIF pictures

std::unique_ptr<ThtImage> ThtGifImage::Clone() const {
  // CreateCopy gives the clone its own frame counter and timing, so it animates independently of
  // this picture.
  return std::make_unique<ThtGifImage>(TGIFImage::CreateCopy(*FGif));
}

void ThtGifImage::Draw(TCanvas& Canvas, int X, int Y, int W, int H) {
  // Marks the animation as drawn since the last layout.
  FGif->ShowIt = true;
  FGif->Draw(Canvas, TRect{X, Y, X + W, Y + H});
}

// ---- Loading

std::unique_ptr<ThtImage> LoadImageFromStream(std::span<const uint8_t> Data, ThtImageTransparency& Transparent) {
  try {
    switch (KindOfImage(Data)) {
      case itNone:
      case itMeta: return nullptr;  // no metafile player on this platform
      case itGif: {
        auto Gif = std::make_unique<TGIFImage>();
        Gif->LoadFromStream(Data);
        // An animated GIF keeps its TGIFImage, which draws the current frame from its strip; its
        // transparency is always reported as intrinsic.
        if (Gif->IsAnimated()) {
          Transparent = itrIntrinsic;
          return std::make_unique<ThtGifImage>(std::move(Gif));
        }
        std::unique_ptr<TBitmap> Mask;
        // A single-frame GIF becomes a plain bitmap picture holding copies of the first frame and
        // its mask. Without a mask, Transparent stays as the caller passed it.
        if (Gif->Transparent() && Gif->Mask()) {
          Mask = Gif->Mask()->Clone();
          Transparent = itrIntrinsic;
        }
        return std::make_unique<ThtBitmapImage>(Gif->Bitmap().Clone(), std::move(Mask), Transparent);
      }
      default: {
        // An incomplete JPEG gives no picture rather than one with a grey area where data is
        // missing.
        if (KindOfImage(Data) == itJpg && !JpegIsComplete(Data)) return nullptr;
        std::unique_ptr<TBitmap> Mask;
        std::unique_ptr<TBitmap> Bitmap = CurrentPlatform().DecodeImage(Data, Mask);
        if (!Bitmap || Bitmap->Empty()) return nullptr;
        if (Mask) {
          // The picture's own transparency, unless the lower-left pixel was asked for.
          if (Transparent == itrLLCorner)
            Mask.reset();
          else
            Transparent = itrIntrinsic;
        }
        // The lower-left pixel decides transparency only when the caller asked for it.
        if (!Mask && Transparent == itrLLCorner) Mask = GetImageMask(*Bitmap, false, 0);
        // Intrinsic transparency without any mask would draw as opaque anyway, so the caller is
        // told itrNone.
        if (!Mask && Transparent == itrIntrinsic) Transparent = itrNone;
        // A palette display shows the picture reduced to its colours, dithered once here rather
        // than by the display at every paint.
        if (const int Bits = CurrentPlatform().ScreenBitsPerPixel(); Bits <= 8)
          if (auto Reduced = GetBitmap(*Bitmap, Bits)) Bitmap = std::move(Reduced);
        return std::make_unique<ThtBitmapImage>(std::move(Bitmap), std::move(Mask), Transparent);
      }
    }
  } catch (const EhtException&) {
    return nullptr;  // a damaged picture is no picture
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ThtString GetImageFilter(const ThtString& AllKinds) {
  struct TKind {
    const char16_t* Description;
    std::vector<const char16_t*> Exts;
  };
  static const TKind Kinds[] = {
      {u"Bitmaps", {u"bmp"}},
      {u"Graphics Interchange Format", {u"gif"}},
      {u"JPEG", {u"jpg", u"jpeg"}},
      {u"Portable Network Graphics", {u"png"}},
      {u"Tagged Image Files", {u"tif", u"tiff"}},
      {u"Icons", {u"ico"}},
      {u"Cursors", {u"cur"}},
      {u"Windows Metafiles", {u"wmf", u"emf"}},
  };
  // Joins extensions as "*.ext" patterns with Sep between them; for example, {jpg, jpeg} with ";"
  // gives "*.jpg;*.jpeg".
  auto Patterns = [](const std::vector<const char16_t*>& Exts, const char16_t* Sep) {
    ThtString R;
    for (size_t I = 0; I < Exts.size(); ++I) R += (I ? ThtString(Sep) : ThtString()) + u"*." + Exts[I];
    return R;
  };
  std::vector<ThtString> Entries;
  // A non-empty AllKinds adds a first pair of entries that covers every extension of every kind.
  if (!AllKinds.empty()) {
    std::vector<const char16_t*> All;
    for (const TKind& K : Kinds) All.insert(All.end(), K.Exts.begin(), K.Exts.end());
    Entries.push_back(AllKinds + u" (" + Patterns(All, u",") + u")");
    Entries.push_back(Patterns(All, u";"));
  }
  for (const TKind& K : Kinds) {
    Entries.push_back(ThtString(K.Description) + u" (" + Patterns(K.Exts, u",") + u")");
    Entries.push_back(Patterns(K.Exts, u";"));
  }
  ThtString R;
  // Entries alternate between a description and its patterns, all joined by "|", for example "JPEG
  // (*.jpg,*.jpeg)|*.jpg;*.jpeg".
  for (size_t I = 0; I < Entries.size(); ++I) R += (I ? u"|" : u"") + Entries[I];
  return R;
}

std::vector<uint8_t> DecodeBase64(std::string_view Text) {
  std::vector<uint8_t> Out;
  // Four characters make three bytes, so this reserves about the decoded size.
  Out.reserve(Text.size() / 4 * 3);
  uint32_t Acc = 0;
  int Bits = 0;
  for (char C : Text) {
    int V;
    // Both the standard and the URL-safe alphabets are accepted. Other characters such as line
    // breaks are skipped, and the first "=" ends the data.
    if (C >= 'A' && C <= 'Z')
      V = C - 'A';
    else if (C >= 'a' && C <= 'z')
      V = C - 'a' + 26;
    else if (C >= '0' && C <= '9')
      V = C - '0' + 52;
    else if (C == '+' || C == '-')
      V = 62;
    else if (C == '/' || C == '_')
      V = 63;
    else if (C == '=')
      break;
    else
      continue;
    Acc = (Acc << 6) | uint32_t(V);
    Bits += 6;
    // Acc keeps fewer than 8 leftover bits. For example, two characters give 12 bits: one byte
    // goes out and 4 bits stay for the next character. Leftover bits at the end are dropped.
    if (Bits >= 8) {
      Bits -= 8;
      Out.push_back(uint8_t(Acc >> Bits));
      Acc &= (1u << Bits) - 1;
    }
  }
  return Out;
}

// ---- The substitutes

namespace {

// 16 × 16 pictures drawn from text, one letter a pixel.
std::unique_ptr<TBitmap> Picture(const char* const Rows[16], TColor (*ColorOf)(char)) {
  // Each of the 16 rows must hold at least 16 letters; ColorOf maps each letter to its pixel
  // colour.
  auto B = CurrentPlatform().CreateBitmap(16, 16, pf24bit);
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) B->SetPixel(X, Y, ColorOf(Rows[Y][X]));
  return B;
}

// A substitute made with the current platform, whose bitmaps it draws. When the platform is
// replaced a new one is made; the old one stays, unused, so that a picture compared with it
// still compares.
struct TSubstitute {
  int Generation = -1;
  ThtImage* Current = nullptr;
  std::vector<std::unique_ptr<ThtImage>> Made;
  template <class F>
  ThtImage& Get(F&& Make) {
    // A picture made under an earlier platform generation is replaced, but it stays in Made, so
    // references already handed out remain valid.
    if (!Current || Generation != PlatformGeneration()) {
      Made.push_back(Make());
      Current = Made.back().get();
      Generation = PlatformGeneration();
    }
    return *Current;
  }
};

}  // namespace

ThtImage& DefImage() {
  // A small globe: the picture is still to come.
  static const char* const Rows[16] = {
      "................", ".....bbbbbb.....", "...bbgggbbbbb...", "..bggggggbbbbb..",
      ".bbgggggbbbbbbb.", ".bbbgggbbbbggbb.", "bbbbbggbbbgggggb", "bbbbbbbbbggggggb",
      "bbbbbbbbgggggggb", "bbggbbbbbggggbbb", "bgggggbbbbgggbbb", ".bggggbbbbbbbbb.",
      ".bbggbbbbbbbbbb.", "..bbbbbbbbbbbb..", "...bbbbbbbbbb...", ".....bbbbbb.....",
  };
  // Function-local static, so the substitute lives until the program ends.
  static TSubstitute S;
  return S.Get([] {
    return std::make_unique<ThtBitmapImage>(
        Picture(Rows, [](char C) { return C == 'b'   ? RGB(0, 0, 192)
                                          : C == 'g' ? RGB(0, 160, 0)
                                                     : clSilver; }), nullptr,
        itrNone);
  });
}

ThtImage& ErrorImage() {
  // A yellow square with a black exclamation mark: the picture could not be had. The lower-left
  // pixel's colour (the frame around it) is transparent.
  static const char* const Rows[16] = {
      "wwwwwwwwwwwwwwww", "wkkkkkkkkkkkkkkw", "wkyyyyyyyyyyyykw", "wkyyyyykkyyyyykw",
      "wkyyyyykkyyyyykw", "wkyyyyykkyyyyykw", "wkyyyyykkyyyyykw", "wkyyyyykkyyyyykw",
      "wkyyyyykkyyyyykw", "wkyyyyyyyyyyyykw", "wkyyyyykkyyyyykw", "wkyyyyykkyyyyykw",
      "wkyyyyyyyyyyyykw", "wkyyyyyyyyyyyykw", "wkkkkkkkkkkkkkkw", "wwwwwwwwwwwwwwww",
  };
  static TSubstitute S;
  return S.Get([] {
    return std::make_unique<ThtBitmapImage>(
        Picture(Rows, [](char C) { return C == 'k'   ? clBlack
                                          : C == 'y' ? RGB(255, 255, 0)
                                                     : clWhite; }), itrLLCorner,
        clNone);
  });
}

namespace {

// Image repeated KX × KY times into one picture, mask and all.
std::unique_ptr<ThtBitmapImage> RepeatedPicture(const ThtImage& Image, int KX, int KY) {
  // The caller has already checked that the picture has a bitmap.
  const TBitmap* B = Image.GetBitmap();
  const TBitmap* M = Image.GetMask();
  const int BW = B->Width(), BH = B->Height();
  auto P = CurrentPlatform().CreateBitmap(BW * KX, BH * KY, pf24bit);
  std::unique_ptr<TBitmap> PM = M ? CurrentPlatform().CreateBitmap(BW * KX, BH * KY, pf1bit) : nullptr;
  for (int Y = 0; Y < BH; ++Y)
    for (int X = 0; X < BW; ++X) {
      const TColor C = B->Pixel(X, Y);
      const TColor MC = M ? M->Pixel(X, Y) : clBlack;
      // Each source pixel, with its mask pixel, is written into all KX × KY copies.
      for (int J = 0; J < KY; ++J)
        for (int I = 0; I < KX; ++I) {
          P->SetPixel(I * BW + X, J * BH + Y, C);
          if (PM) PM->SetPixel(I * BW + X, J * BH + Y, MC);
        }
    }
  return std::make_unique<ThtBitmapImage>(std::move(P), std::move(PM), Image.Transp);
}

}  // namespace

void TBackgroundPainter::Paint(TCanvas& Canvas, ThtImage& Image, const PtPositionRec& PRec, const TRect& Box,
                               const TRect& Visible) {
  // V is the part of Box that is visible; nothing is drawn when it is empty or the picture has no
  // size.
  const TRect V{std::max(Box.Left, Visible.Left), std::max(Box.Top, Visible.Top), std::min(Box.Right, Visible.Right),
                std::min(Box.Bottom, Visible.Bottom)};
  const int BW = Image.GetImageWidth(), BH = Image.GetImageHeight();
  if (V.Right <= V.Left || V.Bottom <= V.Top || BW <= 0 || BH <= 0) return;
  int X, XEnd, Y, YEnd;
  CalcBackgroundLocationAndTiling(PRec, V.Left, V.Top, V.Right, V.Bottom, -Box.Left, -Box.Top, Box.Width(),
                                  Box.Height(), BW, BH, X, XEnd, Y, YEnd);
  // Small repeated pictures are drawn as a pattern of several copies; an animation is drawn as it
  // is, so that it moves.
  constexpr int PatternSize = 64;
  // The pattern is rebuilt only when the picture or its repeat flags change; otherwise the
  // previous one is reused from paint to paint.
  if (FFor != &Image || FRepeatX != PRec.X.RepeatD || FRepeatY != PRec.Y.RepeatD) {
    FFor = &Image;
    FRepeatX = PRec.X.RepeatD;
    FRepeatY = PRec.Y.RepeatD;
    // For example, a 10-pixel-wide picture repeated horizontally gives (64 + 9) / 10 = 7 copies, a
    // 70-pixel tile.
    const int KX = FRepeatX && BW < PatternSize ? (PatternSize + BW - 1) / BW : 1;
    const int KY = FRepeatY && BH < PatternSize ? (PatternSize + BH - 1) / BH : 1;
    FPattern.reset();
    if ((KX > 1 || KY > 1) && !Image.IsAnimated() && Image.GetBitmap()) FPattern = RepeatedPicture(Image, KX, KY);
  }
  ThtImage& Tile = FPattern ? static_cast<ThtImage&>(*FPattern) : Image;
  const int TW = Tile.GetImageWidth(), TH = Tile.GetImageHeight();
  std::optional<TRegion> Saved;
  // The clip that was active before is saved; with none, null is passed at the end, which removes
  // the clip again.
  if (Canvas.HasClip()) Saved = Canvas.ClipRegion();
  Canvas.IntersectClipRect(V);
  for (int64_t YY = Y; YY < YEnd; YY += TH)
    for (int64_t XX = X; XX < XEnd; XX += TW) Tile.Draw(Canvas, int(XX), int(YY), TW, TH);
  Canvas.SelectClipRegion(Saved ? &*Saved : nullptr);
}

void DrawBackground(TCanvas& Canvas, const TRect& ARect, int XStart, int YStart, int XLast, int YLast, ThtImage* Image,
                    int BW, int BH, TColor BGColor) {
  // The background colour fills the whole of ARect first, so the tiled picture draws over it.
  Canvas.SetBrush(TBrush{BGColor, bsSolid});
  Canvas.FillRect(ARect);
  if (Image) Image->DrawTiled(Canvas, XStart, YStart, XLast, YLast, BW, BH);
}

}  // namespace quillon
