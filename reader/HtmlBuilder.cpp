#include "reader/HtmlBuilder.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

#include "forms/FormControls.h"
#include "input/CodePages.h"
#include "layout/Block.h"
#include "layout/BodyRuleFieldsetBlocks.h"
#include "layout/ControlObj.h"
#include "layout/ImageObj.h"
#include "layout/ListItems.h"
#include "layout/Section.h"
#include "platform/DisplayColors.h"
#include "reader/BuilderInternal.h"
#include "style/Colors.h"
#include "style/FontSizes.h"
#include "style/StyleParser.h"

namespace quillon {

using namespace builder_internal;

// The last block of a cell that came with the automatic paragraph margin gives it up, so that its
// parent can carry it instead; true when that happened.
bool CheckLastBottomMargin(TCellBasic& Cell) {
  for (int I = Cell.Count() - 1; I >= 0; --I) {
    auto* B = Cell[I].AsBlock();
    if (!B) return false;
    if (B->FPositioning == posAbsolute) continue;
    if (dynamic_cast<TBlockLI*>(B)) return CheckLastBottomMargin(*B->MyCell);
    if (!B->BottomAuto) return false;
    B->MargArray[MarginBottom] = 0;
    return true;
  }
  return false;
}

THtmlBuilder::THtmlBuilder(TBuffer* ADoc) : THtmlParser(ADoc) {}

THtmlBuilder::~THtmlBuilder() = default;

int THtmlBuilder::PropCodePage() const {
  if (FDocument && PropStack().Count() > 0 && TopProp().FCodePage > 0) return TopProp().FCodePage;
  return THtmlParser::PropCodePage();
}

bool THtmlBuilder::PropIsPre() const {
  if (FDocument && PropStack().Count() > 0) {
    // Every style that keeps line ends reads the text as it is; the section collapses what its
    // style collapses.
    const ThtWhiteSpaceStyle W = TopProp().GetWhiteSpace();
    return W == wsPre || W == wsPreWrap || W == wsPreLine;
  }
  return THtmlParser::PropIsPre();
}

void THtmlBuilder::AddIDPosition(const ThtString& ID, int32_t Pos) {
  if (FDocument) FDocument->AddChPosObjectToIDNameList(ID, Pos);
  THtmlParser::AddIDPosition(ID, Pos);
}

// ---- The pass

void THtmlBuilder::ParseInit(ThtDocument& Document) {
  FDocument = &Document;
  SectionList = &Document;
  FLinkedSheets.clear();
  FImports = TStyleImports{};
  FUseQuirksMode = Document.FUseQuirksMode;
  TPropStack& PS = Document.FPropStack;
  PS.InitDefault(Document.Styles, FUseQuirksMode);
  PS.OnBorderedClose = [&Document](const TProperties& Closed, int32_t At) {
    Document.ProcessInlines(At, Closed, false);
  };
  PS.SIndex = -1;
  auto Body = std::make_unique<TBodyBlock>(SectionList, nullptr, &PS.Last());
  BodyBlock = Body.get();
  SectionList->Add(std::move(Body), TagIndex);
  SectionList = BodyBlock->MyCell.get();
  ResetReadingState();
  FBoxBytesLeft = BoxBudgetBytes ? *BoxBudgetBytes : BoxBudget(Doc ? Doc->Size() : 0);
  FBreakReserve = BreakReserve(FBoxBytesLeft);
  Section = std::make_unique<TSection>(SectionList, nullptr, &TopProp(), nullptr, true);
}

void THtmlBuilder::ResetReadingState() {
  CurrentURLTarget.Clear();
  InHref = false;
  BaseFontSize = 3;
  FBase.clear();
  FBaseTarget.clear();
  InScript = false;
  InComment = false;
  SetNoBreak(false);
  ListLevel = TableLevel = 0;
  LinkSearch = false;
  FHtmlAttributes.reset();
  FBlockDepth = FInlineBlockDepth = 0;
}

namespace {

// Whether a document may have rules that ask what only a pass over it tells (":last-child" and the
// like): it names one of them, or has sheets of its own. Following the elements to the end costs
// about 8% of reading and laying out a page; pages that do not need it go without.
bool MayAskForStructure(const TBuffer& Buf) {
  if (Buf.CodePage() == CP_UTF16LE || Buf.CodePage() == CP_UTF16BE) return true;
  const std::basic_string_view<uint8_t> Stored = Buf.Stored();
  const std::string_view S(reinterpret_cast<const char*>(Stored.data()), Stored.size());
  // Written in one case or the other; "-child" also finds the first and n-th child, which need no
  // pass but cost nothing to allow.
  static constexpr std::string_view Words[] = {"-child",     "-of-type", ":empty",     "stylesheet",
                                               "@import",    "-CHILD",   "-OF-TYPE",   ":EMPTY",
                                               "STYLESHEET", "@IMPORT",  "StyleSheet", "Stylesheet"};
  for (std::string_view W : Words)
    if (S.find(W) != std::string_view::npos) return true;
  return false;
}

}  // namespace

void THtmlBuilder::CountLinks() {
  const int32_t SavedSIndex = SIndex;
  const int64_t SavedPos = Doc->Position();
  const ThtChar SavedCh = LCh;
  const TLastChar SavedLast = LastChar;
  // Includes are left to the building pass: one stopped half way would leave its buffer open.
  TIncludeType SavedInclude = std::move(IncludeEvent);
  IncludeEvent = nullptr;
  LinkSearch = true;
  int Links = 0;
  FStructure.Clear();
  const bool Structure = MayAskForStructure(*Doc);
  try {
    GetCh();
    for (;;) {
      Next();
      if (Sy == EofSy) break;
      if (Sy == ASy && Attributes.Find(HrefSy) && ++Links > MaxTabLinks && !Structure) break;
      if (!Structure) continue;
      if (Sy == StringSy) {
        FStructure.Text();
      } else if (const TElemSymb Start = EndSymbToSymb(Sy); Start == Sy && Sy != CommandSy) {
        FStructure.Start(Sy, TagIndex, IsXhtmlEndSy);
      } else if (Start != CommandSy) {
        FStructure.End(Sy);
      }
    }
  } catch (const std::exception&) {
    // The count and the structure are hints; the building pass meets the same failure and handles it.
  }
  FStructure.Finish();
  FDocument->StopTab = Links > MaxTabLinks;
  IncludeEvent = std::move(SavedInclude);
  Doc->SetPosition(SavedPos);
  SIndex = SavedSIndex;
  LCh = SavedCh;
  LastChar = SavedLast;
  CharCount = 0;
}

void THtmlBuilder::ParseHtml(ThtDocument& Document) {
  if (FIsXHTML) ExtractCharsetFromXMLProlog();
  ParseInit(Document);
  // rem refers to the default size until the root element gives its own.
  Document.RootPoints = 0;
  const TRelativeBasesScope Bases(Document.RelativeBases());
  CountLinks();
  Sy = OtherChar;
  ResetReadingState();
  FFontCodePages.clear();
  FCheckBeforeToken = false;
  try {
    GetCh();
    DoBody(TElemSymbSet());
  } catch (const std::exception&) {
    // Reading stops quietly; everything built so far stays.
  }
  Attributes.Clear();
  // The receiving list may be deep inside a block when reading stopped; the section belongs there.
  CloseSection();
  SectionList = nullptr;
  PropStack().Clear();
  SetNoBreak(false);
  CurrentURLTarget.Clear();
  ListLevel = TableLevel = 0;
  FHtmlAttributes.reset();
}

void THtmlBuilder::ParseText(ThtDocument& Document) {
  ParseInit(Document);
  TIncludeType SavedInclude = std::move(IncludeEvent);
  IncludeEvent = nullptr;
  InScript = true;  // no comments, "<!" or "<%" blocks
  Attributes.Clear();
  try {
    GetCh();
    DoText();
  } catch (const std::exception&) {
    // Reading stops quietly; the lines read so far stay.
  }
  IncludeEvent = std::move(SavedInclude);
  InScript = false;
  Attributes.Clear();
  CloseSection();
  SectionList = nullptr;
  PropStack().Clear();
  CurrentURLTarget.Clear();
}

void THtmlBuilder::DoText() {
  CloseSection();
  PushNewProp(PreSy);
  TBlock* Block = EnterBlock(std::make_unique<TBlock>(SectionList, &Attributes, &TopProp()));
  OpenSection();
  // Characters are handed to the section in runs of at most about 200.
  LCToken.Clear();
  auto Flush = [this] {
    if (LCToken.Count() == 0) return;
    Section->AddTokenObj(LCToken);
    LCToken.Clear();
  };
  for (; LCh != 0; GetCh()) {
    if (LCh == CrChar) {
      Flush();
      CloseSection();
      OpenSection();
    } else {
      LCToken.AddUnicodeChar(LCh, SIndex);
      if (LCToken.Count() > 200) Flush();
    }
  }
  Flush();
  CloseSection();
  PopAProp(PreSy);
  LeaveBlock(Block);
}

// ---- Property sets

std::shared_ptr<const TProperties> THtmlBuilder::StyleAttrOf(const TAttributeList& Attrs) const {
  const TAttribute* A = Attrs.Find(StyleAttrSy);
  if (!A) return nullptr;
  auto StyleAttr = std::make_shared<TProperties>(FUseQuirksMode);
  try {
    ParsePropertyStr(A->Name, *StyleAttr);
  } catch (const std::exception&) {
    return nullptr;  // one bad style attribute costs that attribute only
  }
  return StyleAttr;
}

const TProperties& THtmlBuilder::PushNewProp(TElemSymb Sym, const ThtString& Pseudo) {
  // The element of the tag being read: what the pass before building learnt of it.
  if (Sym == Sy) PropStack().NextStructure = FStructure.At(TagIndex);
  return PropStack().PushNewProp(Sym, StyleAttrOf(Attributes), &Attributes, Pseudo);
}

bool THtmlBuilder::HoverColors(const TProperties* MadeFrom, THoverLook& Look) {
  if (!MadeFrom) return false;
  const TProperties& P = TopProp();
  // A link's text has its hovered look in its fonts; a link laid out as a box (a block or an
  // inline-block, as in menus) has a box look too.
  TStyleList& Styles = FDocument->Styles;
  const bool Link = P.PropSym == ASy && Styles.LinksActive();
  const bool Hover = Styles.HasElementHover() || Link, Active = Styles.HasElementActive() || Link;
  if (!Hover && !Active) return false;
  if (MadeFrom != &P && !MadeFrom->SameAsCopy(P)) return false;
  const int Index = PropStack().Count() - 1;
  const TBoxStateColors Normal = P.BoxColors();
  const TBoxStateColors Hovered = Hover ? P.StateBoxColors(Styles, Index, ThtString(u"hover")) : Normal;
  const TBoxStateColors Pressed = Active ? P.StateBoxColors(Styles, Index, ThtString(u"active")) : Normal;
  if (Hovered == Normal && Pressed == Normal) return false;
  Look = THoverLook{};
  Look.Normal = Normal;
  Look.Hover = Hovered;
  // Pressed, a box is hovered too: what ":active" leaves alone stays as hovered.
  Look.Active = Pressed;
  if (Look.Active.Background == Normal.Background) Look.Active.Background = Hovered.Background;
  for (size_t S = 0; S < 4; ++S)
    if (Look.Active.Borders[S] == Normal.Borders[S]) Look.Active.Borders[S] = Hovered.Borders[S];
  return true;
}

void THtmlBuilder::PushHtmlPropsIfAny() {
  if (!FHtmlAttributes) return;
  std::unique_ptr<TAttributeList> HtmlAttrs = std::move(FHtmlAttributes);
  const TProperties& P = PropStack().PushNewProp(HtmlSy, StyleAttrOf(*HtmlAttrs), HtmlAttrs.get(), ThtString());
  if (const double* Points = std::get_if<double>(&P.Props[FontSize]); Points && *Points > 0) {
    FDocument->RootPoints = *Points;
    TRelativeBasesScope::SetRootPoints(*Points);
  }
  const TColor Bg = P.GetBackgroundColor();
  if (Bg != clNone) FDocument->SetBackground(Bg | PalRelative);
  ThtString Url;
  if (P.GetBackgroundImage(Url) && !Url.empty()) {
    PtPositionRec Pos;
    P.GetBackgroundPos(P.GetEmSize(), P.GetExSize(), Pos);
    FDocument->SetBackgroundImage(Url, Pos);
  }
}

ThtString THtmlBuilder::FindAlignment() const {
  TAttribute* A = Attributes.Find(AlignSy);
  if (!A) return ThtString();
  ThtString S = htLowerCase(htTrim(A->Name));
  if (S == u"left" || S == u"center" || S == u"right" || S == u"justify") return S;
  if (S == u"middle") return u"center";
  return ThtString();
}

void THtmlBuilder::CheckForAlign() {
  ThtString S = FindAlignment();
  if (!S.empty()) OwnTopProp().Assign(TPropString(S), TextAlign);
}

void THtmlBuilder::SetNoBreak(bool Value) {
  FNoBreak = Value;
  if (FDocument) FDocument->FNoBreak = Value;
}

// ---- Sections and blocks

void THtmlBuilder::OpenSection() {
  // The first section of a block takes the first-line indent.
  Section = std::make_unique<TSection>(SectionList, nullptr, &TopProp(), &CurrentURLTarget, SectionList->Count() == 0);
}

void THtmlBuilder::CloseSection() {
  if (Section && SectionList) {
    // An empty section goes away as it is added, and costs nothing.
    const int Before = SectionList->Count();
    SectionList->Add(std::move(Section), TagIndex);
    if (SectionList->Count() > Before) Spend(int64_t(sizeof(TSection)) + SectionOverhead);
  }
  Section.reset();
}

void THtmlBuilder::DiscardSection() {
  if (!Section) return;
  Section->CheckFree();
  Section.reset();
}

void THtmlBuilder::LeaveBlock(TBlock* Block) { SectionList = Block->FOwnerCell; }

void THtmlBuilder::FinishBlockMargins(TBlock* Block) {
  if (CheckLastBottomMargin(*Block->MyCell)) {
    Block->MargArray[MarginBottom] = 14;
    Block->BottomAuto = true;
  }
  Block->CollapseNestedMargins();
}

bool THtmlBuilder::EnterConstruct() {
  if (FBlockDepth < MaxBlockDepth && !OverBudget()) return true;
  if (OverBudget()) BreakInsteadOfBox();
  Next();
  return false;
}

void THtmlBuilder::BreakInsteadOfBox() {
  if (!SectionList) return;
  if (!Section) OpenSection();
  if (Section->BuffS.empty() || Section->BuffS.back() == BrkCh) return;
  AddBreakOrSpace();
}

void THtmlBuilder::AddBreakOrSpace() {
  // Each break makes a line, which has its record: past a reserve for them, the text runs on
  // and wraps instead.
  if (FBoxBytesLeft > -FBreakReserve) {
    Spend(LineOverhead);
    Section->AddBr(TagIndex);
  } else if (Section->BuffS.empty() || Section->BuffS.back() != SpcChar) {
    Section->AddChar(SpcChar, TagIndex);
  }
}

// ---- Reading

void THtmlBuilder::DoBody(TElemSymbSet TermSet) {
  struct TKeep {
    TElemSymbSet& Terms;
    TElemSymbSet Saved;
    ~TKeep() { Terms = Saved; }
  } Keep{FBodyTerms, FBodyTerms};
  FBodyTerms = TermSet;
  for (;;) {
    if (Sy == EofSy || In(TermSet, Sy)) return;
    switch (Sy) {
      case StringSy: DoCommonSy(); break;
      case XmlSy: DoXml(); break;
      case HtmlSy:
        if (BodyBlock->MyCell->Count() == 0 && TableLevel == 0)
          FHtmlAttributes = TAttributeList::CreateCopy(Attributes);
        Next();
        break;
      case TitleElemSy: DoTitle(); break;
      case BaseSy: DoBase(); break;
      case MetaSy: DoMeta(); break;
      case LinkElemSy: DoStyleLink(); break;
      case BgSoundSy:
        PushHtmlPropsIfAny();
        DoSound();
        break;
      case BodySy:
        PushHtmlPropsIfAny();
        DoBodyTag();
        Next();
        break;
      case PSy:
        PushHtmlPropsIfAny();
        DoP(TermSet);
        break;
      case DivSy:
      case CenterSy:
      case ArticleSy:
      case SectionSy:
      case MainSy:
      case NavSy:
      case AsideSy:
      case FigureSy:
      case FigCaptionSy:
      case HGroupSy:
      case HeaderSy:
      case FooterSy:
      case AddressSy:
      case BlockQuoteSy:
      case FormSy:
      case FieldsetSy:
      case LegendSy:
        PushHtmlPropsIfAny();
        DoDivEtc(Sy, TermSet);
        break;
      case OLSy:
      case ULSy:
      case DirSy:
      case MenuSy:
      case DLSy:
        PushHtmlPropsIfAny();
        DoLists(Sy, TermSet);
        if (!In(TermSet, Sy)) Next();
        break;
      case LISy:
        PushHtmlPropsIfAny();
        DoListItem(liAloneSy, LISy, 1, u'1', false, TermSet);
        break;
      case DDSy:
      case DTSy:
        PushHtmlPropsIfAny();
        DoListItem(DLSy, Sy, 1, u'1', false, TermSet);
        break;
      case FormEndSy:
        if (FDocument->Forms) DocumentForms(*FDocument).FCurrentForm = nullptr;
        Next();
        break;
      default:
        if (In(BodyCommon, Sy)) {
          // The root element's properties wait for the style sheets and scripts of the head, so
          // that its rules ("html { font-size: 20px }") are there when they are worked out.
          if (!In(HeadContent, Sy)) PushHtmlPropsIfAny();
          DoCommonSy();
        } else {
          Next();
        }
        break;
    }
  }
}

void THtmlBuilder::DoBodyTag() {
  // Only the first BODY counts, and only while nothing has been built; text read before it (a
  // document without a head) is kept rather than thrown away with the first body.
  if (BodyBlock->MyCell->Count() > 0 || TableLevel > 0) return;
  if (Section && Section->BuffS.find_first_not_of(u' ') != ThtString::npos) return;
  // Nothing built is thrown away here, so the document's lists hold nothing stale: names, maps and
  // style rules read before the body stay, and the blank section's own entries go with it.
  DiscardSection();
  PushNewProp(BodySy);
  TProperties& P = OwnTopProp();
  int WidthMargin = MarginWidth, HeightMargin = MarginHeight;
  for (int I = 0; I < Attributes.Count(); ++I) {
    const TAttribute& A = Attributes[I];
    TColor C;
    switch (A.Which) {
      case BackgroundSy: P.Assign(TPropString(u"url(" + A.Name + u")"), BackgroundImage); break;
      case BGColorSy:
        if (TryStrToColor(A.Name, false, C)) P.Assign(int32_t(C | PalRelative), BackgroundColor);
        break;
      case BGPropertiesSy:
        if (htLowerCase(A.Name) == u"fixed") P.Assign(TPropString(u"fixed"), BackgroundAttachment);
        break;
      case LeftMarginSy:
      case MarginWidthSy: WidthMargin = Clamp(A.Value, 0, 200); break;
      case TopMarginSy:
      case MarginHeightSy: HeightMargin = Clamp(A.Value, 0, 200); break;
      case TextSy:
        if (TryStrToColor(A.Name, false, C)) P.Assign(int32_t(C | PalRelative), Color);
        break;
      case LinkSy:
        if (TryStrToColor(A.Name, false, C)) FDocument->Styles.ModifyLinkColor(u"link", C);
        break;
      case VLinkSy:
        if (TryStrToColor(A.Name, false, C)) FDocument->Styles.ModifyLinkColor(u"visited", C);
        break;
      case OLinkSy:
        if (TryStrToColor(A.Name, false, C)) {
          FDocument->Styles.ModifyLinkColor(u"hover", C);
          FDocument->Styles.SetLinksActive(true);
          FDocument->LinksActive = true;
        }
        break;
      default: break;
    }
  }
  if (FUseQuirksMode) FDocument->Styles.FixupTableColor(P);
  P.Assign(int32_t(WidthMargin), MarginLeft);
  P.Assign(int32_t(WidthMargin), MarginRight);
  P.Assign(int32_t(HeightMargin), MarginTop);
  P.Assign(int32_t(HeightMargin), MarginBottom);

  TCellBasic* Owner = BodyBlock->FOwnerCell;
  for (int I = 0; I < Owner->Count(); ++I)
    if (&(*Owner)[I] == BodyBlock) {
      Owner->Remove(I);
      break;
    }
  SectionList = Owner;
  auto Body = std::make_unique<TBodyBlock>(Owner, &Attributes, &P);
  BodyBlock = EnterBlock(std::move(Body));
  OpenSection();
}

void THtmlBuilder::DoCommonSy() {
  switch (Sy) {
    case StringSy:
      if (Section) {
        Section->AddTokenObj(LCToken);
      } else if (!(LCToken.Count() == 1 && LCToken.C(1) == SpcChar) && LCToken.Count() > 0) {
        // A lone space between blocks would make an empty line.
        OpenSection();
        Section->AddTokenObj(LCToken);
      }
      Next();
      break;
    case StyleSy:
      DoStyle();
      Next();
      break;
    case ScriptSy:
      DoScript();
      Next();
      break;
    case FontSy:
    case BaseFontSy:
      ChangeTheFont(Sy, false);
      if (Section) Section->ChangeFont(TopProp());
      Next();
      break;
    case HRSy: DoHR(); break;
    case BRSy: DoBr(TElemSymbSet()); break;
    case PageSy: DoPage(); break;
    case H1Sy:
    case H2Sy:
    case H3Sy:
    case H4Sy:
    case H5Sy:
    case H6Sy: DoHeading(); break;
    case PreSy:
      if (Attributes.Find(WrapSy)) {
        // A wrapping PRE is a font change, not a block of lines.
        CloseSection();
        PushNewProp(PreSy);
        Next();
      } else {
        DoPre();
      }
      break;
    case PreEndSy:
      PopAProp(PreSy);
      Next();
      break;
    case TableSy: DoTable(); break;
    default: DoCommonInline(); break;
  }
}

void THtmlBuilder::DoCommonInline() {
  switch (Sy) {
    case ImageSy:
      AddImage();
      Next();
      break;
    case PanelSy:
    case IFrameSy:
    case ProgressSy:
    case MeterSy:
      AddControlObj();
      Next();
      break;
    case MapSy: DoMap(); break;
    case ObjectSy:
      if (DoObjectTag(false)) Next();
      break;
    case NoBrSy:
    case NoBrEndSy:
      SetNoBreak(Sy == NoBrSy);
      Next();
      break;
    case WbrSy:
      if (Section) Section->AddOpBrk();
      Next();
      break;
    case ASy:
      DoA();
      if (IsXhtmlEndSy || TopProp().PropSym != ASy) {
        Next();
        break;
      }
      if (MakesInlineBlock(TopProp())) {
        // A link laid out as an inline-block: its content is the box's, up to its end tag.
        ReadInlineBlock(AEndSy, FBodyTerms);
        DoAEnd();
        if (Sy == AEndSy) Next();
        break;
      }
      if (MakesBlockBox(TopProp())) {
        // A link laid out as a block: the same, in a block of its own.
        ReadBlockBox(AEndSy, FBodyTerms);
        DoAEnd();
        OpenSection();
        if (Sy == AEndSy) Next();
        break;
      }
      Next();
      break;
    case AEndSy:
      DoAEnd();
      Next();
      break;
    case TextAreaSy:
    case SelectSy:
    case InputSy:
      // A SELECT may end at a tag that belongs to what follows; that one is read next as it is.
      if (DoFormControl(false) || Sy != SelectEndSy) break;
      Next();
      break;
    case ButtonSy: DoInlineStart(); break;
    case ButtonEndSy: DoInlineEnd(); break;
    default:
      if (In(InlineStarts, Sy))
        DoInlineStart();
      else if (In(InlineEnds, Sy))
        DoInlineEnd();
      else
        Next();
      break;
  }
}

}  // namespace quillon
