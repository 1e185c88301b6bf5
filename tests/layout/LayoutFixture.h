// What the layout tests share: a document with the default style sheet, a property stack to make
// elements' properties, and a content section of fixed size.
#pragma once

#include "layout/Block.h"
#include "layout/Document.h"
#include "platform/Platform.h"

namespace quillon::layouttest {

// A content section of fixed height that takes the whole width offered.
struct Box : TSectionBase {
  int H;
  int DrawnAtX = -1, DrawnAtY = -1;
  std::vector<const Box*>* PaintLog = nullptr;
  Box(TCellBasic* Parent, int AH) : TSectionBase(Parent, nullptr, nullptr), H(AH) {}
  int DrawLogic1(TCanvas&, int, int Y, int, int, int AWidth, int, int, TIndentManager& IMgr, int& MaxWidth,
                 int& Curs) override {
    StartCurs = Curs;
    YDraw = DrawTop = ContentTop = Y;
    ContentBot = DrawBot = Y + H;
    MaxWidth = std::min(AWidth, 50);
    LeftAt = IMgr.LeftIndent(Y);
    SectionHeight = H;
    return H;
  }
  int Draw1(TCanvas&, const TRect&, TIndentManager&, int X, int, int) override {
    DrawnAtX = X;
    DrawnAtY = YDraw;
    if (PaintLog) PaintLog->push_back(this);
    return YDraw + H;
  }
  void MinMaxWidth(TCanvas&, int& Min, int& Max) override { Min = Max = MinWidth; }
  int LeftAt = -1;
  int MinWidth = 50;
};

// A document and its property stack; Block() makes an element's block from a style attribute.
struct Env {
  ThtDocument Doc;
  TPropStack Stack;
  TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
  Env() {
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 1252, 0, 8, 8);
    Stack.InitDefault(Doc.Styles, false);
  }
  // A block for element Sy with a style attribute, added to Parent's list.
  TBlock& Block(TCellBasic& Parent, TElemSymb Sy, const char* Style = "") {
    auto Attr = std::make_shared<TProperties>(false);
    ParsePropertyStr(FromUtf8(Style), *Attr);
    const TProperties& P = Stack.PushNewProp(Sy, Attr, nullptr, u"");
    auto B = std::make_unique<TBlock>(&Parent, nullptr, &P);
    Stack.Pop();
    TBlock& Ref = *B;
    Parent.Add(std::move(B), 0);
    return Ref;
  }
  Box& Content(TBlock& B, int H) {
    auto X = std::make_unique<Box>(B.MyCell.get(), H);
    Box& Ref = *X;
    B.MyCell->Add(std::move(X), 0);
    return Ref;
  }
  int Layout(int Width = 600) {
    int Scroll = 0, Curs = 0;
    return Doc.DoLogic(Canvas, 0, Width, 400, 0, Scroll, Curs);
  }
};

}  // namespace quillon::layouttest

using namespace quillon::layouttest;
