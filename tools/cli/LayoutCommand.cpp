// quillon-cli layout FILE [--width N] [--resized-from N,...] [--fixed] [--json]: the laid-out
// document, one line per block and section, indented by depth, with its class, tag#id, border box
// in document coordinates and its lines of text:
//
//   TBodyBlock body at (10,5) size 780x44
//     TBlock p#intro at (10,5) size 780x20
//       TSection at (10,5) size 780x20
//         line at (10,5) height 20 "Hello, world"
//
// With --resized-from W1,W2,... it is laid out at those widths in turn first, as a window resized
// to --width at last is: what a later layout keeps from an earlier one must not change it.
//
// With --json instead: {"ID": {"x": X, "y": Y, "width": W, "height": H}} for every element with an
// id whose box the layout knows.
// quillon-cli render FILE -o OUT.png [--width N] [--height N] [--scroll Y]: the document painted by
// the Qt backend into a PNG, the window scrolled down by Y.
// quillon-cli bench FILE [--runs N] [--width N] [--fixed]: reading, styling and layout N times;
// the last line is "median_ms=<number> peak_rss_kb=<number>".
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "layout/Block.h"
#include "layout/BodyRuleFieldsetBlocks.h"
#include "layout/InlineBlock.h"
#include "layout/ListItems.h"
#include "layout/Section.h"
#include "layout/TableBlocks.h"
#include "platform/Platform.h"
#ifdef QUILLON_CLI_WITH_QT
#include <QImage>

#include "platform/qt/QtPlatform.h"
#endif
#include "tools/cli/CliCommon.h"
#include "tools/cli/DocumentLoader.h"

namespace quillon::cli {

namespace {

const char* ClassName(const TSectionBase& S) {
  if (dynamic_cast<const TBodyBlock*>(&S)) return "TBodyBlock";
  if (dynamic_cast<const TBlockLI*>(&S)) return "TBlockLI";
  if (dynamic_cast<const TListBlock*>(&S)) return "TListBlock";
  if (dynamic_cast<const THRBlock*>(&S)) return "THRBlock";
  if (dynamic_cast<const TFieldsetBlock*>(&S)) return "TFieldsetBlock";
  if (dynamic_cast<const TTableAndCaptionBlock*>(&S)) return "TTableAndCaptionBlock";
  if (dynamic_cast<const TTableBlock*>(&S)) return "TTableBlock";
  if (dynamic_cast<const THtmlTable*>(&S)) return "THtmlTable";
  if (dynamic_cast<const TInlineBlock*>(&S)) return "TInlineBlock";
  if (dynamic_cast<const TBlock*>(&S)) return "TBlock";
  if (dynamic_cast<const TSection*>(&S)) return "TSection";
  if (dynamic_cast<const THorzLine*>(&S)) return "THorzLine";
  if (dynamic_cast<const TPage*>(&S)) return "TPage";
  if (dynamic_cast<const TLineBreak*>(&S)) return "TLineBreak";
  return "TSectionBase";
}

std::string TagId(const TSectionBase& S) {
  std::string R;
  if (const TProperties* P = S.Properties()) R = ToUtf8(P->PropTag);
  if (!S.HtmlId().empty()) R += "#" + ToUtf8(S.HtmlId());
  return R;
}

// The border box of a laid-out block, moved as it is painted (by a relative offset).
TRect BorderBox(const TBlock& B) {
  const ThtMarginArray& M = B.MargArray;
  const TPoint Shift = B.PaintShift();
  const int Left = B.DrawRect.Left + Shift.X;
  const int Right = Left + M[PaddingLeft] + M[BorderLeftWidth] + B.ContentWidth + M[PaddingRight] + M[BorderRightWidth];
  const int Bottom = B.ContentBot - std::max(M[MarginBottom], 0);
  return TRect{Left, B.DrawTop + Shift.Y, Right, std::max(Bottom, B.DrawTop) + Shift.Y};
}

// Everything inside a block moves with it.
TPoint Inside(const TBlock& B, TPoint D) {
  const TPoint Shift = B.PaintShift();
  return TPoint{D.X + Shift.X, D.Y + Shift.Y};
}

TRect Moved(TRect R, TPoint D) { return TRect{R.Left + D.X, R.Top + D.Y, R.Right + D.X, R.Bottom + D.Y}; }

// D: how far the content is from its layout position (table cells lay theirs out from 0, and
// relative offsets move what is inside).
TRect BoxOf(const TSectionBase& S, TPoint D = {}) {
  if (auto* B = dynamic_cast<const TBlock*>(&S)) return Moved(BorderBox(*B), D);
  // A text section: as wide as its widest line.
  if (auto* T = dynamic_cast<const TSection*>(&S))
    return Moved(TRect{S.DrawRect.Left, S.YDraw, S.DrawRect.Left + T->TextWidth, S.YDraw + S.SectionHeight}, D);
  return Moved(TRect{S.DrawRect.Left, S.YDraw, std::max(S.DrawRect.Right, S.DrawRect.Left), S.YDraw + S.SectionHeight},
               D);
}

// Each cell of a laid-out table, in row and column order: its border box in document coordinates
// and the x its content is laid out from.
template <class F>
void ForEachPlacedCell(const THtmlTable& T, TPoint D, F&& Fn) {
  int Y = T.YDraw + D.Y;
  for (size_t R = 0; R < T.Rows.size(); ++R) {
    const TCellList& Row = *T.Rows[R];
    int X = T.DrawX + D.X;
    for (int I = 0; I < Row.Count(); ++I) {
      if (const TCellObjBase* E = Row[I]; E && E->GetCell()) {
        auto& C = static_cast<const TCellObj&>(*E);
        const TRect Box{X + T.CellSpacingHorz, Y + T.CellSpacingVert, X + C.FWd, Y + C.FHt};
        Fn(int(R), C, Box, X + T.CellSpacingHorz + C.FBrd.Left + C.FPad.Left);
      }
      if (I < int(T.Widths.size())) X += T.Widths[size_t(I)];
    }
    Y += R < T.Heights.size() ? T.Heights[R] : 0;
  }
}

std::string Quote(ThtStringView Text) {
  ThtString T;
  for (ThtChar C : Text) T += C == 8 ? u'\n' : (C == 4 || C == 2) ? u'\uFFFC' : C;
  return "\"" + Escape(ToUtf8(T)) + "\"";
}

void DumpCell(const TCellBasic& Cell, int Depth, std::ostream& Out, TPoint D = {});

// The blocks of the inline-blocks in a text section's lines.
template <class F>
void ForEachInlineBlock(const TSection& T, F&& Fn) {
  for (int I = 0; I < T.Images.Count(); ++I)
    if (TInlineBlockObj* O = T.Images[I].AsInlineBlock(); O && O->FDisplay != pdNone) Fn(O->Block());
}

void DumpSection(const TSectionBase& S, int Depth, std::ostream& Out, TPoint D = {}) {
  const TRect R = BoxOf(S, D);
  const std::string Indent(size_t(2 * Depth), ' ');
  Out << Indent << ClassName(S);
  if (std::string T = TagId(S); !T.empty()) Out << ' ' << T;
  Out << " at (" << R.Left << ',' << R.Top << ") size " << R.Width() << 'x' << R.Height();
  if (S.FFloating == aLeft || S.FFloating == aRight) Out << " float";
  if (S.FPositioning == posAbsolute || S.FPositioning == posFixed) Out << " abs";
  if (S.FPositioning == posRelative) Out << " rel";
  Out << '\n';
  if (auto* Sec = dynamic_cast<const TSection*>(&S)) {
    for (const auto& L : Sec->Lines) {
      Out << Indent << "  line at (" << L.DrawXX + D.X << ',' << L.DrawY + D.Y << ") height " << L.LineImgHt << ' '
          << Quote(ThtStringView(Sec->BuffS).substr(size_t(L.Start), size_t(L.Ln))) << '\n';
    }
    ForEachInlineBlock(*Sec, [&](const TInlineBlock& B) { DumpSection(B, Depth + 1, Out, D); });
  } else if (auto* F = dynamic_cast<const TFieldsetBlock*>(&S)) {
    Out << Indent << "  legend\n";
    DumpCell(*F->FLegend, Depth + 2, Out, D);
    DumpCell(*F->MyCell, Depth + 1, Out, Inside(*F, D));
  } else if (auto* B = dynamic_cast<const TBlock*>(&S)) {
    DumpCell(*B->MyCell, Depth + 1, Out, Inside(*B, D));
  } else if (auto* T = dynamic_cast<const THtmlTable*>(&S)) {
    int LastRow = -1;
    ForEachPlacedCell(*T, D, [&](int Row, const TCellObj& C, const TRect& Box, int ContentX) {
      if (Row != LastRow) {
        Out << Indent << "  row " << Row << '\n';
        LastRow = Row;
      }
      Out << Indent << "    TCellObj " << ToUtf8(C.TagName());
      if (!C.HtmlId().empty()) Out << '#' << ToUtf8(C.HtmlId());
      Out << " at (" << Box.Left << ',' << Box.Top << ") size " << Box.Width() << 'x' << Box.Height() << '\n';
      DumpCell(C.FCell, Depth + 3, Out, TPoint{ContentX, D.Y});
    });
  }
}

void DumpCell(const TCellBasic& Cell, int Depth, std::ostream& Out, TPoint D) {
  for (const auto& S : Cell.Items()) DumpSection(*S, Depth, Out, D);
}

// An object in a line with an ID: its box, unless it is not shown.
void CollectObjectIds(TCanvas& Canvas, const TSection& T, std::map<std::string, TRect>& Boxes, TPoint D) {
  for (const TFloatingObjList* List : {&T.Images, &T.FormControls})
    for (int I = 0; I < List->Count(); ++I) {
      const TFloatingObj& O = (*List)[I];
      if (O.HtmlId().empty() || O.FDisplay == pdNone) continue;
      if (const TRect R = T.ObjectBox(Canvas, O, List == &T.FormControls); R.Right > R.Left || R.Bottom > R.Top)
        Boxes.emplace(ToUtf8(O.HtmlId()), Moved(R, D));
    }
}

void CollectIds(TCanvas& Canvas, const TCellBasic& Cell, std::map<std::string, TRect>& Boxes, TPoint D = {}) {
  for (const auto& S : Cell.Items()) {
    if (auto* T = dynamic_cast<const TSection*>(S.get())) {
      CollectObjectIds(Canvas, *T, Boxes, D);
      ForEachInlineBlock(*T, [&](const TInlineBlock& B) {
        if (!B.HtmlId().empty()) Boxes.emplace(ToUtf8(B.HtmlId()), BoxOf(B, D));
        CollectIds(Canvas, *B.MyCell, Boxes, Inside(B, D));
      });
      continue;
    }
    auto* B = dynamic_cast<const TBlock*>(S.get());
    // An element that is not shown makes no box, nor does anything inside it.
    if (B && B->CalcDisplayIntern() == pdNone) continue;
    if (!S->HtmlId().empty() && B) Boxes.emplace(ToUtf8(S->HtmlId()), BoxOf(*S, D));
    if (auto* F = dynamic_cast<const TFieldsetBlock*>(S.get())) CollectIds(Canvas, *F->FLegend, Boxes, D);
    if (B) CollectIds(Canvas, *B->MyCell, Boxes, Inside(*B, D));
    if (auto* T = dynamic_cast<const THtmlTable*>(S.get()))
      ForEachPlacedCell(*T, D, [&](int, const TCellObj& C, const TRect& Box, int ContentX) {
        if (!C.HtmlId().empty()) Boxes.emplace(ToUtf8(C.HtmlId()), Box);
        CollectIds(Canvas, C.FCell, Boxes, TPoint{ContentX, D.Y});
      });
  }
}

// An inline element with an ID: where it ends in the source (it starts where its ID was read).
struct TInlineSpan {
  ThtString Id;
  int32_t End = -1;
};

// Records the end of every element with an ID as the document is read.
void WatchInlineIds(ThtDocument& D, std::vector<TInlineSpan>& Spans) {
  D.FPropStack.OnClosed = [&Spans](const TProperties& P, int32_t SIndex) {
    if (!P.PropID.empty()) Spans.push_back(TInlineSpan{P.PropID, SIndex});
  };
}

// Adds to R the boxes of the characters From .. To (document positions, To excluded) on the lines
// of every text section inside Cell: one box per line, as high as the line's text.
void UnitePieces(TCanvas& Canvas, const TCellBasic& Cell, int From, int To, std::optional<TRect>& R, TPoint D = {}) {
  for (const auto& S : Cell.Items()) {
    if (auto* B = dynamic_cast<const TBlock*>(S.get())) {
      if (B->CalcDisplayIntern() != pdNone) UnitePieces(Canvas, *B->MyCell, From, To, R, Inside(*B, D));
      continue;
    }
    if (auto* Tb = dynamic_cast<const THtmlTable*>(S.get())) {
      ForEachPlacedCell(*Tb, D, [&](int, const TCellObj& C, const TRect&, int ContentX) {
        UnitePieces(Canvas, C.FCell, From, To, R, TPoint{ContentX, D.Y});
      });
      continue;
    }
    auto* T = dynamic_cast<const TSection*>(S.get());
    if (!T) continue;
    ForEachInlineBlock(*T, [&](const TInlineBlock& B) { UnitePieces(Canvas, *B.MyCell, From, To, R, Inside(B, D)); });
    if (T->StartCurs >= To || T->StartCurs + T->Len <= From) continue;
    for (const ThtLineRec& L : T->Lines) {
      const int LineStart = T->StartCurs + L.Start;
      int A = std::max(From, LineStart), E = std::min(To, LineStart + L.Ln);
      // Blanks where a line breaks are not part of any box.
      while (E > A && T->BuffS[size_t(E - 1 - T->StartCurs)] == u' ') --E;
      if (A >= E) continue;
      const int X = L.DrawXX + T->FindTextWidth(Canvas, L.Start, A - LineStart);
      const int W = T->FindTextWidth(Canvas, A - T->StartCurs, E - A);
      const TRect Piece = Moved(TRect{X, L.DrawY + L.SpaceBefore, X + W, L.DrawY + L.SpaceBefore + L.LineHt}, D);
      if (!R)
        R = Piece;
      else
        R = TRect{std::min(R->Left, Piece.Left), std::min(R->Top, Piece.Top), std::max(R->Right, Piece.Right),
                  std::max(R->Bottom, Piece.Bottom)};
    }
  }
}

// The inline elements' boxes: the union of their pieces on the lines.
void CollectInlineIds(ThtDocument& D, const std::vector<TInlineSpan>& Spans, std::map<std::string, TRect>& Boxes) {
  for (const TInlineSpan& Span : Spans) {
    auto* Place = dynamic_cast<TChPosObj*>(D.IDNameList.Find(Span.Id));
    if (!Place || Boxes.count(ToUtf8(Span.Id))) continue;
    const int From = D.FindDocPos(Place->FChPos, false), To = D.FindDocPos(Span.End, false);
    std::optional<TRect> R;
    UnitePieces(CurrentPlatform().ScreenCanvas(), D, From, To, R);
    if (R) Boxes.emplace(ToUtf8(Span.Id), *R);
  }
}

struct TOptions {
  std::string File, Output;
  int Width = 800, Height = 0, Runs = 10, Scroll = 0;
  bool Fixed = false, Json = false, Text = false;
  std::vector<int> ResizedFrom;  // layout: widths laid out at before Width
};

// Parses the options a command allows; false (with the message given) on wrong usage.
bool ParseOptions(const std::vector<std::string>& Args, const std::string& Usage, bool AllowOutput, TOptions& O) {
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    auto Number = [&](int& Into, int Min, int Max) {
      return I + 1 < Args.size() && ParseIntOption(Args[++I], Min, Max, Into);
    };
    bool Ok = true;
    if (A == "--width")
      Ok = Number(O.Width, 1, 100000);
    else if (A == "--height")
      Ok = Number(O.Height, 1, 100000);
    else if (A == "--scroll" && AllowOutput)
      Ok = Number(O.Scroll, 0, 100000000);
    else if (A == "--resized-from" && Usage.find("--resized-from") != std::string::npos && I + 1 < Args.size()) {
      std::istringstream List(Args[++I]);
      for (std::string W; Ok && std::getline(List, W, ',');) {
        int V = 0;
        Ok = ParseIntOption(W, 1, 100000, V) && O.ResizedFrom.size() < 16;
        O.ResizedFrom.push_back(V);
      }
      Ok = Ok && !O.ResizedFrom.empty();
    } else if (A == "--runs")
      Ok = Number(O.Runs, 1, 100000);
    else if (A == "--fixed")
      O.Fixed = true;
    else if (A == "--text")
      O.Text = true;
    else if (A == "--json")
      O.Json = true;
    else if (A == "-o" && AllowOutput && I + 1 < Args.size())
      O.Output = Args[++I];
    else if (O.File.empty() && !A.empty() && A[0] != '-')
      O.File = A;
    else
      Ok = false;
    if (!Ok) {
      ReportError("usage: " + Usage);
      return false;
    }
  }
  if (O.File.empty() || (AllowOutput && O.Output.empty())) {
    ReportError("usage: " + Usage);
    return false;
  }
  return true;
}

}  // namespace

int RunLayout(const std::vector<std::string>& Args) {
  TOptions O;
  if (!ParseOptions(Args, "quillon-cli layout FILE [--width N] [--resized-from N,...] [--fixed] [--json] [--text]",
                    false, O))
    return ExitUsage;
  auto Bytes = ReadInputFile(O.File);
  if (!Bytes) return ExitUnreadable;
  auto Platform = UsePlatform(O.Fixed);
  std::vector<TInlineSpan> Spans;
  std::vector<int> Widths = O.ResizedFrom;
  Widths.push_back(O.Width);
  TLoadedDocument L = LoadDocument(std::move(*Bytes), O.File, Widths[0], O.Text, [&](ThtDocument& D) {
    if (O.Json) WatchInlineIds(D, Spans);
  });
  for (size_t I = 1; I < Widths.size(); ++I) LayOut(L, Widths[I]);
  L.Document->FPropStack.OnClosed = nullptr;
  std::ostringstream Out;
  if (O.Json) {
    std::map<std::string, TRect> Boxes;
    CollectIds(CurrentPlatform().ScreenCanvas(), *L.Document, Boxes);
    CollectInlineIds(*L.Document, Spans, Boxes);
    Out << '{';
    bool First = true;
    for (const auto& [Id, R] : Boxes) {
      Out << (First ? "" : ", ") << '"' << Escape(Id) << "\": {\"x\": " << R.Left << ", \"y\": " << R.Top
          << ", \"width\": " << R.Width() << ", \"height\": " << R.Height() << '}';
      First = false;
    }
    Out << "}\n";
  } else {
    Out << "document width " << O.Width << " height " << L.Height << '\n';
    DumpCell(*L.Document, 0, Out);
  }
  std::cout << Out.str();
  SetCurrentPlatform(nullptr);
  return 0;
}

#ifdef QUILLON_CLI_WITH_QT
int RunRender(const std::vector<std::string>& Args) {
  TOptions O;
  if (!ParseOptions(Args, "quillon-cli render FILE -o OUT.png [--width N] [--height N] [--scroll Y] [--text]", true, O))
    return ExitUsage;
  auto Bytes = ReadInputFile(O.File);
  if (!Bytes) return ExitUnreadable;
  auto Platform = UsePlatform(false);
  TLoadedDocument L = LoadDocument(std::move(*Bytes), O.File, O.Width, O.Text);
  const int Height = O.Height > 0 ? O.Height : std::clamp(L.Height, 1, 20000);
  auto Bitmap = CurrentPlatform().CreateBitmap(O.Width, Height);
  TCanvas& C = Bitmap->Canvas();
  C.SetBrush(TBrush{L.Document->BackGround, bsSolid});
  const TRect Page{0, 0, O.Width, Height};
  // The page background, its picture tiled over the whole document as the viewer does.
  if (ThtImage* Image = L.Document->GetBackgroundImage(); Image && Image->GetImageWidth() > 0) {
    int X, XLast, Y, YLast;
    CalcBackgroundLocationAndTiling(L.Document->BackgroundImagePosition, 0, 0, O.Width, Height, 0, 0, O.Width, Height,
                                    Image->GetImageWidth(), Image->GetImageHeight(), X, XLast, Y, YLast);
    DrawBackground(C, Page, X, Y, XLast, YLast, Image, Image->GetImageWidth(), Image->GetImageHeight(),
                   L.Document->BackGround);
  } else {
    C.FillRect(Page);
  }
  // Scrolled, the window shows the document from Y on, as the viewer does.
  L.Document->SetYOffset(O.Scroll);
  L.Document->Draw(C, TRect{0, 0, O.Width, Height}, O.Width, 0, 0, 0, 0);
  const QImage& Img = static_cast<TQtBitmap&>(*Bitmap).Image();
  if (!Img.save(QString::fromStdString(O.Output), "PNG")) {
    ReportError("cannot write '" + O.Output + "'");
    SetCurrentPlatform(nullptr);
    return ExitUnreadable;
  }
  SetCurrentPlatform(nullptr);
  return 0;
}
#endif

int RunBench(const std::vector<std::string>& Args) {
  TOptions O;
  if (!ParseOptions(Args, "quillon-cli bench FILE [--runs N] [--width N] [--fixed] [--text]", false, O))
    return ExitUsage;
  auto Bytes = ReadInputFile(O.File);
  if (!Bytes) return ExitUnreadable;
  auto Platform = UsePlatform(O.Fixed);
  std::vector<double> Times;
  for (int I = 0; I < O.Runs; ++I) {
    // Each run reads the file before the clock starts and hands its bytes over, as the viewer
    // does: no second copy is held beside the document's.
    if (!Bytes) Bytes = ReadInputFile(O.File);
    if (!Bytes) break;
    auto T0 = std::chrono::steady_clock::now();
    TLoadedDocument L = LoadDocument(std::move(*Bytes), O.File, O.Width, O.Text);
    auto T1 = std::chrono::steady_clock::now();
    Bytes.reset();
    Times.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
    std::cout << "run " << I + 1 << " ms=" << Times.back() << " height=" << L.Height << '\n';
  }
  if (Times.size() < size_t(O.Runs)) {
    SetCurrentPlatform(nullptr);
    return ExitUnreadable;
  }
  std::sort(Times.begin(), Times.end());
  const double Median =
      Times.size() % 2 ? Times[Times.size() / 2] : (Times[Times.size() / 2 - 1] + Times[Times.size() / 2]) / 2;
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  std::cout << "median_ms=" << Median << " peak_rss_kb=" << Usage.ru_maxrss << '\n';
  SetCurrentPlatform(nullptr);
  return 0;
}

}  // namespace quillon::cli
