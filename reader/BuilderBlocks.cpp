// The document builder: block constructs (headings, preformatted text, paragraphs, DIV-like blocks,
// forms and fieldsets).

#include <algorithm>

#include "forms/FormControls.h"
#include "layout/BodyRuleFieldsetBlocks.h"
#include "layout/Section.h"
#include "reader/BuilderInternal.h"
#include "reader/HtmlBuilder.h"

namespace quillon {

using namespace builder_internal;

void THtmlBuilder::DoHeading() {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  const TElemSymb Sym = Sy;
  const TElemSymb EndSym = EndSymbFromSymb(Sym);
  CloseSection();
  const TProperties& P = PushNewProp(Sym);
  CheckForAlign();
  auto HAttributes = TAttributeList::CreateCopy(Attributes);
  SkipWhiteSpace();
  Next();
  if (Sy == CenterSy) {
    OwnTopProp().Assign(TPropString(u"center"), TextAlign);
    Next();
  }
  TBlock* Block = EnterBlock(std::make_unique<TBlock>(SectionList, HAttributes.get(), &P));
  OpenSection();
  for (;;) {
    if (Sy == CommandSy) {
      Next();
    } else if (In(HeadingCommon, Sy)) {
      DoCommonSy();
    } else if (Sy == PSy) {
      DoP(TElemSymbSet());
    } else if (In(DivLike, Sy)) {
      DoDivEtc(Sy, Set({EndSym}));
    } else {
      break;
    }
  }
  CloseSection();
  PopAProp(Sym);
  LeaveBlock(Block);
  if (Sy == EndSym) Next();
}

namespace {

// The tokens at which the lines of a PRE end.
bool EndsPreAt(TElemSymb Sy) {
  return Sy == PreEndSy || Sy == TableSy || Sy == THEndSy || Sy == TDEndSy || Sy == EofSy;
}

}  // namespace

struct THtmlBuilder::TPreReading {
  const TProperties* PreProps;
  int Depth;
  TBlock* PreP = nullptr;  // a paragraph inside the PRE
  bool FirstLine = true;
};

void THtmlBuilder::DoPre() {
  CloseSection();
  const TProperties* PreProps = &PushNewProp(PreSy);
  const int Depth = PropStack().Count();
  TBlock* Block = EnterBlock(std::make_unique<TBlock>(SectionList, &Attributes, &TopProp()));
  TPreReading R{PreProps, Depth};
  OpenSection();
  bool EndsPre = false;
  while (!EndsPre) {
    if (LCh == 0) {
      Sy = EofSy;
      break;
    }
    if (LCh < 9) {
      GetCh();
      continue;
    }
    if (LCh == CrChar) {
      // Past the budget the lines go on in one section.
      if (OverBudget() && Section) {
        AddBreakOrSpace();
      } else {
        EndPreLine(R);
        OpenSection();
      }
      GetCh();
      continue;
    }
    Next();
    if (Sy == StringSy) {
      if (!Section) OpenSection();
      Section->AddTokenObj(LCToken);
      continue;
    }
    if (EndsPreAt(Sy)) break;
    EndsPre = DoPreTag(R);
  }
  FinishPre(R);
  LeaveBlock(Block);
  if (Sy == PreEndSy) Next();
}

bool THtmlBuilder::DoPreTag(TPreReading& R) {
  switch (Sy) {
    case StyleSy: DoStyle(); break;
    case ScriptSy: DoScript(); break;
    case MapSy: ReadMap(); break;  // the text goes on right after the map's end tag
    case FontSy:
    case BaseFontSy:
      ChangeTheFont(Sy, true);
      if (Section) Section->ChangeFont(TopProp());
      break;
    case FontEndSy:
      if (PropStack().Count() > R.Depth) {
        PopAProp(FontSy);
        if (Section) Section->ChangeFont(TopProp());
      }
      break;
    case BRSy: DoPreBr(R); break;
    case PageSy:
      EndPreLine(R);
      SectionList->Add(std::make_unique<TPage>(SectionList, nullptr, &TopProp()), TagIndex);
      OpenSection();
      break;
    case ASy: DoA(); break;
    case AEndSy: DoAEnd(); break;
    case PSy: DoPreParagraph(R); break;
    case PEndSy:
      if (R.PreP) {
        EndPreParagraph(R);
        OpenSection();
      }
      break;
    case ImageSy: AddImage(); break;
    case PanelSy:
    case IFrameSy:
    case ProgressSy:
    case MeterSy: AddControlObj(); break;
    case ObjectSy:
      if (!DoObjectTag(true) && !CanRewind()) {
        // Inside an include the token after the PARAMs cannot be read again: only an end of the
        // PRE is kept.
        return EndsPreAt(Sy);
      }
      break;
    case FormSy: {
      // Controls that follow join a new form; the PRE's lines go on around them.
      ThtDocumentForms& Forms = DocumentForms(*FDocument);
      Forms.htmlFormList.push_back(std::make_unique<ThtmlForm>(*FDocument, &Attributes));
      Forms.FCurrentForm = Forms.htmlFormList.back().get();
      break;
    }
    case FormEndSy:
      if (FDocument->Forms) DocumentForms(*FDocument).FCurrentForm = nullptr;
      break;
    case InputSy:
    case TextAreaSy:
    case SelectSy:
      // The loop reads on from here; a tag that ended a SELECT's options is only looked at for
      // whether it ends the PRE.
      if (!DoFormControl(true) && Sy != SelectEndSy) return EndsPreAt(Sy);
      break;
    default: DoPreInline(); break;
  }
  return false;
}

void THtmlBuilder::DoPreBr(TPreReading& R) {
  EndPreLine(R);
  const TProperties& P = PushNewProp(BRSy);
  bool Before, After, Intact;
  P.GetPageBreaks(Before, After, Intact);
  PropStack().PopProp();
  if (Before || After) SectionList->Add(std::make_unique<TPage>(SectionList, nullptr, &TopProp()), TagIndex);
  OpenSection();
  SkipPreLineEnd();
}

void THtmlBuilder::DoPreParagraph(TPreReading& R) {
  if (R.PreP) {
    EndPreParagraph(R);
  } else {
    EndPreLine(R);
  }
  SkipPreLineEnd();
  R.PreP = EnterBlock(std::make_unique<TBlock>(SectionList, &Attributes, &PushNewProp(PSy)));
  OpenSection();
}

void THtmlBuilder::DoPreInline() {
  if (In(InlineStarts, Sy) || Sy == ButtonSy) {
    if (PropStack().Count() < MaxPropDepth) {
      const TProperties& P = PushNewProp(Sy);
      SetTopFontBG();
      if (Section) Section->ChangeFont(P);
    }
  } else if (In(InlineEnds, Sy) || Sy == ButtonEndSy) {
    PopAProp(EndSymbToSymb(Sy));
    if (Section) Section->ChangeFont(TopProp());
  }
}

// A line with nothing on it at the very start of the PRE is not shown.
void THtmlBuilder::EndPreLine(TPreReading& R) {
  if (R.FirstLine && Section && Section->BuffS.empty() && SectionList->Count() == 0)
    DiscardSection();
  else
    CloseSection();
  R.FirstLine = false;
}

void THtmlBuilder::SkipPreLineEnd() {
  if (LCh == CrChar) GetCh();
}

void THtmlBuilder::EndPreParagraph(TPreReading& R) {
  if (!R.PreP) return;
  if (Section && Section->BuffS.empty())
    DiscardSection();
  else
    CloseSection();
  PopAProp(PSy);
  LeaveBlock(R.PreP);
  R.PreP = nullptr;
}

void THtmlBuilder::FinishPre(TPreReading& R) {
  EndPreParagraph(R);
  if (InHref) DoAEnd();
  // The line the end tag stands on is not shown when empty.
  if (Section && Section->BuffS.empty())
    DiscardSection();
  else
    CloseSection();
  // Inline elements left open end where the block ends, and the PRE with them. A link closed just
  // above took its place below the PRE out of the stack, so the PRE is found by identity.
  PropStack().SIndex = SIndex;
  int PreIndex = PropStack().Count() - 1;
  while (PreIndex >= 1 && &PropStack().GetProp(PreIndex) != R.PreProps) --PreIndex;
  const int Keep = PreIndex >= 1 ? PreIndex : R.Depth - 1;
  while (PropStack().Count() > std::max(Keep, 1)) PropStack().PopProp();
}

void THtmlBuilder::DoP(TElemSymbSet TermSet) {
  if (In(TermSet, PSy)) return;
  // Past the budget the paragraph's tag is passed over as a construct's is.
  if (OverBudget() && !EnterConstruct()) return;
  CloseSection();
  const TProperties& P = PushNewProp(PSy);
  TBlock* Block = EnterBlock(std::make_unique<TBlock>(SectionList, &Attributes, &P));
  SkipWhiteSpace();
  Next();
  while (In(ParagraphSet, Sy) && !In(TermSet, Sy)) {
    if (Sy == CommandSy)
      Next();
    else
      DoCommonSy();
  }
  if (Sy == TableSy) Block->MargArray[MarginBottom] = 0;
  CloseSection();
  if (InHref) DoAEnd();
  PopAProp(PSy);
  LeaveBlock(Block);
  if (Sy == PEndSy) Next();
}

void THtmlBuilder::DoDivEtc(TElemSymb Sym, TElemSymbSet TermSet) {
  switch (Sym) {
    case CenterSy: DoCenter(TermSet); break;
    case AddressSy:
    case BlockQuoteSy:
      if (!EnterConstruct()) return;
      CloseSection();
      DoLists(Sym, TermSet | Set({AddressEndSy, BlockQuoteEndSy}));
      if (Sy == EndSymbFromSymb(Sym)) Next();
      break;
    case FormSy: DoForms(TermSet); break;
    case FieldsetSy: DoFieldset(TermSet); break;
    case LegendSy: DoLegend(TermSet); break;
    default: DoDiv(Sym, TermSet); break;
  }
}

void THtmlBuilder::DoDiv(TElemSymb Sym, TElemSymbSet TermSet) {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  const TElemSymb EndSym = EndSymbFromSymb(Sym);
  const TProperties& P = PushNewProp(Sym);
  if (MakesInlineBlock(P)) {
    ReadInlineBlock(EndSym, TermSet);
    PopAProp(Sym);
    if (Section) Section->ChangeFont(TopProp());
    if (Sy == EndSym) Next();
    return;
  }
  CloseSection();
  TBlock* Block = nullptr;
  if (P.GetDisplay() != pdInline) Block = EnterBlock(std::make_unique<TBlock>(SectionList, &Attributes, &P));
  CheckForAlign();
  OpenSection();
  Next();
  DoBody(TermSet | Set({EndSym}));
  CloseSection();
  if (InHref) DoAEnd();
  PopAProp(Sym);
  if (Block) {
    FinishBlockMargins(Block);
    LeaveBlock(Block);
  }
  if (Sy == EndSym) Next();
}

void THtmlBuilder::DoCenter(TElemSymbSet TermSet) {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  CloseSection();
  PropStack().PushNewProp(CenterSy, nullptr, nullptr, ThtString());
  Next();
  DoBody(TermSet | Set({CenterEndSy}));
  CloseSection();
  PopAProp(CenterSy);
  if (Sy == CenterEndSy) Next();
}

void THtmlBuilder::DoForms(TElemSymbSet TermSet) {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  // Forms do not nest: a FORM inside one ends it and starts the next.
  do {
    CloseSection();
    const TProperties& P = PushNewProp(FormSy);
    TBlock* Block = EnterBlock(std::make_unique<TBlock>(SectionList, &Attributes, &P));
    ThtDocumentForms& Forms = DocumentForms(*FDocument);
    Forms.htmlFormList.push_back(std::make_unique<ThtmlForm>(*FDocument, &Attributes));
    Forms.FCurrentForm = Forms.htmlFormList.back().get();
    Next();
    DoBody(TermSet | Set({FormSy, FormEndSy}));
    CloseSection();
    PopAProp(FormSy);
    FinishBlockMargins(Block);
    LeaveBlock(Block);
    if (Sy == FormEndSy) {
      Forms.FCurrentForm = nullptr;
      Next();
    }
  } while (Sy == FormSy && !In(TermSet, FormSy));
}

void THtmlBuilder::DoFieldset(TElemSymbSet TermSet) {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  CloseSection();
  PushNewProp(FieldsetSy);
  CheckForAlign();
  TFieldsetBlock* Block = EnterBlock(std::make_unique<TFieldsetBlock>(SectionList, &Attributes, &TopProp()));
  OpenSection();
  Next();
  DoBody(TermSet | Set({FieldsetEndSy}));
  CloseSection();
  PopAProp(FieldsetSy);
  FinishBlockMargins(Block);
  LeaveBlock(Block);
  OpenSection();
  if (Sy == FieldsetEndSy) Next();
}

void THtmlBuilder::DoLegend(TElemSymbSet TermSet) {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  CloseSection();
  PushNewProp(LegendSy);
  CheckForAlign();
  TCellBasic* Own = SectionList;
  // A legend of a fieldset goes over its border; anywhere else it is ordinary content.
  if (auto* F = dynamic_cast<TFieldsetBlock*>(SectionList->FOwnerBlock); F && SectionList == F->MyCell.get())
    SectionList = F->FLegend.get();
  OpenSection();
  Next();
  DoBody(TermSet | Set({LegendEndSy}));
  CloseSection();
  PopAProp(LegendSy);
  SectionList = Own;
  OpenSection();
  if (Sy == LegendEndSy) Next();
}

}  // namespace quillon
