#include "print/Paginator.h"

#include <algorithm>
#include <cmath>

#include "images/Images.h"
#include "input/HtmlMath.h"
#include "layout/Table.h"
#include "platform/DisplayColors.h"
#include "style/Properties.h"

namespace quillon {

namespace {

int Trunc(double V) { return int(std::clamp(V, -2147483647.0, 2147483647.0)); }

// The canvas's font, pen and brush, put back after the document drew on it.
struct TSavedTools {
  TFontDesc Font;
  TPen Pen;
  TBrush Brush;
  explicit TSavedTools(TCanvas& C) : Font(C.Font()), Pen(C.Pen()), Brush(C.Brush()) {}
  void Restore(TCanvas& C) const {
    C.SetFont(Font);
    C.SetPen(Pen);
    C.SetBrush(Brush);
  }
};

// A page drawn in parts. Normally the document is drawn once through the page area; when a table
// with header or footer rows crosses the page's end, the page is a header band, then the body,
// then a footer band, each a draw of the document through a band of the page with the document's
// offset moved so that the part lands there. The table's paged state says which part comes next.
struct TPageParts {
  ThtDocument& Doc;
  TRect ARect;  // the page area
  int W, X;     // the layout width, and where the document is drawn
  int Top;      // the page area's top
  std::function<void(int Top, int Bottom)> ClipBand;
  std::function<void(int Bottom)> Whiteout;  // clears the page below its end
};

void DrawPageParts(TCanvas& C, const TPageParts& Pg) {
  ThtDocument& Doc = Pg.Doc;
  const bool DocNoOutput = Doc.NoOutput;
  // A table gives at most three parts per page; the bound only guards against a loop.
  for (int Part = 0; Part < 16; ++Part) {
    TTablePartRec* P = Doc.TablePartRec;
    const TTablePartType State = P ? P->TablePart : Normal;
    switch (State) {
      case Normal:
        Doc.Draw(C, Pg.ARect, Pg.W, Pg.X, 0, 0, 0);
        Pg.Whiteout(Doc.PageBottom - Doc.YOff);
        break;
      case DoHead: {
        Doc.SetYOffset(P->PartStart - Pg.Top);
        TRect R = Pg.ARect;
        R.Bottom = Pg.Top + P->PartHeight;
        Pg.ClipBand(Pg.Top, R.Bottom);
        Doc.Draw(C, R, Pg.W, Pg.X, 0, 0, 0);
        break;
      }
      case DoBody1:
      case DoBody2:
      case DoBody3: {
        TRect R = Pg.ARect;
        R.Top = Doc.PageBottom - Doc.YOff - 1;
        Doc.SetYOffset(P->PartStart - R.Top);
        // Drawn once without output, off the page, to let the table find this page's end; then
        // for real.
        Doc.NoOutput = true;
        Doc.Draw(C, R, Pg.W, Pg.X + 3 * Pg.W, 0, 0, 0);
        Doc.NoOutput = DocNoOutput;
        P->TablePart = DoBody2;
        R.Bottom = Doc.PageBottom - Doc.YOff + 1;
        Pg.ClipBand(R.Top, R.Bottom);
        Doc.Draw(C, R, Pg.W, Pg.X, 0, 0, 0);
        if (P->TablePart != Normal) Pg.Whiteout(Doc.PageBottom - Doc.YOff);
        break;
      }
      case DoFoot: {
        const int SavedBottom = Doc.PageBottom;
        TRect R = Pg.ARect;
        R.Top = Doc.PageBottom - Doc.YOff;
        R.Bottom = R.Top + P->PartHeight;
        Pg.ClipBand(R.Top, R.Bottom);
        Doc.SetYOffset(P->PartStart - R.Top);
        Doc.Draw(C, R, Pg.W, Pg.X, 0, 0, 0);
        Doc.PageBottom = SavedBottom;
        break;
      }
    }
    // A header band is followed by the body, a body by its footer band, on the same page.
    const TTablePartType Next = Doc.TablePartRec ? Doc.TablePartRec->TablePart : Normal;
    if (Next != DoBody1 && Next != DoBody2 && Next != DoFoot) break;
    if (State == Normal && Next != DoFoot) break;
  }
}

}  // namespace

// The page's geometry in device pixels (…Dev) and in the logical units the document is drawn in.
struct THtmlPaginator::TGeometry {
  // Logical units per inch: the screen's pixels per inch times the print scale, not rounded, so
  // that a scale chosen to fit the content to the page fits it. Mapped as LogPerInch logical units
  // onto the device's pixels per inch times Units (1 for whole units per inch, else 1000).
  double LogPixels = 96;
  int LogPerInch = 96, Units = 1, PPIX = 96, PPIY = 96;
  int PgWidth = 0, PgHeight = 0;
  int MLeftDev = 0, WDev = 0, MLeft = 0, W = 0, PgWidthLog = 0;
  int MTopDev = 0, HDev = 0, MTop = 0, H = 0, PgHeightLog = 0;
  int XOrg = 0;
  TRect ARect;
  TRegion MarginRgn, PageRgn;
  std::optional<TSavedTools> Saved;

  int DevY(int LogY) const { return MulDiv(LogY, PPIY * Units, LogPerInch); }
  void SetMapping(TCanvas& C, TPoint Org) const {
    C.SetMapping(TSize{LogPerInch, LogPerInch}, TSize{PPIX * Units, PPIY * Units});
    C.SetWindowOrg(Org);
  }
  void MakeMarginRegion() {
    MarginRgn = TRegion::FromRect(TRect{MLeftDev, std::max(0, MTopDev), std::min(PgWidth, MLeftDev + WDev + 2),
                                        std::min(PgHeight, MTopDev + HDev)});
  }
  void ClipBand(TCanvas& C, int TopDev, int BottomDev) const {
    const TRegion R = TRegion::FromRect(TRect{MLeftDev, TopDev, MLeftDev + WDev + 2, BottomDev});
    C.SelectClipRegion(&R);
  }
};

std::string PageRangeError(int FromPage, int ToPage, int PageCount) {
  if (FromPage < 1) return "page numbers start at 1; there is no page " + std::to_string(FromPage);
  if (ToPage < FromPage)
    return "the page range " + std::to_string(FromPage) + " to " + std::to_string(ToPage) +
           " is empty: its first page comes after its last";
  if (PageCount <= 0) return "the document has no pages to print";
  if (FromPage > PageCount) {
    const std::string Pages = PageCount == 1 ? "1 page" : std::to_string(PageCount) + " pages";
    return "the document has " + Pages + "; page " + std::to_string(FromPage) + " is not one of them";
  }
  return std::string();
}

void DoBackground2(TCanvas& Canvas, int Left, int Top, int Width, int Height, TColor Color, ThtDocument* Doc) {
  const TBrush OldBrush = Canvas.Brush();
  const TPen OldPen = Canvas.Pen();
  const TRect R{Left, Top, Left + Width, Top + Height};
  Canvas.SetBrush(TBrush{ColorToRGB(Color), bsSolid});
  Canvas.FillRect(R);
  ThtImage* Image = Doc && Doc->ShowImages ? Doc->GetBackgroundImage() : nullptr;
  if (Image && Image->GetImageWidth() > 0 && Image->GetImageHeight() > 0 && Width > 0 && Height > 0) {
    const int BW = Image->GetImageWidth(), BH = Image->GetImageHeight();
    int X, XLast, Y, YLast;
    // Placed relative to the page's rectangle, as on the screen relative to the window.
    CalcBackgroundLocationAndTiling(Doc->BackgroundImagePosition, R.Left, R.Top, R.Right, R.Bottom, -Left, -Top, Width,
                                    Height, BW, BH, X, XLast, Y, YLast);
    std::unique_ptr<ThtBitmapImage> Wide;
    if (BW == 1 || BH == 1) Wide = Image->EnlargeImage(XLast - X, YLast - Y);
    ThtImage* Draw = Wide ? Wide.get() : Image;
    DrawBackground(Canvas, R, X, Y, XLast, YLast, Draw, Draw->GetImageWidth(), Draw->GetImageHeight(),
                   ColorToRGB(Color));
  }
  Canvas.SetBrush(OldBrush);
  Canvas.SetPen(OldPen);
}

void THtmlPaginator::WhiteoutArea(ThtDocument& Doc, TCanvas& C, TGeometry& G, int Bottom, bool NoOutput) {
  if (!NoOutput) {
    // Parts of lines drawn above the page area or below this page's end are erased.
    const int L = G.MLeft + G.XOrg;
    C.SetBrush(TBrush{clWhite, bsSolid});
    C.SetPen(TPen{clWhite, psSolid, 1});
    C.Rectangle(TRect{L, 0, L + G.W + 1, G.MTop - 2});
    C.Rectangle(TRect{L, Bottom, L + G.W + 1, G.MTop + G.H + 1});
    if (Settings.PrintBackground && Bottom - G.MTop < G.H) {
      G.ClipBand(C, G.DevY(Bottom + 2), G.MTopDev + G.HDev);
      DoBackground2(C, L, G.MTop, G.W, G.H, Settings.BackgroundColor, &Doc);
    }
  }
  if (G.Saved) G.Saved->Restore(C);
}

void THtmlPaginator::DrawPage(ThtDocument& Doc, TCanvas& C, TGeometry& G, int X, bool NoOutput) {
  DrawPageParts(C, TPageParts{Doc, G.ARect, G.W, X, G.MTop,
                              [&](int Top, int Bottom) {
                                G.ClipBand(C, Top == G.MTop ? G.MTopDev : G.DevY(Top), G.DevY(Bottom));
                              },
                              [&](int Bottom) { WhiteoutArea(Doc, C, G, Bottom, NoOutput); }});
}

void THtmlPaginator::HtmlHeaderFooter(ThtDocument& Doc, TCanvas& C, TGeometry& G, bool Header, bool NoOutput,
                                      int DocHeight, bool& Stop) {
  const THeaderFooterEvent& Event = Header ? OnPrintHTMLHeader : OnPrintHTMLFooter;
  if (!Event) return;
  // A header or footer that fails is left out; the page is printed all the same.
  try {
    int XL = G.MLeft, XR = G.MLeft + G.W;
    THeaderFooterDoc HF = Event(Page, Doc.PageBottom > DocHeight, XL, XR, Stop);
    if (!HF.Doc || XR <= XL) return;
    ThtDocument& D = *HF.Doc;
    D.Printing = true;
    D.NoOutput = NoOutput;
    int ScrollWidth = 0, Curs = 0;
    const int Hh = D.DoLogic(C, 0, XR - XL, 300, 0, ScrollWidth, Curs);
    int Band;
    if (Header) {
      C.SetWindowOrg(TPoint{0, 0});
      Band = G.MTop;
      D.SetYOffset(Hh - G.MTop);
    } else {
      C.SetWindowOrg(TPoint{0, -G.MTop - G.H});
      Band = std::min(G.PgHeightLog - G.MTop - G.H, Hh);
      D.SetYOffset(0);
    }
    if (Band <= 0) return;
    const TRect R{XL, 0, XR, Band};
    D.SetPageArea(R);
    if (!NoOutput) DoBackground2(C, XL, 0, XR - XL, Band, HF.Background, &D);
    D.Draw(C, R, XR - XL, XL, 0, 0, 0);
  } catch (...) {
  }
}

void THtmlPaginator::MeasurePage(ThtPrinter& Prn, double MarginTop, TGeometry& G) const {
  G.LogPixels = std::clamp(Settings.ScreenPixelsPerInch * Settings.Scale, 1.0, 1e5);
  G.Units = std::abs(G.LogPixels - std::round(G.LogPixels)) < 1e-9 ? 1 : 1000;
  G.LogPerInch = int(std::llround(G.LogPixels * G.Units));
  G.PPIX = Prn.PixelsPerInchX();
  G.PPIY = Prn.PixelsPerInchY();
  G.PgWidth = Prn.PgWidth();
  G.PgHeight = Prn.PgHeight();
  if (G.PPIX <= 0 || G.PPIY <= 0) throw EPrinterError("Printer selected is not valid");
  if (int64_t(std::max(G.PPIX, G.PPIY)) * G.Units > 2147483647) throw EPrinterError("Printer selected is not valid");
  const double XRatio = G.LogPixels / G.PPIX, YRatio = G.LogPixels / G.PPIY;
  const int RightOff = std::max(0, Prn.PaperWidth() - Prn.PgWidth() - Prn.OffsetX());
  const int BottomOff = std::max(0, Prn.PaperHeight() - Prn.PgHeight() - Prn.OffsetY());
  G.MLeftDev = Trunc(Settings.MarginLeft / 2.54 * G.PPIX) - Prn.OffsetX();
  const int MRightDev = Trunc(Settings.MarginRight / 2.54 * G.PPIX) - RightOff;
  G.WDev = G.PgWidth - G.MLeftDev - MRightDev;
  G.MLeft = Trunc(G.MLeftDev * XRatio);
  // A hair above the product, so that a width that comes out whole is not lost to rounding.
  G.W = Trunc(G.WDev * XRatio + 1e-7);
  G.PgWidthLog = Trunc(G.PgWidth * XRatio);
  G.MTopDev = Trunc(MarginTop / 2.54 * G.PPIY) - Prn.OffsetY();
  const int MBottomDev = Trunc(Settings.MarginBottom / 2.54 * G.PPIY) - BottomOff;
  G.HDev = G.PgHeight - G.MTopDev - MBottomDev;
  G.MTop = Trunc(G.MTopDev * YRatio);
  G.H = Trunc(G.HDev * YRatio);
  G.PgHeightLog = Trunc(G.PgHeight * YRatio);
  // Margins wider than the paper leave no page to lay the document out on.
  if (G.W < 1 || G.H < 1) throw EPrinterError("The print margins leave no room on the page");
  G.ARect = TRect{G.MLeft, G.MTop, G.MLeft + G.W, G.MTop + G.H};
}

void THtmlPaginator::FollowMarginTop(TGeometry& G, const TGeometry& First, double FirstMarginTop,
                                     double& UsedMarginTop) const {
  const double NowTop = CurrentMarginTop ? CurrentMarginTop() : UsedMarginTop;
  if (NowTop == UsedMarginTop) return;
  UsedMarginTop = NowTop;
  const double Delta = NowTop - FirstMarginTop;
  const int MTop = First.MTop + Trunc(Delta / 2.54 * G.LogPixels);
  const int MTopDev = First.MTopDev + Trunc(Delta / 2.54 * G.PPIY);
  const int H = First.H - (MTop - First.MTop), HDev = First.HDev - (MTopDev - First.MTopDev);
  // A margin that leaves almost no page is not taken: every page would hold a sliver.
  if (H >= std::max(1, First.H / 10) && HDev >= 1) {
    G.MTop = MTop;
    G.MTopDev = MTopDev;
    G.H = H;
    G.HDev = HDev;
    G.ARect = TRect{G.MLeft, G.MTop, G.MLeft + G.W, G.MTop + G.H};
    G.MakeMarginRegion();
  }
}

void THtmlPaginator::DrawHeadersAndFooters(ThtDocument& Doc, TCanvas& PC, TGeometry& G, bool NoOutput, int DocHeight,
                                           bool& Stop) {
  if (G.Saved) PC.SetPen(G.Saved->Pen);
  const int OldAlign = PC.TextAlign();
  PC.SetTextAlign(TA_LEFT | TA_TOP);
  PC.SelectClipRegion(&G.PageRgn);
  if (OnPrintHeader) {
    PC.SetWindowOrg(TPoint{G.XOrg, 0});
    OnPrintHeader(PC, Page, G.PgWidthLog, G.MTop, Stop);
  }
  if (OnPrintFooter) {
    PC.SetWindowOrg(TPoint{G.XOrg, -G.MTop - G.H});
    OnPrintFooter(PC, Page, G.PgWidthLog, G.PgHeightLog - G.MTop - G.H, Stop);
  }
  HtmlHeaderFooter(Doc, PC, G, true, NoOutput, DocHeight, Stop);
  HtmlHeaderFooter(Doc, PC, G, false, NoOutput, DocHeight, Stop);
  PC.SetTextAlign(OldAlign);
  PC.SelectClipRegion(nullptr);
  PC.SetWindowOrg(TPoint{G.XOrg, 0});
}

void THtmlPaginator::PrintSheet(ThtDocument& Doc, ThtPrinter& Prn, TGeometry& G, int Column, bool Shown, bool NoOutput,
                                int DocHeight, bool& SheetUsed, bool& Stop) {
  if (Shown && SheetUsed) Prn.NewPage();
  TCanvas& PC = Prn.Canvas();
  G.XOrg = Column * G.W;
  G.Saved.emplace(PC);
  G.SetMapping(PC, TPoint{G.XOrg, 0});
  PC.SelectClipRegion(&G.MarginRgn);
  int X = G.MLeft;
  if (!Shown) {
    // Pages that are not printed are still drawn, without output and off the page, so that
    // page ends fall where a full run puts them.
    X = G.MLeft + G.XOrg + 3 * G.W;
    Doc.NoOutput = true;
  } else if (Settings.PrintBackground && !NoOutput) {
    DoBackground2(PC, G.MLeft + G.XOrg, G.MTop, G.W, G.H, Settings.BackgroundColor, &Doc);
  }
  DrawPage(Doc, PC, G, X, NoOutput || !Shown);
  Doc.NoOutput = NoOutput;
  PC.SelectClipRegion(nullptr);
  if (Shown) {
    SheetUsed = true;
    DrawHeadersAndFooters(Doc, PC, G, NoOutput, DocHeight, Stop);
  }
}

int THtmlPaginator::Print(ThtDocument& Doc, ThtPrinter& Prn, int FromPage, int ToPage, ThtPrintPreviewMode Mode) {
  const bool NoOutput = Mode == ppNoOutput;
  Page = 0;
  Doc.TablePartRec = nullptr;
  Doc.PrintingTable = nullptr;
  Doc.SetYOffset(0);
  Doc.Printing = true;
  Doc.PrintBackground = Settings.PrintBackground;
  // Printing every background prints the tables' too, and light text stays light on them.
  if (Settings.PrintBackground) Doc.PrintTableBackground = true;
  Doc.NoOutput = NoOutput;
  Doc.SetBackground(0xFFFFFF);
  const double FirstMarginTop = CurrentMarginTop ? CurrentMarginTop() : Settings.MarginTop;
  double UsedMarginTop = FirstMarginTop;
  Page = 1;
  if (Prn.Printing())
    Prn.NewPage();
  else
    Prn.BeginDoc();
  try {
    TCanvas& C = Prn.Canvas();
    TGeometry G;
    MeasurePage(Prn, FirstMarginTop, G);
    TGeometry First;  // the first page's top margin and height, which a taller header changes
    First.MTop = G.MTop;
    First.MTopDev = G.MTopDev;
    First.H = G.H;
    First.HDev = G.HDev;
    G.SetMapping(C, TPoint{0, 0});
    Doc.SetYOffset(0);
    Doc.SetPageArea(G.ARect);
    int ScrollWidth = 0, Curs = 0;
    const int DocHeight = Doc.DoLogic(C, 0, G.W, G.H, 0, ScrollWidth, Curs);
    if (Mode == ppNoOutput || Mode == ppPreview) {
      PrintedSize = TPoint{ScrollWidth, DocHeight};
      PageSize = TPoint{G.W, G.H};
      WidthRatio = double(ScrollWidth) / G.W;
      if (WidthRatio > 1) WidthRatio = std::round(WidthRatio * G.LogPixels + 0.5) / G.LogPixels;
    }
    G.MakeMarginRegion();
    G.PageRgn = TRegion::FromRect(TRect{0, 0, G.PgWidth, G.PgHeight});
    bool Stop = false;
    if (ProcessMessages) ProcessMessages();
    if (OnPageEvent) OnPageEvent(Page, Stop);
    const int HPages = std::clamp(int((int64_t(ScrollWidth) + G.W - 1) / G.W), 1, std::max(1, Settings.MaxHPages));

    int PageBottom = 0;
    bool SheetUsed = false;  // the printer's current sheet has a page on it
    while (Page <= ToPage && !Stop) {
      Doc.SetYOffset(PageBottom - G.MTop);
      Doc.SetPageArea(G.ARect);
      // Every sheet of a page starts from the same table state.
      TTablePartRec* StartRec = Doc.TablePartRec;
      const TTablePartRec StartState = StartRec ? *StartRec : TTablePartRec{};
      THtmlTable* const StartTable = Doc.PrintingTable;
      const int StartDocBottom = Doc.PageBottom;
      for (int I = 0; I < HPages; ++I) {
        if (I > 0) {
          Doc.TablePartRec = StartRec;
          if (StartRec) *StartRec = StartState;
          Doc.PrintingTable = StartTable;
          Doc.PageBottom = StartDocBottom;
          Doc.SetYOffset(PageBottom - G.MTop);
        }
        const bool Shown = Page >= FromPage && Page <= ToPage;
        PrintSheet(Doc, Prn, G, I, Shown, NoOutput, DocHeight, SheetUsed, Stop);
        // A header handler may have made room for a taller header: the pages that follow start
        // lower and are shorter by as much.
        FollowMarginTop(G, First, FirstMarginTop, UsedMarginTop);
        if (I < HPages - 1) ++Page;
      }
      const int Previous = PageBottom;
      PageBottom = Doc.PageBottom;
      if (PageBottom <= Previous) {
        // Nothing could be placed (a row or picture that never fits): the page is taken whole,
        // cut where it ends, rather than dropping the rest of the document.
        PageBottom = Previous + G.H;
      }
      if (ProcessMessages) ProcessMessages();
      if (OnPageEvent) OnPageEvent(Page, Stop);
      const bool Done = PageBottom >= DocHeight - Settings.BottomMargin;
      ++Page;
      if (Done) break;
    }
    FinishJob(Prn, Mode, SheetUsed);
  } catch (...) {
    AbandonJob(Prn, Mode);
    Doc.TablePartRec = nullptr;
    throw;
  }
  Doc.TablePartRec = nullptr;
  Doc.PrintingTable = nullptr;
  return Page - 1;
}

void THtmlPaginator::FinishJob(ThtPrinter& Prn, ThtPrintPreviewMode Mode, bool SheetUsed) {
  if (Mode == ppNoOutput || Mode == ppPreview)
    Prn.EndDoc();
  else if (Mode == ppSinglePrint) {
    // Nothing in the range asked for: no blank sheet comes out.
    if (!SheetUsed)
      Prn.Abort();
    else
      Prn.EndDoc();
  }
}

void THtmlPaginator::AbandonJob(ThtPrinter& Prn, ThtPrintPreviewMode Mode) {
  // The job does not stay half done: a preview keeps what was recorded, a job of its own is
  // dropped; an open job is its owner's to close.
  try {
    if (Prn.Printing()) {
      if (Mode == ppNoOutput || Mode == ppPreview)
        Prn.EndDoc();
      else if (Mode == ppSinglePrint)
        Prn.Abort();
    }
  } catch (...) {
  }
}

std::vector<std::unique_ptr<TMetafile>> MakePagedMetaFiles(
    ThtDocument& Doc, int Width, int Height,
    const std::function<void(int Page, const ThtString& Url, const ThtString& Target, const TRect& R)>& OnLinkDrawn,
    const std::function<void()>& ProcessMessages) {
  std::vector<std::unique_ptr<TMetafile>> List;
  if (Width < 1 || Height < 1) return List;
  Doc.TablePartRec = nullptr;
  Doc.PrintingTable = nullptr;
  Doc.NoOutput = false;
  Doc.Printing = true;
  Doc.LinkPage = 0;
  Doc.LinkDrawnEvent = OnLinkDrawn;
  const int PPI = CurrentPlatform().PixelsPerInch();
  const TRect ARect{0, 0, Width, Height};
  const TColor Background = ThemedColor(Doc.BackGround);
  int DocHeight = 0, PageBottom = 0;
  auto Fill = [&](TCanvas& C, const TRect& R) {
    C.SetBrush(TBrush{Background, bsSolid});
    C.FillRect(R);
  };
  do {
    auto M = CurrentPlatform().CreateMetafile(Width, Height, PPI);
    TCanvas& C = M->RecordingCanvas();
    if (List.empty()) {
      int ScrollWidth = 0, Curs = 0;
      DocHeight = Doc.DoLogic(C, 0, Width, Height, 0, ScrollWidth, Curs);
    }
    Doc.SetYOffset(PageBottom);
    Doc.SetPageArea(ARect);
    Fill(C, TRect{0, 0, Width + 1, Height});
    DrawPageParts(C, TPageParts{Doc, ARect, Width, 0, 0,
                                [&](int Top, int Bottom) {
                                  const TRegion R = TRegion::FromRect(TRect{0, Top, Width + 1, Bottom});
                                  C.SelectClipRegion(&R);
                                },
                                [&](int Bottom) {
                                  Fill(C, TRect{0, Bottom, Width + 1, Height + 1});
                                }});
    C.SelectClipRegion(nullptr);
    M->EndRecording();
    List.push_back(std::move(M));
    const int Previous = PageBottom;
    PageBottom = Doc.PageBottom;
    if (PageBottom <= Previous) PageBottom = Previous + Height;
    ++Doc.LinkPage;
    if (ProcessMessages) ProcessMessages();
  } while (PageBottom < DocHeight);
  Doc.LinkDrawnEvent = nullptr;
  Doc.TablePartRec = nullptr;
  Doc.PrintingTable = nullptr;
  return List;
}

}  // namespace quillon
