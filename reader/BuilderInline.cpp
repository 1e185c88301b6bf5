// The document builder: inline content (images, controls, objects, fonts, links, line breaks)
// and form controls.

#include "forms/FormControls.h"
#include "input/CodePages.h"
#include "layout/BodyRuleFieldsetBlocks.h"
#include "layout/ControlObj.h"
#include "layout/Section.h"
#include "reader/BuilderInternal.h"
#include "reader/HtmlBuilder.h"
#include "style/Colors.h"
#include "style/FontSizes.h"

namespace quillon {

using namespace builder_internal;

// Past the budget only the ALT text is added, one character at a time at the tag's index, and
// nothing is spent. Otherwise the picture costs its object size plus ControlOverhead (1024), and
// its character position is the section buffer's length at that moment, so it follows any text
// already there.
void THtmlBuilder::AddImage() {
  if (!Section) OpenSection();
  // Past the budget a picture gives way to its alternative text.
  if (OverBudget()) {
    if (const TAttribute* Alt = Attributes.Find(AltSy))
      for (ThtChar C : Alt->Name) Section->AddChar(C, TagIndex);
    return;
  }
  Spend(int64_t(sizeof(TImageObj)) + ControlOverhead);
  const TProperties& P = PushNewProp(ImageSy);
  // Only a property set with a border style goes to ProcessInlines, starting at SIndex, before the
  // image takes its place.
  if (P.HasBorderStyle()) FDocument->ProcessInlines(SIndex, P, true);
  Section->AddImage(std::make_unique<TImageObj>(SectionList, int(Section->BuffS.size()), &Attributes, &P), TagIndex);
  // The image's property set is popped at once, so its styles do not carry over to the text after
  // it.
  PopAProp(ImageSy);
}

void THtmlBuilder::AddControlObj() {
  // The symbol is kept so that the push and the pop use the same one.
  const TElemSymb Which = Sy;
  if (!Section) OpenSection();
  const TProperties& P = PushNewProp(Which);
  if (P.HasBorderStyle()) FDocument->ProcessInlines(SIndex, P, true);
  const int Pos = int(Section->BuffS.size());
  std::unique_ptr<TControlObj> Obj;
  // Any symbol other than PANEL, IFRAME or PROGRESS that reaches here is built as a meter.
  if (Which == PanelSy)
    Obj = std::make_unique<TPanelObj>(SectionList, Pos, &Attributes, &P, false);
  else if (Which == IFrameSy)
    Obj = std::make_unique<TFrameObj>(SectionList, Pos, &Attributes, &P);
  else if (Which == ProgressSy)
    Obj = std::make_unique<TProgressObj>(SectionList, Pos, &Attributes, &P);
  else
    Obj = std::make_unique<TMeterObj>(SectionList, Pos, &Attributes, &P);
  Obj->TakeProperties(P);
  Section->AddImage(std::move(Obj), TagIndex);
  PopAProp(Which);
}

bool THtmlBuilder::DoObjectTag(bool InPre) {
  const auto& Handler = FDocument->PanelEvents.ObjectTagEvent;
  // With no host handler the tag is only passed over. Outside PRE the next token is read here;
  // inside PRE the caller moves on. False means the fallback content is read as usual.
  if (!Handler) {
    if (!InPre) Next();
    return false;
  }
  std::vector<ThtString> AttrLines, Params;
  // Each attribute reaches the host as one "name=value" line; for example, a WhichName of "width"
  // with the value "100" gives "width=100".
  for (int I = 0; I < Attributes.Count(); ++I) AttrLines.push_back(Attributes[I].WhichName + u"=" + Attributes[I].Name);
  if (!Section) OpenSection();
  // Reading the PARAMs moves SIndex, so the tag's source index and tag index are kept for the
  // border run and for adding the object later.
  const int32_t StartIndex = SIndex;
  const TProperties& P = PushNewProp(ObjectSy);
  auto Obj = std::make_unique<TPanelObj>(SectionList, int(Section->BuffS.size()), &Attributes, &P, true);
  Obj->TakeProperties(P);
  const int ObjTagIndex = TagIndex;
  // PARAMs right after the tag; what follows them is read again inside PRE.
  const bool Rewind = InPre && CanRewind();
  // The read point sits just before the whitespace that follows the tag. It moves past each PARAM,
  // so a restore resumes right after the last PARAM.
  TReadPoint AfterParams = SaveReadPoint();
  SkipWhiteSpace();
  Next();
  while (Sy == ParamSy) {
    if (const TAttribute* Name = Attributes.Find(NameSy)) {
      const TAttribute* Value = Attributes.Find(ValueSy);
      // A PARAM without NAME is dropped. One without VALUE gives only its name; for example,
      // NAME=autoplay alone gives "autoplay".
      Params.push_back(Value ? Name->Name + u"=" + Value->Name : Name->Name);
    }
    AfterParams = SaveReadPoint();
    SkipWhiteSpace();
    Next();
  }
  bool WantPanel = false;
  // The host sees the panel, the attribute lines and the params, and sets WantPanel to keep the
  // object.
  Handler(Obj->Panel.get(), AttrLines, Params, WantPanel);
  // Every answer is recorded, whether the panel is kept or not, in the order the tags are met.
  FDocument->ObjectTagAnswers.push_back(WantPanel);
  if (!WantPanel) {
    // The host did not take the panel: it goes without being reported.
    Obj->TellDestroy = false;
    Obj.reset();
    PopAProp(ObjectSy);
    // Inside PRE the tokens after the PARAMs are read again. Elsewhere the current token is left
    // for the caller, and false tells it the fallback content comes next.
    if (Rewind) RestoreReadPoint(AfterParams);
    return false;
  }
  Obj->TakeNaturalSize();
  // TopProp is still the OBJECT's set here, and the border run starts at the index from before the
  // PARAMs.
  if (TopProp().HasBorderStyle()) FDocument->ProcessInlines(StartIndex, TopProp(), true);
  Section->AddImage(std::move(Obj), ObjTagIndex);
  PopAProp(ObjectSy);
  // The host shows the object: the fallback content is not shown.
  while (Sy != ObjectEndSy && Sy != EofSy) Next();
  // True only when the end tag was reached. At end of input the fallback has been swallowed and
  // false is returned.
  return Sy == ObjectEndSy;
}

void THtmlBuilder::DoInlineStart() {
  // Past MaxPropDepth the start tag pushes nothing and is only passed over.
  if (PropStack().Count() < MaxPropDepth) {
    const TElemSymb Sym = Sy;
    const TProperties& P = PushNewProp(Sym);
    // An inline-block element is read whole, up to its end tag, inside its own box. The section
    // then returns to the font now on top of the stack.
    if (MakesInlineBlock(P)) {
      const TElemSymb EndSym = EndSymbFromSymb(Sym);
      ReadInlineBlock(EndSym, FBodyTerms);
      PopAProp(Sym);
      if (Section) Section->ChangeFont(TopProp());
      // The end tag is consumed only if reading stopped on it. Any other terminator stays current.
      if (Sy == EndSym) Next();
      return;
    }
    // A display of block or list-item, a float, or absolute or fixed placement makes a block box.
    // The section in progress is ended, and a fresh one is opened after the box.
    if (MakesBlockBox(P)) {
      const TElemSymb EndSym = EndSymbFromSymb(Sym);
      ReadBlockBox(EndSym, FBodyTerms);
      PopAProp(Sym);
      OpenSection();
      if (Sy == EndSym) Next();
      return;
    }
    SetTopFontBG();
    if (P.HasBorderStyle()) FDocument->ProcessInlines(SIndex, P, true);
    if (Section) Section->ChangeFont(P);
  }
  Next();
}

void THtmlBuilder::DoInlineEnd() {
  // The end tag pops its start symbol (the end of B pops B), and the section takes the font now on
  // top.
  PopAProp(EndSymbToSymb(Sy));
  if (Section) Section->ChangeFont(TopProp());
  Next();
}

void THtmlBuilder::ChangeTheFont(TElemSymb Sym, bool Pre) {
  TColor Col = clNone;
  bool HaveColor = false;
  ThtString Face;
  int Size = -1, CharSet = -1, CodePage = -1;
  // Attributes are read before the depth check, so a BASEFONT SIZE updates BaseFontSize even when
  // no property set can be pushed.
  for (int I = 0; I < Attributes.Count(); ++I) {
    TAttribute& A = Attributes[I];
    switch (A.Which) {
      case CharSetSy: {
        const int CP = StrToCodePage(htTrim(A.Name));
        if (CP != -1) {
          CodePage = CP;
          CharSet = CodePageToCharSet(CP);
          A.CodePage = CP;
        }
        break;
      }
      // A later COLOR replaces an earlier one. An unreadable later COLOR leaves HaveColor false.
      case ColorSy: HaveColor = TryStrToColor(A.Name, false, Col); break;
      case FaceSy:
        // FACE counts only on FONT; BASEFONT ignores it.
        if (Sym == FontSy && !A.Name.empty()) Face = A.Name;
        break;
      case SizeSy:
        // The size is worked out from BaseFontSize as it stands. With a base of 3, "+2" gives 5,
        // "-5" is clamped to 1, and "9" to 7.
        Size = FontSizeOf(A, BaseFontSize);
        if (Sym == BaseFontSy) BaseFontSize = Size;
        break;
      default: break;
    }
  }
  if (PropStack().Count() >= MaxPropDepth) return;
  // FONT and BASEFONT both push under FontSy.
  PushNewProp(FontSy);
  TProperties& P = OwnTopProp();
  P.SetFontBG();
  if (P.HasBorderStyle()) FDocument->ProcessInlines(SIndex, P, true);
  if (HaveColor) P.Assign(int32_t(Col | PalRelative), Color);
  // Size is 1 to 7 here and indexes PreFontConv inside PRE, FontConv elsewhere.
  if (Size > 0) P.Assign(Pre ? PreFontConv[size_t(Size)] : FontConv[size_t(Size)], FontSize);
  if (!Face.empty()) P.Assign(TPropString(ReadFontName(Face)), FontFamily);
  if (CodePage != -1) {
    P.AssignCharSetAndCodePage(CharSet, CodePage);
    const int Previous = Doc->CodePage();
    // Only FONT switches the reader's code page, and only when that page is not fixed and differs.
    // The stack depth after the push and the previous page are recorded so that CheckBeforeToken
    // can switch back once this FONT's set is gone.
    if (CodePage != Previous && !(Doc->State() & bsFixedCodePage) && Sym == FontSy) {
      FFontCodePages.push_back({PropStack().Count(), Previous});
      FCheckBeforeToken = true;
      SwitchCodePage(CodePage);
    }
  }
}

void THtmlBuilder::SwitchCodePage(int CodePage) {
  // -1 (an unknown name), a fixed page or the same page changes nothing.
  if (CodePage == -1 || (Doc->State() & bsFixedCodePage) || CodePage == Doc->CodePage()) return;
  Doc->SetCodePage(CodePage);
  // When the reader can go back, it returns to SIndex and reads the current character again, so
  // the text from the token's start is decoded with the new page.
  if (LCh != 0 && CanRewind()) {
    Doc->SetPosition(SIndex);
    LastChar = lcOther;
    GetCh();
  }
}

void THtmlBuilder::CheckBeforeToken() {
  // Records are undone newest first while the stack is shallower than their depth. For example, a
  // FONT pushed to depth 5 is undone once the count drops to 4, restoring the page that came
  // before it.
  while (!FFontCodePages.empty() && PropStack().Count() < FFontCodePages.back().Depth) {
    const int Previous = FFontCodePages.back().Previous;
    FFontCodePages.pop_back();
    SwitchCodePage(Previous);
  }
  // The check stays on for as long as any record remains.
  FCheckBeforeToken = !FFontCodePages.empty();
}

void THtmlBuilder::DoA() {
  // An A inside an open link ends that link first. This happens even when the depth limit then
  // stops the new A from opening.
  if (InHref) DoAEnd();
  TAttribute* Href = Attributes.Find(HrefSy);
  if (PropStack().Count() >= MaxPropDepth) return;
  ThtString Pseudo;
  if (Href) {
    InHref = true;
    CurrentURLTarget.Clear();
    CurrentURLTarget.Url = htTrim(Href->Name);
    if (TAttribute* T = Attributes.Find(TargetSy)) CurrentURLTarget.Target = T->Name;
    if (TAttribute* T = Attributes.Find(TabIndexSy)) CurrentURLTarget.TabIndex = T->Value;
    // Each HREF anchor takes the next number from FLinkCount, and DoAEnd uses that number to tell
    // the document where the link's text ends.
    CurrentURLTarget.ID = ++FLinkCount;
    CurrentURLTarget.Start = SIndex;
    CurrentURLTarget.Attr = Attributes.CreateStringList();
    Pseudo = u"link";
  }
  // The "link" pseudo-class applies only to an anchor with HREF.
  const TProperties& P = PushNewProp(ASy, Pseudo);
  // An inline-block paints its own background.
  if (P.GetDisplay() != pdInlineBlock) SetTopFontBG();
  // A new section starts in the link's font, and as a link when there is one.
  if (!Section)
    OpenSection();
  else if (Href)
    Section->HRef(true, CurrentURLTarget, P);
  else
    Section->ChangeFont(P);
  if (TAttribute* Name = Attributes.Find(NameSy)) {
    // The NAME is trimmed and upper-cased, and one leading '#' is dropped; for example, " #top "
    // gives "TOP". A bare "#" gives an empty name and no entry.
    ThtString N = htUpperCase(htTrim(Name->Name));
    if (!N.empty() && N[0] == u'#') N.erase(0, 1);
    if (!N.empty()) {
      FDocument->AddChPosObjectToIDNameList(N, SIndex);
      Section->HoldsAnchor = true;
    }
  }
  // A self-closed <a/> ends at once, so no text joins the link.
  if (IsXhtmlEndSy) DoAEnd();
}

void THtmlBuilder::DoAEnd() {
  if (InHref) {
    // The link's runs learn where its text ends.
    FDocument->SetLinkLast(CurrentURLTarget.ID, SIndex);
    CurrentURLTarget.Clear();
    InHref = false;
  }
  // The A's set is popped even when there was no HREF, because DoA pushed one either way.
  PopAProp(ASy);
  // The target has just been cleared, so the section leaves link mode and takes the font below the
  // A.
  if (Section) Section->HRef(false, CurrentURLTarget, TopProp());
}

void THtmlBuilder::DoBr(TElemSymbSet TermSet) {
  // When the enclosing construct ends at BR, the token is left current for it.
  if (In(TermSet, BRSy)) return;
  const TProperties& P = PushNewProp(BRSy);
  ThtClearStyle Cl = clrNone;
  // Any CLEAR attribute counts, whatever its value. Otherwise the style's clear must be something
  // other than none.
  const bool Clearing = Attributes.Find(ClearSy) || (P.GetClear(Cl) && Cl != clrNone);
  bool Before, After, Intact;
  P.GetPageBreaks(Before, After, Intact);
  const bool PageBreak = Before || After;
  if (Clearing) {
    CloseSection();
    SectionList->Add(std::make_unique<TLineBreak>(SectionList, &Attributes, &P), TagIndex);
    // The BR's set is popped before any TPage is added, so the page takes the properties around
    // the BR.
    PropStack().PopProp();
    if (PageBreak) {
      SectionList->Add(std::make_unique<TPage>(SectionList, nullptr, &TopProp()), TagIndex);
      // A section is opened here only after a page break.
      OpenSection();
    }
  } else {
    PropStack().PopProp();
    if (!Section) OpenSection();
    if (OverBudget() && !PageBreak) {
      AddBreakOrSpace();  // past the budget the lines go on in one section
    } else {
      // Each BR otherwise ends its section and opens a new one.
      Section->AddBr(TagIndex);
      CloseSection();
      if (PageBreak) SectionList->Add(std::make_unique<TPage>(SectionList, nullptr, &TopProp()), TagIndex);
      OpenSection();
    }
  }
  Next();
}

void THtmlBuilder::DoHR() {
  CloseSection();
  PushNewProp(HRSy);
  TProperties& P = OwnTopProp();
  // The attributes adjust the HR's own copy of the properties before the block and the line are
  // built from it.
  THorzLine::AdjustProperties(P, &Attributes);
  auto Block = std::make_unique<THRBlock>(SectionList, &Attributes, &P);
  auto Line = std::make_unique<THorzLine>(Block->MyCell.get(), &Attributes, &P);
  // The raw pointer is taken before the line is moved into the block's cell, which then owns it.
  Block->MyHRule = Line.get();
  Block->Align = Line->Align;
  Block->MyCell->Add(std::move(Line), TagIndex);
  SectionList->Add(std::move(Block), TagIndex);
  PopAProp(HRSy);
  Next();
}

void THtmlBuilder::DoPage() {
  CloseSection();
  // The page takes the current top properties and pushes no set of its own.
  SectionList->Add(std::make_unique<TPage>(SectionList, nullptr, &TopProp()), TagIndex);
  Next();
}

// ---- Form controls

bool THtmlBuilder::DoFormControl(bool InPre) {
  const TElemSymb Which = Sy;
  if (!Section) OpenSection();
  // Past the budget a field is passed over; lists and text areas are still read, as their
  // content must be.
  if (OverBudget() && Which != TextAreaSy && Which != SelectSy) {
    // Inside PRE the caller moves on itself. True says the token was passed over like a field.
    if (!InPre) Next();
    return true;
  }
  const TProperties& P = PushNewProp(Which);
  if (P.HasBorderStyle()) FDocument->ProcessInlines(SIndex, P, true);
  TFormControlObj* Control = AddFormControl(Which, *FDocument, Attributes, SectionList, *Section, TagIndex, P);
  bool ReadOn = true;
  if (Which == TextAreaSy) {
    // The casts assume that AddFormControl built the kind of control that matches Which.
    DoTextArea(*static_cast<TTextAreaFormControlObj*>(Control));
  } else if (Which == SelectSy) {
    GetOptions(*static_cast<TOptionsFormControlObj*>(Control));
    // GetOptions leaves the token after the list current, and false tells the caller not to move
    // on.
    ReadOn = false;
  }
  // The overhead is charged after building, so a TEXTAREA or SELECT read past the budget still
  // spends it.
  Spend(ControlOverhead);
  Control->ProcessProperties(P);
  PopAProp(Which);
  if (ReadOn && !InPre) Next();
  return ReadOn;
}

void THtmlBuilder::DoTextArea(TTextAreaFormControlObj& TxtArea) {
  if (IsXhtmlEndSy) {
    // A self-closed <textarea/> has no content to read.
    TxtArea.ResetToValue();
    return;
  }
  const int CP = PropCodePage();
  // The content is read raw: markup is text, but for character references and the end tag.
  InScript = true;
  ThtString Line;
  bool Ended = false;
  while (LCh != 0 && !Ended) {
    if (LCh == CrChar) {
      // Each CR ends a line, stored with CR LF. For example, "a\rb</textarea>" gives "a\r\n" here
      // and "b" after the loop.
      TxtArea.AddStr(Line + u"\r\n");
      Line.clear();
      GetCh();
    } else if (LCh == AmperChar) {
      Line += GetEntityStr(CP);
    } else if (LCh == LessChar) {
      // A '<' starts a possible end tag. The name runs up to whitespace, '>' or another '<', which
      // is left unread. Anything other than "</textarea" (in any case) stays in the text as read,
      // so "<b" remains literal.
      ThtString Tag(1, LessChar);
      GetCh();
      while (LCh != 0 && LCh != TabChar && LCh != CrChar && LCh != SpcChar && LCh != GreaterChar && LCh != LessChar) {
        Tag += LCh;
        GetCh();
      }
      if (htLowerCase(Tag) == u"</textarea")
        Ended = true;
      else
        Line += Tag;
    } else {
      Line += LCh;
      GetCh();
    }
  }
  InScript = false;
  if (Ended) {
    while (LCh != GreaterChar && LCh != 0) GetCh();
    if (LCh == GreaterChar) GetCh();
  }
  // The last line is stored without a line break.
  if (!Line.empty()) TxtArea.AddStr(Line);
  TxtArea.ResetToValue();
}

void THtmlBuilder::GetOptions(TOptionsFormControlObj& Select) {
  // The caller's no-break state is switched off for the list and put back at the end.
  const bool SaveNoBreak = FNoBreak;
  SetNoBreak(false);
  const int CP = PropCodePage();
  bool InOption = false, Selected = false;
  ThtString Text;
  std::vector<ThtString> Attr;
  const bool WasXhtmlEnd = IsXhtmlEndSy;
  auto Finish = [&] {
    // The open option, if any, is added with its text trimmed, so "  Red " becomes "Red". The next
    // OPTION, an OPTION end tag and leaving the loop each close it.
    if (InOption) Select.AddStr(htTrim(Text), Selected, std::move(Attr), CP);
    InOption = false;
    Text.clear();
    Attr.clear();
  };
  // Reading stops at end of input, at the SELECT end, and at tags that cannot be in a list (P,
  // INPUT, table parts). That token stays current for the caller.
  static const TElemSymbSet Enders =
      Set({EofSy,      PSy,          InputSy, SelectEndSy, TableEndSy, ColGroupSy, ColSy,
           CaptionSy,  CaptionEndSy, THeadSy, TBodySy,     TFootSy,    THeadEndSy, TBodyEndSy,
           TFootEndSy, TRSy,         TREndSy, THSy,        TDSy,       THEndSy,    TDEndSy});
  // Either way the token after the list is current when this returns: the caller does not move on.
  Next();
  // A self-closed <select/> reads no options.
  if (!WasXhtmlEnd) {
    while (!In(Enders, Sy)) {
      if (Sy == StringSy) {
        // Text outside an OPTION, such as whitespace between options, is dropped.
        if (InOption) Text += LCToken.S();
      } else if (Sy == OptionSy || Sy == OptionEndSy) {
        Finish();
        if (Sy == OptionSy) {
          InOption = true;
          // SELECTED counts by its presence alone.
          Selected = Attributes.Find(SelectedSy) != nullptr;
          Attr = Attributes.CreateStringList();
        }
      }
      Next();
    }
  }
  Finish();
  Select.ResetToValue();
  SetNoBreak(SaveNoBreak);
}

}  // namespace quillon
