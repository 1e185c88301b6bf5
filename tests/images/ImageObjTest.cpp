#include <gtest/gtest.h>

#include <functional>

#include "layout/Block.h"
#include "layout/ImageObj.h"
#include "layout/Section.h"
#include "platform/fixed/FixedPlatform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

// A 24-bit BMP of W × H pixels in one colour (red in the low byte of TColor).
std::vector<uint8_t> SolidBmp(int W, int H, TColor C) {
  const int Row = (W * 3 + 3) / 4 * 4;
  const uint32_t Size = uint32_t(54 + Row * H);
  std::vector<uint8_t> B(Size, 0);
  auto Put32 = [&](size_t At, uint32_t V) {
    for (int I = 0; I < 4; ++I) B[At + size_t(I)] = uint8_t(V >> (8 * I));
  };
  B[0] = 'B', B[1] = 'M';
  Put32(2, Size);
  Put32(10, 54);
  Put32(14, 40);
  Put32(18, uint32_t(W));
  Put32(22, uint32_t(H));
  B[26] = 1, B[28] = 24;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const size_t At = size_t(54 + Y * Row + X * 3);
      B[At] = uint8_t(C >> 16), B[At + 1] = uint8_t(C >> 8), B[At + 2] = uint8_t(C);
    }
  return B;
}

// A document read from HTML whose pictures come from Pictures by name (raWait for "later*").
struct PictureDoc {
  TFixedPlatform P;
  std::map<ThtString, std::vector<uint8_t>> Pictures;
  std::unique_ptr<TBuffer> Buf;
  std::unique_ptr<THtmlBuilder> Reader;
  ThtImageCache Cache;  // before the document, which holds uses of its pictures
  ThtDocument Doc{false};
  PictureDoc() { SetCurrentPlatform(&P); }
  ~PictureDoc() {
    Doc.Clear();
    Cache.Clear();
    SetCurrentPlatform(nullptr);
  }
  void Read(const std::string& Html, bool Quirks = false) {
    Buf = std::make_unique<TBuffer>(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"t.htm");
    Reader = std::make_unique<THtmlBuilder>(Buf.get());
    Doc.FUseQuirksMode = Quirks;
    Doc.ImageCache = &Cache;
    Doc.GetImage = [this](const ThtString& Src, std::vector<uint8_t>& Data) {
      if (Src.rfind(u"later", 0) == 0) return raWait;
      auto It = Pictures.find(Src);
      if (It == Pictures.end()) return raError;
      Data = It->second;
      return raGiven;
    };
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 65001, 1, 0, 0);
    Reader->ParseHtml(Doc);
  }
  int Layout(int Width = 600) {
    int Scroll = 0, Curs = 0;
    return Doc.DoLogic(P.ScreenCanvas(), 0, Width, 400, 0, Scroll, Curs);
  }
  // The images of the document's text, in order.
  std::vector<TImageObj*> Images() const {
    std::vector<TImageObj*> R;
    std::function<void(const TCellBasic&)> Walk = [&](const TCellBasic& C) {
      for (const auto& S : C.Items()) {
        if (auto* T = dynamic_cast<TSection*>(S.get()))
          for (int I = 0; I < T->Images.Count(); ++I) R.push_back(dynamic_cast<TImageObj*>(&T->Images[I]));
        if (auto* B = S->AsBlock()) Walk(*B->MyCell);
      }
    };
    Walk(Doc);
    return R;
  }
};

}  // namespace

TEST(ImageObjects, SizesKeepTheProportionsOfThePicture) {
  struct Case {
    const char* Attrs;
    int W, H;
  } Cases[] = {
      {"width=50%", 150, 75},   {"height=100", 200, 100},       {"width=100", 100, 50},          {"", 400, 200},
      {"width=150%", 400, 200}, {"width=30 height=40", 30, 40}, {"style='width: 80px'", 80, 40},
  };
  for (const Case& C : Cases) {
    PictureDoc D;
    D.Pictures[u"p.bmp"] = SolidBmp(400, 200, RGB(255, 0, 0));
    D.Read(std::string("<!DOCTYPE html><img src=p.bmp ") + C.Attrs + ">");
    D.Layout(300);
    auto Images = D.Images();
    ASSERT_EQ(Images.size(), 1u) << C.Attrs;
    EXPECT_EQ(Images[0]->GetClientWidth(), C.W) << C.Attrs;
    EXPECT_EQ(Images[0]->GetClientHeight(), C.H) << C.Attrs;
  }
}

TEST(ImageObjects, PicturesStandInPreformattedTextToo) {
  PictureDoc D;
  D.Pictures[u"p.bmp"] = SolidBmp(8, 8, RGB(255, 0, 0));
  D.Read("<pre>line <img src=p.bmp> one\nline two</pre>");
  D.Layout();
  auto I = D.Images();
  ASSERT_EQ(I.size(), 1u);
  EXPECT_EQ(I[0]->GetClientWidth(), 8);
}

TEST(ImageObjects, SpacingFromAttributes) {
  PictureDoc D;
  D.Read("<img src=a hspace=-50 vspace=7><img src=b align=left><img src=c align=right hspace=2>", true);
  auto I = D.Images();
  ASSERT_EQ(I.size(), 3u);
  EXPECT_EQ(I[0]->HSpaceL, 40);
  EXPECT_EQ(I[0]->HSpaceR, 40);
  EXPECT_EQ(I[0]->VSpaceT, 7);
  EXPECT_EQ(I[1]->HSpaceL, 0) << "a left float keeps 3 pixels from the text on its right";
  EXPECT_EQ(I[1]->HSpaceR, 3);
  EXPECT_EQ(I[2]->HSpaceL, 2);
  EXPECT_TRUE(I[1]->IsFloating());
}

TEST(ImageObjects, MissingAndFailedPicturesShowSubstitutes) {
  PictureDoc D;
  D.Read(
      "<!DOCTYPE html><img src=none.bmp><img src=none.bmp alt='Alternative text'>"
      "<img src=later.bmp width=60 height=50>");
  D.Layout();
  auto I = D.Images();
  ASSERT_EQ(I.size(), 3u);
  EXPECT_EQ(I[0]->Image(), &ErrorImage());
  EXPECT_EQ(I[0]->GetClientWidth(), 24);
  EXPECT_EQ(I[0]->GetClientHeight(), 24);
  EXPECT_GT(I[1]->GetClientWidth(), 26) << "the text's width and 26";
  EXPECT_GE(I[1]->GetClientHeight(), 24);
  EXPECT_EQ(I[2]->Image(), &DefImage()) << "still to come";
  EXPECT_TRUE(I[2]->Missing);
  EXPECT_EQ(I[2]->GetClientWidth(), 60);
  ASSERT_EQ(D.Doc.MissingImages.size(), 1u);

  // It arrives: the picture replaces the placeholder; its size was given, so no new layout.
  bool Reformat = true;
  D.Doc.InsertImage(u"later.bmp", SolidBmp(10, 10, RGB(0, 0, 255)), Reformat);
  EXPECT_FALSE(I[2]->Missing);
  ASSERT_TRUE(I[2]->Image());
  EXPECT_EQ(I[2]->Image()->GetImageWidth(), 10);
  EXPECT_FALSE(Reformat);
  EXPECT_TRUE(D.Doc.MissingImages.empty());
}

TEST(ImageObjects, PicturesArePaintedWhereLayoutPutsThem) {
  PictureDoc D;
  D.Pictures[u"red.bmp"] = SolidBmp(20, 10, RGB(255, 0, 0));
  D.Read("<!DOCTYPE html><body style='margin:0'><img src=red.bmp width=40 height=20>");
  D.Layout(200);
  TFixedBitmap B{D.P, 200, 100, pf24bit};
  D.Doc.Draw(B.Canvas(), TRect{0, 0, 200, 100}, 200, 0, 0, 0, 0);
  const TImageObj& I = *D.Images().at(0);
  const TRect R = I.DrawRect;
  EXPECT_EQ(R.Width(), 40);
  EXPECT_EQ(R.Height(), 20);
  EXPECT_EQ(B.Pixel(R.Left, R.Top), RGB(255, 0, 0));
  EXPECT_EQ(B.Pixel(R.Right - 1, R.Bottom - 1), RGB(255, 0, 0)) << "stretched to the given size";
  EXPECT_EQ(B.Pixel(R.Right + 1, R.Top), clWhite);
  // The cache keeps the picture for the next document; the image holds one use.
  ASSERT_GE(D.Cache.Find(u"red.bmp"), 0);
  EXPECT_EQ(D.Cache.Peek(D.Cache.Find(u"red.bmp"))->UsageCount, 1);
}

TEST(ImageObjects, PointsOverPicturesFindTheirMapLinkAndTitle) {
  PictureDoc D;
  D.Pictures[u"p.bmp"] = SolidBmp(100, 50, RGB(0, 255, 0));
  D.Read(
      "<!DOCTYPE html><body style='margin:0'>"
      "<map name=m><area shape=circle coords='50,25,10' href=circle.htm title=Round>"
      "<area shape=rect coords='0,0,20,20' nohref><area shape=rect coords='0,0,99,49' href=rest.htm></map>"
      "<img src=p.bmp usemap=#M title=Picture><br><a href=link.htm><img src=p.bmp></a><br>"
      "<a href=map.cgi><img src=p.bmp ismap border=0></a>");
  D.Layout(300);
  TFixedBitmap B{D.P, 300, 200, pf24bit};
  D.Doc.Draw(B.Canvas(), TRect{0, 0, 300, 200}, 300, 0, 0, 0, 0);
  auto I = D.Images();
  ASSERT_EQ(I.size(), 3u);
  struct Case {
    int Image, X, Y;
    const char16_t* Url;
    const char16_t* Title;
  } Cases[] = {
      {0, 59, 25, u"circle.htm", u"Round"},  // the circle includes x + r
      {0, 5, 5, u"", u"Picture"},            // an area without a link ends the search
      {0, 90, 40, u"rest.htm", u"Picture"}, {1, 10, 10, u"link.htm", u""},
      {2, 12, 7, u"map.cgi?12,7", u""},  // a server-side map: the point goes with the link
  };
  for (const Case& C : Cases) {
    TUrlTarget Url;
    TFormControlObj* Control = nullptr;
    ThtString Title;
    const TImageObj& Img = *I[size_t(C.Image)];
    D.Doc.GetURL(D.P.ScreenCanvas(), Img.DrawXX + C.X, Img.DrawYY + C.Y, Url, Control, Title);
    EXPECT_EQ(Url.Url, C.Url) << C.X << "," << C.Y;
    EXPECT_EQ(Title, C.Title) << C.X << "," << C.Y;
  }
}

// A background picture is drawn tile by tile where the box is painted: a box far taller than any
// bitmap may be still shows it, and where the box says it repeats.
TEST(BackgroundPictures, CoverBoxesOfAnyHeight) {
  PictureDoc D;
  D.Pictures[u"tile.bmp"] = SolidBmp(3, 3, RGB(0, 0, 255));
  D.Pictures[u"once.bmp"] = SolidBmp(10, 10, RGB(255, 0, 0));
  D.Read(
      "<!DOCTYPE html><body style='margin:0'>"
      "<div style='height: 300000px; background: yellow url(tile.bmp)'></div>"
      "<div style='height: 100px; background: yellow url(once.bmp) no-repeat 20px 30px'></div>");
  D.Layout(200);
  TFixedBitmap B{D.P, 200, 100, pf24bit};
  D.Doc.SetYOffset(250000);
  D.Doc.Draw(B.Canvas(), TRect{0, 0, 200, 100}, 200, 0, 0, 0, 0);
  EXPECT_EQ(B.Pixel(150, 60), RGB(0, 0, 255));
  TFixedBitmap B2{D.P, 200, 100, pf24bit};
  D.Doc.SetYOffset(300000);
  D.Doc.Draw(B2.Canvas(), TRect{0, 0, 200, 100}, 200, 0, 0, 0, 0);
  EXPECT_EQ(B2.Pixel(25, 35), RGB(255, 0, 0));
  EXPECT_EQ(B2.Pixel(5, 35), RGB(255, 255, 0)) << "not repeated";
  EXPECT_EQ(B2.Pixel(25, 45), RGB(255, 255, 0));
}

// A table's picture shows in its cells; its colour only where the picture does not reach. On
// paper table backgrounds appear only when asked for.
TEST(BackgroundPictures, TablePicturesShowOverTheTableColour) {
  PictureDoc D;
  D.Pictures[u"once.bmp"] = SolidBmp(10, 10, RGB(255, 0, 0));
  D.Read(
      "<!DOCTYPE html><body style='margin:0'>"
      "<table bgcolor=blue style='background-image: url(once.bmp); background-repeat: no-repeat' "
      "cellspacing=0 cellpadding=0><tr><td><div style='width:30px;height:30px'></div>"
      "<td bgcolor=yellow><div style='width:30px;height:30px'></div></table>");
  D.Layout(200);
  auto Paint = [&](TFixedBitmap& B) { D.Doc.Draw(B.Canvas(), TRect{0, 0, 200, 100}, 200, 0, 0, 0, 0); };
  TFixedBitmap B{D.P, 200, 100, pf24bit};
  Paint(B);
  EXPECT_EQ(B.Pixel(5, 5), RGB(255, 0, 0)) << "the picture, not the colour over it";
  EXPECT_EQ(B.Pixel(20, 20), RGB(0, 0, 255)) << "the colour beside the picture";
  EXPECT_EQ(B.Pixel(45, 20), RGB(255, 255, 0)) << "a cell's own colour";

  D.Doc.Printing = true;
  D.Doc.PageBottom = 100000;
  for (bool Print : {false, true}) {
    D.Doc.PrintTableBackground = Print;
    TFixedBitmap P{D.P, 200, 100, pf24bit};
    P.Canvas().SetBrush(TBrush{clWhite, bsSolid});
    P.Canvas().FillRect(TRect{0, 0, 200, 100});
    Paint(P);
    EXPECT_EQ(P.Pixel(45, 20), Print ? RGB(255, 255, 0) : clWhite) << Print;
    EXPECT_EQ(P.Pixel(5, 5), Print ? RGB(255, 0, 0) : clWhite) << Print;
  }
}

// Pictures in table cells and floating pictures are found where they are painted.
TEST(ImageObjects, PicturesInCellsAndFloatsAreFoundWhereTheyArePainted) {
  PictureDoc D;
  D.Pictures[u"p.bmp"] = SolidBmp(20, 10, RGB(0, 255, 0));
  D.Read(
      "<!DOCTYPE html><body style='margin:0'><table cellpadding=5><tr><td>text"
      "<td><a href=cell.htm><img src=p.bmp></a></table>"
      "<p><a href=float.htm><img src=p.bmp align=right hspace=7 vspace=3></a>beside</p>");
  D.Layout(300);
  TFixedBitmap B{D.P, 300, 200, pf24bit};
  D.Doc.Draw(B.Canvas(), TRect{0, 0, 300, 200}, 300, 0, 0, 0, 0);
  auto I = D.Images();
  ASSERT_EQ(I.size(), 1u) << "the cell's picture is inside the table";
  auto Hit = [&](int X, int Y) {
    TUrlTarget Url;
    TFormControlObj* Control = nullptr;
    ThtString Title;
    D.Doc.GetURL(D.P.ScreenCanvas(), X, Y, Url, Control, Title);
    return Url.Url;
  };
  // The float paints green at its place; find a green pixel of each picture and ask there.
  std::vector<std::pair<int, int>> Green;
  for (int Y = 0; Y < 200; ++Y)
    for (int X = 0; X < 300; ++X)
      if (B.Pixel(X, Y) == RGB(0, 255, 0) && (Green.empty() || std::abs(X - Green.back().first) > 30))
        Green.push_back({X, Y});
  ASSERT_EQ(Green.size(), 2u);
  const auto [CellX, CellY] = Green[0].first < Green[1].first ? Green[0] : Green[1];
  const auto [FloatX, FloatY] = Green[0].first < Green[1].first ? Green[1] : Green[0];
  EXPECT_EQ(Hit(CellX + 2, CellY + 2), u"cell.htm");
  EXPECT_EQ(Hit(FloatX + 2, FloatY + 2), u"float.htm");
  EXPECT_EQ(Hit(FloatX - 4, FloatY + 2), u"") << "in the float's spacing";
}

// A hover button: a two-frame GIF with ACTIVE shows its second frame while the mouse is over it.
TEST(ImageObjects, HoverPicturesShowTheirSecondFrameUnderTheMouse) {
  // 1 × 1, two colours (red, blue); frame 1 is colour 0, frame 2 colour 1. Each frame's LZW data
  // is a clear code, the pixel and the end code, three bits each.
  const std::vector<uint8_t> Gif = {'G',  'I',  'F',  '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,    0xFF, 0,    0,   0,
                                    0,    0xFF, 0x2C, 0,   0,   0,   0, 1, 0, 1, 0,    0, 2,    2,    0x44, 1,   0,
                                    0x2C, 0,    0,    0,   0,   1,   0, 1, 0, 0, 2,    2, 0x4C, 1,    0,    0x3B};
  PictureDoc D;
  D.Pictures[u"button.gif"] = Gif;
  D.Read("<!DOCTYPE html><body style='margin:0'><img src=button.gif active width=20 height=20>");
  D.Layout(200);
  TFixedBitmap B{D.P, 200, 100, pf24bit};
  D.Doc.Draw(B.Canvas(), TRect{0, 0, 200, 100}, 200, 0, 0, 0, 0);
  TImageObj& Img = *D.Images().at(0);
  auto* G = dynamic_cast<ThtGifImage*>(Img.Image());
  ASSERT_TRUE(G);
  EXPECT_EQ(G->Gif().CurrentFrame(), 1);
  TUrlTarget Url;
  TFormControlObj* Control = nullptr;
  ThtString Title;
  D.Doc.GetURL(D.P.ScreenCanvas(), Img.DrawXX + 5, Img.DrawYY + 5, Url, Control, Title);
  EXPECT_EQ(Img.FHover, hvOverUp);
  EXPECT_EQ(G->Gif().CurrentFrame(), 2);
  D.Doc.GetURL(D.P.ScreenCanvas(), 150, 80, Url, Control, Title);
  EXPECT_EQ(Img.FHover, hvOff);
  EXPECT_EQ(G->Gif().CurrentFrame(), 1);
}

TEST(ImageObjects, ListMarkerPicturesStandInForTheBullet) {
  PictureDoc D;
  D.Pictures[u"dot.bmp"] = SolidBmp(6, 5, 0x0000FF);
  D.Read(
      "<ul style='margin-left:40px'><li style='list-style-image: url(dot.bmp)'>Shown</li>"
      "<li style='list-style-image: url(gone.bmp)'>Fallback</li><li>Plain</li></ul>");
  D.Layout();
  TFixedCanvas Canvas(D.P, 600, 400);
  D.Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
  int Pictures = 0, Bullets = 0;
  std::string Picture;
  for (const std::string& L : Canvas.Lines()) {
    if (L.rfind("stretch ", 0) == 0) ++Pictures, Picture = L;
    if (L.rfind("ellipse", 0) == 0) ++Bullets;
  }
  // The first item shows the picture 16 pixels left of its content (which starts at 80), its
  // bottom on the baseline (17); the item whose picture cannot be had and the plain one show discs.
  EXPECT_EQ(Pictures, 1);
  EXPECT_EQ(Bullets, 2);
  EXPECT_EQ(Picture, "stretch 64,12,70,17 from 0,0,6,5 copy");
}

// A frame around a picture (the BORDER attribute's, or the style's border and padding) surrounds
// it and takes room of its own: the picture keeps its size inside it.
TEST(ImageObjects, FramesSurroundThePicture) {
  struct Case {
    const char* Attrs;
    int Border, Padding;
    TColor BorderColour;
  } Cases[] = {
      {"border=3", 3, 0, clBlack},
      {"style='border: 2px solid #0000FF; padding: 1px'", 2, 1, RGB(0, 0, 255)},
  };
  for (const Case& C : Cases) {
    PictureDoc D;
    D.Pictures[u"red.bmp"] = SolidBmp(20, 10, RGB(255, 0, 0));
    D.Read(std::string("<!DOCTYPE html><body style='margin:0'><p style='margin:0'>a <img src=red.bmp ") + C.Attrs +
           "> b</p>");
    D.Layout(200);
    TFixedBitmap B{D.P, 200, 100, pf24bit};
    D.Doc.Draw(B.Canvas(), TRect{0, 0, 200, 100}, 200, 0, 0, 0, 0);
    const TImageObj& I = *D.Images().at(0);
    const int F = C.Border + C.Padding;
    EXPECT_EQ(I.GetClientWidth(), 20 + 2 * F) << C.Attrs;
    EXPECT_EQ(I.GetClientHeight(), 10 + 2 * F) << C.Attrs;
    const TRect R = I.DrawRect;
    EXPECT_EQ(B.Pixel(R.Left, R.Top), C.BorderColour) << C.Attrs;
    EXPECT_EQ(B.Pixel(R.Right - 1, R.Bottom - 1), C.BorderColour) << C.Attrs;
    EXPECT_EQ(B.Pixel(R.Left + F, R.Top + F), RGB(255, 0, 0)) << C.Attrs;
    EXPECT_EQ(B.Pixel(R.Right - 1 - F, R.Bottom - 1 - F), RGB(255, 0, 0)) << "the picture ends inside " << C.Attrs;
    if (C.Padding) EXPECT_EQ(B.Pixel(R.Left + C.Border, R.Top + C.Border), clWhite) << "the padding";
    EXPECT_EQ(B.Pixel(R.Right, R.Bottom), clWhite) << "nothing drawn beyond the frame: " << C.Attrs;
  }
}

// A picture in a line stands on the baseline unless its alignment says otherwise.
TEST(ImageObjects, PicturesInLinesStandOnTheBaseline) {
  struct Case {
    const char* Attrs;
    bool OnBaseline;  // otherwise its top is the line's top
  } Cases[] = {{"", true}, {"align=bottom", true}, {"style='vertical-align: top'", false}};
  for (const Case& C : Cases) {
    PictureDoc D;
    D.Pictures[u"red.bmp"] = SolidBmp(20, 30, RGB(255, 0, 0));
    D.Read(std::string("<!DOCTYPE html><body style='margin:0'><p style='margin:0'>Text <img src=red.bmp ") + C.Attrs +
           "> more</p>");
    D.Layout(300);
    const TImageObj& I = *D.Images().at(0);
    auto& S = dynamic_cast<TSection&>(D.Doc[0].AsBlock()->MyCell->operator[](0).AsBlock()->MyCell->operator[](0));
    ASSERT_EQ(S.Lines.size(), 1u);
    const TRect R = S.ObjectBox(D.P.ScreenCanvas(), I, false);
    if (C.OnBaseline)
      EXPECT_EQ(R.Bottom, S.Lines[0].Baseline()) << C.Attrs;
    else
      EXPECT_EQ(R.Top, S.Lines[0].DrawY) << C.Attrs;
    EXPECT_EQ(R.Height(), 30);
  }
}

// Positioned pictures: a relative one is painted moved from its place in the line, which keeps its
// room; an absolute one takes no room and is placed against the positioned block around it.
TEST(ImageObjects, PositionedPicturesMoveFromTheLine) {
  auto Paint = [](const std::string& Style, std::string& Stretch, int& TextX) {
    PictureDoc D;
    D.Pictures[u"red.bmp"] = SolidBmp(20, 10, RGB(255, 0, 0));
    D.Read(
        "<!DOCTYPE html><body style='margin:0'><div style='position:relative;margin-left:50px;padding-top:5px'>"
        "ab<img src=red.bmp style='" +
        Style + "'>cd</div>");
    D.Layout(300);
    TFixedCanvas C(D.P, 300, 100);
    D.Doc.Draw(C, TRect{0, 0, 300, 100}, 300, 0, 0, 0, 0);
    for (const std::string& L : C.Lines()) {
      if (L.rfind("stretch ", 0) == 0) Stretch = L.substr(0, L.find(" from"));
      if (L.find(" \"cd") != std::string::npos) TextX = std::stoi(L.substr(5));
    }
  };
  std::string Static, Relative, Absolute;
  int StaticX = 0, RelativeX = 0, AbsoluteX = 0;
  Paint("", Static, StaticX);
  Paint("position:relative; left:30px; top:5px", Relative, RelativeX);
  Paint("position:absolute; left:10px; top:20px", Absolute, AbsoluteX);
  int L, T, R, B;
  ASSERT_EQ(std::sscanf(Static.c_str(), "stretch %d,%d,%d,%d", &L, &T, &R, &B), 4);
  EXPECT_EQ(Relative, "stretch " + std::to_string(L + 30) + "," + std::to_string(T + 5) + "," + std::to_string(R + 30) +
                          "," + std::to_string(B + 5));
  EXPECT_EQ(RelativeX, StaticX) << "the text after it keeps its place";
  EXPECT_EQ(Absolute, "stretch 60,25,80,35") << "10 and 20 from the content box at (50,5)";
  EXPECT_EQ(AbsoluteX, StaticX - 20) << "it takes no room in the line";
}

// A marker picture wider than the marker's room reaches further left, never over the text.
TEST(ImageObjects, WideMarkerPicturesEndBeforeTheText) {
  PictureDoc D;
  D.Pictures[u"wide.bmp"] = SolidBmp(30, 5, 0x0000FF);
  D.Read("<ul style='margin-left:40px'><li style='list-style-image: url(wide.bmp)'>Shown</li></ul>");
  D.Layout();
  TFixedCanvas Canvas(D.P, 600, 400);
  D.Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
  std::string Picture;
  for (const std::string& L : Canvas.Lines())
    if (L.rfind("stretch ", 0) == 0) Picture = L;
  EXPECT_EQ(Picture, "stretch 50,12,80,17 from 0,0,30,5 copy") << "its right edge at the content's left (80)";
}

// The next page read into the document does not answer with the image maps of the page before.
TEST(ImageObjects, ClearingTheDocumentDropsItsImageMaps) {
  PictureDoc D;
  D.Pictures[u"p.bmp"] = SolidBmp(100, 50, RGB(0, 255, 0));
  D.Read(
      "<!DOCTYPE html><body style='margin:0'><map name=m><area shape=rect coords='0,0,99,49' href=old.htm></map>"
      "<img src=p.bmp usemap=#m>");
  ASSERT_EQ(D.Doc.MapList.size(), 1u);
  D.Doc.Clear();
  EXPECT_TRUE(D.Doc.MapList.empty());
  D.Read("<!DOCTYPE html><body style='margin:0'><img src=p.bmp usemap=#m>");
  D.Layout(300);
  TFixedBitmap B{D.P, 300, 100, pf24bit};
  D.Doc.Draw(B.Canvas(), TRect{0, 0, 300, 100}, 300, 0, 0, 0, 0);
  const TImageObj& I = *D.Images().at(0);
  TUrlTarget Url;
  TFormControlObj* Control = nullptr;
  ThtString Title;
  D.Doc.GetURL(D.P.ScreenCanvas(), I.DrawXX + 10, I.DrawYY + 10, Url, Control, Title);
  EXPECT_EQ(Url.Url, u"");
}
