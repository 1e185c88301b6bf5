// The document builder: lists and their items.

#include "layout/ListItems.h"
#include "layout/Section.h"
#include "reader/BuilderInternal.h"
#include "reader/HtmlBuilder.h"

namespace quillon {

using namespace builder_internal;

void THtmlBuilder::DoLists(TElemSymb Sym, TElemSymbSet TermSet) {
  // When EnterConstruct refuses, nothing is read or pushed.
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  const TElemSymb EndSym = EndSymbFromSymb(Sym);
  ThtChar Index = u'1';
  int Number = 1;
  bool Plain = false;
  if (Sym == OLSy) {
    // A START below zero gives 1, while zero is kept, so START=0 numbers from 0.
    if (TAttribute* A = Attributes.Find(StartSy)) Number = A->Value < 0 ? 1 : A->Value;
    if (TAttribute* A = Attributes.Find(TypeSy); A && !A->Name.empty()) Index = A->Name[0];
  } else if (Sym == ULSy) {
    ThtString Type;
    if (TAttribute* A = Attributes.Find(TypeSy)) Type = htLowerCase(htTrim(A->Name));
    // A PLAIN attribute, or a TYPE of none or plain, makes the list plain. Any TYPE other than
    // disc, circle or square uses '1'.
    Plain = Attributes.Find(PlainSy) || Type == u"none" || Type == u"plain";
    Index = Type == u"disc" ? u'd' : Type == u"circle" ? u'c' : Type == u"square" ? u's' : u'1';
  }
  CloseSection();
  const TProperties& P = PushNewProp(Sym);
  TListBlock* Block = EnterBlock(std::make_unique<TListBlock>(SectionList, &Attributes, &P));
  Next();
  // An empty list ends at once, and its end token stays current for the caller.
  if (Sy == BlockQuoteEndSy || In(ListEnds, Sy)) {
    PopAProp(Sym);
    LeaveBlock(Block);
    return;
  }
  const int SavedLevel = ListLevel;
  // ListLevel rises only for the list kinds and is restored on the way out.
  if (In(ListSyms, Sym)) ++ListLevel;
  while (Sy != EofSy && Sy != EndSym && !In(TermSet, Sy)) {
    if (In(ListCommon, Sy)) {
      DoCommonSy();
    } else if (Sy == PSy) {
      DoP(TermSet);
    } else if (In(ListDivLike, Sy)) {
      DoDivEtc(Sy, TermSet | ListItemEnds);
    } else if (Sy == AddressSy || Sy == BlockQuoteSy) {
      DoDivEtc(Sy, TermSet);
    } else if (In(ListSyms, Sy)) {
      DoLists(Sy, TermSet);
      // A nested list's end tag is consumed unless it also ends this construct.
      if (!In(TermSet, Sy)) Next();
    } else if (Sy == LISy || Sy == DDSy || Sy == DTSy) {
      // A non-zero VALUE on LI resets the count, so VALUE=10 numbers this item 10 and the next one
      // 11.
      if (TAttribute* A = Attributes.Find(ValueSy); Sy == LISy && A && A->Value != 0) Number = A->Value;
      DoListItem(Sym, Sy, Number, Index, Plain, TermSet);
      // Counting stops at INT_MAX, so the number never overflows.
      if (Number < INT_MAX) ++Number;
    } else {
      Next();
    }
  }
  ListLevel = SavedLevel;
  CloseSection();
  FinishBlockMargins(Block);
  // A link left open inside the list ends with it.
  if (InHref) DoAEnd();
  PopAProp(Sym);
  LeaveBlock(Block);
}

void THtmlBuilder::DoListItem(TElemSymb BlockType, TElemSymb Sym, int LineCount, ThtChar Index, bool Plain,
                              TElemSymbSet TermSet) {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  const bool InList = In(ListSyms, BlockType);
  const TProperties& P = PushNewProp(Sym);
  // An item laid out as an inline-block has no marker and stands in the list's lines.
  TInlineBlockReading IB;
  // An item laid out as an inline-block opens no list block of its own.
  const bool Inline = MakesInlineBlock(P);
  TBlockLI* Item = nullptr;
  if (Inline) {
    EnterInlineBlock(P, IB);
  } else {
    CloseSection();
    Item = EnterBlock(
        std::make_unique<TBlockLI>(SectionList, &Attributes, &P, BlockType, Plain, Index, LineCount, ListLevel));
    OpenSection();
  }
  // For an inline item, the box is the block that owns the new cell.
  TBlock& Box = Inline ? *SectionList->FOwnerBlock : *Item;
  SkipWhiteSpace();
  Next();
  for (;;) {
    // Commands and stray P end tags are skipped.
    if (Sy == CommandSy || Sy == PEndSy) {
      Next();
    } else if (In(ItemCommon, Sy)) {
      DoCommonSy();
    } else if (Sy == PSy && InList) {
      // Paragraphs count only in a real list and are read with no terminators.
      DoP(TElemSymbSet());
    } else if (In(ItemDivLike, Sy)) {
      DoDivEtc(Sy, TermSet);
    } else if (In(ListSyms, Sy)) {
      DoLists(Sy, TermSet);
      // The margin check runs after each nested list inside the item.
      CheckLastBottomMargin(*Box.MyCell);
      if (!In(TermSet, Sy)) Next();
    } else if (Sy == TableSy) {
      DoCommonSy();
    } else {
      // Any other token ends the item and stays current for DoLists.
      break;
    }
  }
  if (Inline) {
    LeaveInlineBlock(IB);
    PopAProp(Sym);
    if (Section) Section->ChangeFont(TopProp());
    return;
  }
  // The marker needs a line to stand on.
  if (Item->MyCell->Count() == 0 && (!Section || Section->BuffS.empty())) {
    if (!Section) OpenSection();
    // A no-break space gives the marker its line.
    Section->AddChar(0xA0, TagIndex);
  }
  CloseSection();
  FinishBlockMargins(Item);
  PopAProp(Sym);
  LeaveBlock(Item);
}

}  // namespace quillon
