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
#include "style/Colors.h"
#include "style/FontSizes.h"
#include "style/StyleParser.h"

namespace quillon {

namespace {

// ---- Symbol sets

TElemSymbSet Set(std::initializer_list<TElemSymb> Symbols) {
  TElemSymbSet S;
  for (TElemSymb Sy : Symbols) S.set(Sy);
  return S;
}

TElemSymbSet Range(TElemSymb From, TElemSymb To) {
  TElemSymbSet S;
  for (int I = From; I <= To; ++I) S.set(size_t(I));
  return S;
}

bool In(const TElemSymbSet& S, TElemSymb Sy) { return S.test(Sy); }

// Inline elements that open a property set, and the end tags that close one.
const TElemSymbSet InlineStarts =
    Set({SpanSy, LabelSy}) | Range(BSy, TTSy) | Range(EmSy, DfnSy) | Set({DelSy, InsSy, MarkSy, TimeSy});
const TElemSymbSet InlineEnds =
    Set({SpanEndSy, LabelEndSy}) | Range(FontEndSy, TTEndSy) | Range(EmEndSy, DfnEndSy) | Range(DelEndSy, TimeEndSy);

// Objects and controls that are inline content.
const TElemSymbSet ObjectSyms = Set({ImageSy, PanelSy, IFrameSy, IFrameEndSy, ProgressSy, ProgressEndSy, MeterSy,
                                     MeterEndSy, MapSy, PageSy, ObjectSy, ObjectEndSy});
const TElemSymbSet ControlSyms =
    Set({LabelSy, LabelEndSy, TextAreaSy, SelectSy, ButtonSy, ButtonEndSy, InputSy, TextAreaEndSy});

const TElemSymbSet Headings = Range(H1Sy, H6Sy);
const TElemSymbSet Sectioning = Range(ArticleSy, AsideSy) | Set({HGroupSy, HeaderSy, FooterSy});
const TElemSymbSet ListSyms = Set({OLSy, ULSy, DirSy, MenuSy, DLSy});
const TElemSymbSet ListEnds = Set({OLEndSy, ULEndSy, DirEndSy, MenuEndSy, DLEndSy});

// What DoBody hands to DoCommonSy.
const TElemSymbSet BodyCommon = Set({StyleSy, StyleEndSy, ScriptSy, ScriptEndSy, BaseFontSy, HRSy, BRSy}) | ObjectSyms |
                                Range(SpanSy, AEndSy) | Range(H1Sy, H6EndSy) | Set({PreSy, TableSy}) | ControlSyms;

// What a paragraph holds: inline content only.
const TElemSymbSet ParagraphSet =
    Set({CommandSy, StringSy, StyleSy, StyleEndSy, ScriptSy, ScriptEndSy, BaseFontSy, BRSy}) | ObjectSyms |
    Range(SpanSy, AEndSy) | ControlSyms;

// What a heading holds besides paragraphs and DIV-like blocks.
const TElemSymbSet HeadingCommon = Set({StringSy, StyleSy, StyleEndSy, ScriptSy, ScriptEndSy, BaseFontSy, HRSy, BRSy}) |
                                   ObjectSyms | Range(SpanSy, AEndSy) | ControlSyms;
const TElemSymbSet DivLike = Set({DivSy}) | Sectioning;

// What a list holds directly.
const TElemSymbSet ListCommon = (Set({StringSy, StyleSy, StyleEndSy, ScriptSy, BaseFontSy, HRSy, BRSy}) | ObjectSyms |
                                 Range(SpanSy, AEndSy) | Range(H1Sy, H6EndSy) | Set({PreSy, TableSy}) | ControlSyms) &
                                ~Set({DelSy, InsSy, DelEndSy, InsEndSy});
const TElemSymbSet ListDivLike = DivLike | Set({CenterSy, FormSy});
// A DIV-like element written directly inside a list ends at the next item or list end.
const TElemSymbSet ListItemEnds = Set({EofSy, LISy, DDSy, DTSy}) | ListEnds;

// What a list item holds.
const TElemSymbSet ItemCommon = Set({StringSy, StyleSy, StyleEndSy, ScriptSy, ScriptEndSy, BaseFontSy, BRSy}) |
                                ObjectSyms | Range(SpanSy, AEndSy) | Headings | ControlSyms;
const TElemSymbSet ItemDivLike = DivLike | Set({CenterSy, AddressSy, BlockQuoteSy, FormSy, FieldsetSy});

// ---- Layout helpers

int Clamp(int V, int Lo, int Hi) { return std::min(std::max(V, Lo), Hi); }

// The HTML font size 1 to 7 that a FONT or BASEFONT SIZE gives; "+n" and "-n" are relative.
int FontSizeOf(const TAttribute& A, int BaseFontSize) {
  ThtString S = htTrim(A.Name);
  int64_t Size = A.Value;
  if (S.size() >= 2 && (S[0] == u'+' || S[0] == u'-')) Size = int64_t(BaseFontSize) + A.Value;
  return int(std::clamp<int64_t>(Size, 1, 7));
}

}  // namespace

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
  FUseQuirksMode = Document.FUseQuirksMode;
  TPropStack& PS = Document.FPropStack;
  PS.InitDefault(Document.Styles, FUseQuirksMode);
  PS.OnBorderedClose = [&Document](TProperties& Closed, int32_t At) { Document.ProcessInlines(At, Closed, false); };
  PS.SIndex = -1;
  auto Body = std::make_unique<TBodyBlock>(SectionList, nullptr, &PS.Last());
  BodyBlock = Body.get();
  SectionList->Add(std::move(Body), TagIndex);
  SectionList = BodyBlock->MyCell.get();
  ResetReadingState();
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
  FBlockDepth = 0;
}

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
  try {
    GetCh();
    for (;;) {
      Next();
      if (Sy == EofSy) break;
      if (Sy == ASy && Attributes.Find(HrefSy) && ++Links > MaxTabLinks) break;
    }
  } catch (const std::exception&) {
    // The count is a hint; the building pass meets the same failure and handles it.
  }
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

TProperties& THtmlBuilder::PushNewProp(TElemSymb Sym, const ThtString& Pseudo) {
  return PropStack().PushNewProp(Sym, StyleAttrOf(Attributes), &Attributes, Pseudo);
}

void THtmlBuilder::PushHtmlPropsIfAny() {
  if (!FHtmlAttributes) return;
  std::unique_ptr<TAttributeList> HtmlAttrs = std::move(FHtmlAttributes);
  TProperties& P = PropStack().PushNewProp(HtmlSy, StyleAttrOf(*HtmlAttrs), HtmlAttrs.get(), ThtString());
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
  if (!S.empty()) TopProp().Assign(TPropString(S), TextAlign);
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
  if (Section && SectionList) SectionList->Add(std::move(Section), TagIndex);
  Section.reset();
}

void THtmlBuilder::DiscardSection() {
  if (!Section) return;
  Section->CheckFree();
  Section.reset();
}

template <class TB>
TB* THtmlBuilder::EnterBlock(std::unique_ptr<TB> Block) {
  TB* B = Block.get();
  SectionList->Add(std::move(Block), TagIndex);
  SectionList = B->MyCell.get();
  return B;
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
  if (FBlockDepth < MaxBlockDepth) return true;
  Next();
  return false;
}

namespace {
// Counts one open block construct for as long as it lives.
struct TDepthGuard {
  int& Depth;
  explicit TDepthGuard(int& D) : Depth(D) { ++Depth; }
  ~TDepthGuard() { --Depth; }
};
}  // namespace

// ---- Reading

void THtmlBuilder::DoBody(TElemSymbSet TermSet) {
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
          PushHtmlPropsIfAny();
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
  TProperties& P = PushNewProp(BodySy);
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
      Next();
      break;
    case AEndSy:
      DoAEnd();
      Next();
      break;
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

void THtmlBuilder::AddImage() {
  if (!Section) OpenSection();
  TProperties& P = PushNewProp(ImageSy);
  if (P.HasBorderStyle()) FDocument->ProcessInlines(SIndex, P, true);
  Section->AddImage(std::make_unique<TImageObj>(SectionList, int(Section->BuffS.size()), &Attributes, &P), TagIndex);
  PopAProp(ImageSy);
}

void THtmlBuilder::AddControlObj() {
  const TElemSymb Which = Sy;
  if (!Section) OpenSection();
  TProperties& P = PushNewProp(Which);
  if (P.HasBorderStyle()) FDocument->ProcessInlines(SIndex, P, true);
  const int Pos = int(Section->BuffS.size());
  std::unique_ptr<TControlObj> Obj;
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
  if (!Handler) {
    if (!InPre) Next();
    return false;
  }
  std::vector<ThtString> AttrLines, Params;
  for (int I = 0; I < Attributes.Count(); ++I) AttrLines.push_back(Attributes[I].WhichName + u"=" + Attributes[I].Name);
  if (!Section) OpenSection();
  const int32_t StartIndex = SIndex;
  TProperties& P = PushNewProp(ObjectSy);
  auto Obj = std::make_unique<TPanelObj>(SectionList, int(Section->BuffS.size()), &Attributes, &P, true);
  Obj->TakeProperties(P);
  const int ObjTagIndex = TagIndex;
  // PARAMs right after the tag; what follows them is read again inside PRE.
  const bool Rewind = InPre && CanRewind();
  TReadPoint AfterParams = SaveReadPoint();
  SkipWhiteSpace();
  Next();
  while (Sy == ParamSy) {
    if (const TAttribute* Name = Attributes.Find(NameSy)) {
      const TAttribute* Value = Attributes.Find(ValueSy);
      Params.push_back(Value ? Name->Name + u"=" + Value->Name : Name->Name);
    }
    AfterParams = SaveReadPoint();
    SkipWhiteSpace();
    Next();
  }
  bool WantPanel = false;
  Handler(Obj->Panel.get(), AttrLines, Params, WantPanel);
  FDocument->ObjectTagAnswers.push_back(WantPanel);
  if (!WantPanel) {
    // The host did not take the panel: it goes without being reported.
    Obj->TellDestroy = false;
    Obj.reset();
    PopAProp(ObjectSy);
    if (Rewind) RestoreReadPoint(AfterParams);
    return false;
  }
  Obj->TakeNaturalSize();
  if (TopProp().HasBorderStyle()) FDocument->ProcessInlines(StartIndex, TopProp(), true);
  Section->AddImage(std::move(Obj), ObjTagIndex);
  PopAProp(ObjectSy);
  // The host shows the object: the fallback content is not shown.
  while (Sy != ObjectEndSy && Sy != EofSy) Next();
  return Sy == ObjectEndSy;
}

void THtmlBuilder::DoInlineStart() {
  if (PropStack().Count() < MaxPropDepth) {
    TProperties& P = PushNewProp(Sy);
    P.SetFontBG();
    if (P.HasBorderStyle()) FDocument->ProcessInlines(SIndex, P, true);
    if (Section) Section->ChangeFont(P);
  }
  Next();
}

void THtmlBuilder::DoInlineEnd() {
  PopAProp(EndSymbToSymb(Sy));
  if (Section) Section->ChangeFont(TopProp());
  Next();
}

void THtmlBuilder::ChangeTheFont(TElemSymb Sym, bool Pre) {
  TColor Col = clNone;
  bool HaveColor = false;
  ThtString Face;
  int Size = -1, CharSet = -1, CodePage = -1;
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
      case ColorSy: HaveColor = TryStrToColor(A.Name, false, Col); break;
      case FaceSy:
        if (Sym == FontSy && !A.Name.empty()) Face = A.Name;
        break;
      case SizeSy:
        Size = FontSizeOf(A, BaseFontSize);
        if (Sym == BaseFontSy) BaseFontSize = Size;
        break;
      default: break;
    }
  }
  if (PropStack().Count() >= MaxPropDepth) return;
  TProperties& P = PushNewProp(FontSy);
  P.SetFontBG();
  if (P.HasBorderStyle()) FDocument->ProcessInlines(SIndex, P, true);
  if (HaveColor) P.Assign(int32_t(Col | PalRelative), Color);
  if (Size > 0) P.Assign(Pre ? PreFontConv[size_t(Size)] : FontConv[size_t(Size)], FontSize);
  if (!Face.empty()) P.Assign(TPropString(ReadFontName(Face)), FontFamily);
  if (CodePage != -1) {
    P.AssignCharSetAndCodePage(CharSet, CodePage);
    const int Previous = Doc->CodePage();
    if (CodePage != Previous && !(Doc->State() & bsFixedCodePage) && Sym == FontSy) {
      FFontCodePages.push_back({PropStack().Count(), Previous});
      FCheckBeforeToken = true;
      SwitchCodePage(CodePage);
    }
  }
}

void THtmlBuilder::SwitchCodePage(int CodePage) {
  if (CodePage == -1 || (Doc->State() & bsFixedCodePage) || CodePage == Doc->CodePage()) return;
  Doc->SetCodePage(CodePage);
  if (LCh != 0 && CanRewind()) {
    Doc->SetPosition(SIndex);
    LastChar = lcOther;
    GetCh();
  }
}

void THtmlBuilder::CheckBeforeToken() {
  while (!FFontCodePages.empty() && PropStack().Count() < FFontCodePages.back().Depth) {
    const int Previous = FFontCodePages.back().Previous;
    FFontCodePages.pop_back();
    SwitchCodePage(Previous);
  }
  FCheckBeforeToken = !FFontCodePages.empty();
}

void THtmlBuilder::DoA() {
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
    CurrentURLTarget.ID = ++FLinkCount;
    CurrentURLTarget.Start = SIndex;
    CurrentURLTarget.Attr = Attributes.CreateStringList();
    Pseudo = u"link";
  }
  TProperties& P = PushNewProp(ASy, Pseudo);
  P.SetFontBG();
  // A new section starts in the link's font, and as a link when there is one.
  if (!Section)
    OpenSection();
  else if (Href)
    Section->HRef(true, CurrentURLTarget, P);
  else
    Section->ChangeFont(P);
  if (TAttribute* Name = Attributes.Find(NameSy)) {
    ThtString N = htUpperCase(htTrim(Name->Name));
    if (!N.empty() && N[0] == u'#') N.erase(0, 1);
    if (!N.empty()) {
      FDocument->AddChPosObjectToIDNameList(N, SIndex);
      Section->AnchorName = N;
    }
  }
  if (IsXhtmlEndSy) DoAEnd();
}

void THtmlBuilder::DoAEnd() {
  if (InHref) {
    // The link's runs learn where its text ends.
    FDocument->SetLinkLast(CurrentURLTarget.ID, SIndex);
    CurrentURLTarget.Clear();
    InHref = false;
  }
  PopAProp(ASy);
  if (Section) Section->HRef(false, CurrentURLTarget, TopProp());
}

void THtmlBuilder::DoBr(TElemSymbSet TermSet) {
  if (In(TermSet, BRSy)) return;
  TProperties& P = PushNewProp(BRSy);
  ThtClearStyle Cl = clrNone;
  const bool Clearing = Attributes.Find(ClearSy) || (P.GetClear(Cl) && Cl != clrNone);
  bool Before, After, Intact;
  P.GetPageBreaks(Before, After, Intact);
  const bool PageBreak = Before || After;
  if (Clearing) {
    CloseSection();
    SectionList->Add(std::make_unique<TLineBreak>(SectionList, &Attributes, &P), TagIndex);
    PropStack().PopProp();
    if (PageBreak) {
      SectionList->Add(std::make_unique<TPage>(SectionList, nullptr, &TopProp()), TagIndex);
      OpenSection();
    }
  } else {
    PropStack().PopProp();
    if (!Section) OpenSection();
    Section->AddBr(TagIndex);
    CloseSection();
    if (PageBreak) SectionList->Add(std::make_unique<TPage>(SectionList, nullptr, &TopProp()), TagIndex);
    OpenSection();
  }
  Next();
}

void THtmlBuilder::DoHR() {
  CloseSection();
  TProperties& P = PushNewProp(HRSy);
  THorzLine::AdjustProperties(P, &Attributes);
  auto Block = std::make_unique<THRBlock>(SectionList, &Attributes, &P);
  auto Line = std::make_unique<THorzLine>(Block->MyCell.get(), &Attributes, &P);
  Block->MyHRule = Line.get();
  Block->Align = Line->Align;
  Block->MyCell->Add(std::move(Line), TagIndex);
  SectionList->Add(std::move(Block), TagIndex);
  PopAProp(HRSy);
  Next();
}

void THtmlBuilder::DoPage() {
  CloseSection();
  SectionList->Add(std::make_unique<TPage>(SectionList, nullptr, &TopProp()), TagIndex);
  Next();
}

void THtmlBuilder::DoHeading() {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  const TElemSymb Sym = Sy;
  const TElemSymb EndSym = EndSymbFromSymb(Sym);
  CloseSection();
  TProperties& P = PushNewProp(Sym);
  CheckForAlign();
  auto HAttributes = TAttributeList::CreateCopy(Attributes);
  SkipWhiteSpace();
  Next();
  if (Sy == CenterSy) {
    P.Assign(TPropString(u"center"), TextAlign);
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

void THtmlBuilder::DoPre() {
  CloseSection();
  const TProperties* PreProps = &PushNewProp(PreSy);
  const int Depth = PropStack().Count();
  TBlock* Block = EnterBlock(std::make_unique<TBlock>(SectionList, &Attributes, &TopProp()));
  TBlock* PreP = nullptr;  // a paragraph inside the PRE
  bool FirstLine = true;
  OpenSection();
  // A line with nothing on it at the very start of the PRE is not shown.
  auto EndLine = [&] {
    if (FirstLine && Section && Section->BuffS.empty() && SectionList->Count() == 0)
      DiscardSection();
    else
      CloseSection();
    FirstLine = false;
  };
  auto SkipLineEnd = [&] {
    if (LCh == CrChar) GetCh();
  };
  auto EndPreP = [&] {
    if (!PreP) return;
    if (Section && Section->BuffS.empty())
      DiscardSection();
    else
      CloseSection();
    PopAProp(PSy);
    LeaveBlock(PreP);
    PreP = nullptr;
  };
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
      EndLine();
      OpenSection();
      GetCh();
      continue;
    }
    Next();
    if (Sy == StringSy) {
      if (!Section) OpenSection();
      Section->AddTokenObj(LCToken);
      continue;
    }
    if (Sy == PreEndSy || Sy == TableSy || Sy == THEndSy || Sy == TDEndSy || Sy == EofSy) break;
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
        if (PropStack().Count() > Depth) {
          PopAProp(FontSy);
          if (Section) Section->ChangeFont(TopProp());
        }
        break;
      case BRSy: {
        EndLine();
        TProperties& P = PushNewProp(BRSy);
        bool Before, After, Intact;
        P.GetPageBreaks(Before, After, Intact);
        PropStack().PopProp();
        if (Before || After) SectionList->Add(std::make_unique<TPage>(SectionList, nullptr, &TopProp()), TagIndex);
        OpenSection();
        SkipLineEnd();
        break;
      }
      case PageSy:
        EndLine();
        SectionList->Add(std::make_unique<TPage>(SectionList, nullptr, &TopProp()), TagIndex);
        OpenSection();
        break;
      case ASy: DoA(); break;
      case AEndSy: DoAEnd(); break;
      case PSy:
        if (PreP) {
          EndPreP();
        } else {
          EndLine();
        }
        SkipLineEnd();
        PreP = EnterBlock(std::make_unique<TBlock>(SectionList, &Attributes, &PushNewProp(PSy)));
        OpenSection();
        break;
      case PEndSy:
        if (PreP) {
          EndPreP();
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
          EndsPre = Sy == PreEndSy || Sy == TableSy || Sy == THEndSy || Sy == TDEndSy || Sy == EofSy;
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
        if (!DoFormControl(true) && Sy != SelectEndSy)
          EndsPre = Sy == PreEndSy || Sy == TableSy || Sy == THEndSy || Sy == TDEndSy || Sy == EofSy;
        break;
      default:
        if (In(InlineStarts, Sy) || Sy == ButtonSy) {
          if (PropStack().Count() < MaxPropDepth) {
            TProperties& P = PushNewProp(Sy);
            P.SetFontBG();
            if (Section) Section->ChangeFont(P);
          }
        } else if (In(InlineEnds, Sy) || Sy == ButtonEndSy) {
          PopAProp(EndSymbToSymb(Sy));
          if (Section) Section->ChangeFont(TopProp());
        }
        break;
    }
  }
  EndPreP();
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
  while (PreIndex >= 1 && &PropStack().GetProp(PreIndex) != PreProps) --PreIndex;
  const int Keep = PreIndex >= 1 ? PreIndex : Depth - 1;
  while (PropStack().Count() > std::max(Keep, 1)) PropStack().PopProp();
  LeaveBlock(Block);
  if (Sy == PreEndSy) Next();
}

void THtmlBuilder::DoP(TElemSymbSet TermSet) {
  if (In(TermSet, PSy)) return;
  CloseSection();
  TProperties& P = PushNewProp(PSy);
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
    case StyleSy:
      SkipRawContent();
      Next();
      break;
    default: DoDiv(Sym, TermSet); break;
  }
}

void THtmlBuilder::DoDiv(TElemSymb Sym, TElemSymbSet TermSet) {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  const TElemSymb EndSym = EndSymbFromSymb(Sym);
  CloseSection();
  TProperties& P = PushNewProp(Sym);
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
    TProperties& P = PushNewProp(FormSy);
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

void THtmlBuilder::DoLists(TElemSymb Sym, TElemSymbSet TermSet) {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  const TElemSymb EndSym = EndSymbFromSymb(Sym);
  ThtChar Index = u'1';
  int Number = 1;
  bool Plain = false;
  if (Sym == OLSy) {
    if (TAttribute* A = Attributes.Find(StartSy)) Number = A->Value < 0 ? 1 : A->Value;
    if (TAttribute* A = Attributes.Find(TypeSy); A && !A->Name.empty()) Index = A->Name[0];
  } else if (Sym == ULSy) {
    ThtString Type;
    if (TAttribute* A = Attributes.Find(TypeSy)) Type = htLowerCase(htTrim(A->Name));
    Plain = Attributes.Find(PlainSy) || Type == u"none" || Type == u"plain";
    Index = Type == u"disc" ? u'd' : Type == u"circle" ? u'c' : Type == u"square" ? u's' : u'1';
  }
  CloseSection();
  TProperties& P = PushNewProp(Sym);
  TListBlock* Block = EnterBlock(std::make_unique<TListBlock>(SectionList, &Attributes, &P));
  Next();
  if (Sy == BlockQuoteEndSy || In(ListEnds, Sy)) {
    PopAProp(Sym);
    LeaveBlock(Block);
    return;
  }
  const int SavedLevel = ListLevel;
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
      if (!In(TermSet, Sy)) Next();
    } else if (Sy == LISy || Sy == DDSy || Sy == DTSy) {
      if (TAttribute* A = Attributes.Find(ValueSy); Sy == LISy && A && A->Value != 0) Number = A->Value;
      DoListItem(Sym, Sy, Number, Index, Plain, TermSet);
      if (Number < INT_MAX) ++Number;
    } else {
      Next();
    }
  }
  ListLevel = SavedLevel;
  CloseSection();
  FinishBlockMargins(Block);
  if (InHref) DoAEnd();
  PopAProp(Sym);
  LeaveBlock(Block);
}

void THtmlBuilder::DoListItem(TElemSymb BlockType, TElemSymb Sym, int LineCount, ThtChar Index, bool Plain,
                              TElemSymbSet TermSet) {
  if (!EnterConstruct()) return;
  TDepthGuard Guard(FBlockDepth);
  const bool InList = In(ListSyms, BlockType);
  CloseSection();
  TProperties& P = PushNewProp(Sym);
  TBlockLI* Item = EnterBlock(
      std::make_unique<TBlockLI>(SectionList, &Attributes, &P, BlockType, Plain, Index, LineCount, ListLevel));
  OpenSection();
  SkipWhiteSpace();
  Next();
  for (;;) {
    if (Sy == CommandSy || Sy == PEndSy) {
      Next();
    } else if (In(ItemCommon, Sy)) {
      DoCommonSy();
    } else if (Sy == PSy && InList) {
      DoP(TElemSymbSet());
    } else if (In(ItemDivLike, Sy)) {
      DoDivEtc(Sy, TermSet);
    } else if (In(ListSyms, Sy)) {
      DoLists(Sy, TermSet);
      CheckLastBottomMargin(*Item->MyCell);
      if (!In(TermSet, Sy)) Next();
    } else if (Sy == TableSy) {
      DoCommonSy();
    } else {
      break;
    }
  }
  // The marker needs a line to stand on.
  if (Item->MyCell->Count() == 0 && (!Section || Section->BuffS.empty())) {
    if (!Section) OpenSection();
    Section->AddChar(0xA0, TagIndex);
  }
  CloseSection();
  FinishBlockMargins(Item);
  PopAProp(Sym);
  LeaveBlock(Item);
}

// ---- Elements passed over

bool THtmlBuilder::DoFormControl(bool InPre) {
  const TElemSymb Which = Sy;
  if (!Section) OpenSection();
  TProperties& P = PushNewProp(Which);
  if (P.HasBorderStyle()) FDocument->ProcessInlines(SIndex, P, true);
  TFormControlObj* Control = AddFormControl(Which, *FDocument, Attributes, SectionList, *Section, TagIndex, P);
  bool ReadOn = true;
  if (Which == TextAreaSy) {
    DoTextArea(*static_cast<TTextAreaFormControlObj*>(Control));
  } else if (Which == SelectSy) {
    GetOptions(*static_cast<TOptionsFormControlObj*>(Control));
    ReadOn = false;
  }
  Control->ProcessProperties(P);
  PopAProp(Which);
  if (ReadOn && !InPre) Next();
  return ReadOn;
}

void THtmlBuilder::DoTextArea(TTextAreaFormControlObj& TxtArea) {
  if (IsXhtmlEndSy) {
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
      TxtArea.AddStr(Line + u"\r\n");
      Line.clear();
      GetCh();
    } else if (LCh == AmperChar) {
      Line += GetEntityStr(CP);
    } else if (LCh == LessChar) {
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
  if (!Line.empty()) TxtArea.AddStr(Line);
  TxtArea.ResetToValue();
}

void THtmlBuilder::GetOptions(TOptionsFormControlObj& Select) {
  const bool SaveNoBreak = FNoBreak;
  SetNoBreak(false);
  const int CP = PropCodePage();
  bool InOption = false, Selected = false;
  ThtString Text;
  std::vector<ThtString> Attr;
  auto Finish = [&] {
    if (InOption) Select.AddStr(htTrim(Text), Selected, std::move(Attr), CP);
    InOption = false;
    Text.clear();
    Attr.clear();
  };
  static const TElemSymbSet Enders =
      Set({EofSy,      PSy,          InputSy, SelectEndSy, TableEndSy, ColGroupSy, ColSy,
           CaptionSy,  CaptionEndSy, THeadSy, TBodySy,     TFootSy,    THeadEndSy, TBodyEndSy,
           TFootEndSy, TRSy,         TREndSy, THSy,        TDSy,       THEndSy,    TDEndSy});
  if (!IsXhtmlEndSy) {
    Next();
    while (!In(Enders, Sy)) {
      if (Sy == StringSy) {
        if (InOption) Text += LCToken.S();
      } else if (Sy == OptionSy || Sy == OptionEndSy) {
        Finish();
        if (Sy == OptionSy) {
          InOption = true;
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

void THtmlBuilder::DoTitle() {
  TitleStart = SIndex;
  TitleEnd = SIndex;
  do Next();
  while (Sy != TitleEndSy && Sy != EofSy);
  if (Sy == TitleEndSy) {
    TitleEnd = TagIndex;
    Next();
  }
}

void THtmlBuilder::DoBase() {
  if (TAttribute* A = Attributes.Find(HrefSy)) FBase = htTrim(A->Name);
  if (TAttribute* A = Attributes.Find(TargetSy)) FBaseTarget = A->Name;
  Next();
}

void THtmlBuilder::DoMeta() {
  // A declared character set switches decoding from here on, unless the caller fixed it.
  int CP = -1;
  if (TAttribute* A = Attributes.Find(CharSetSy)) {
    CP = StrToCodePage(htTrim(A->Name));
  } else {
    TAttribute* Equiv = Attributes.Find(HttpEqSy);
    TAttribute* Content = Attributes.Find(ContentSy);
    if (Equiv && Content && htLowerCase(htTrim(Equiv->Name)) == u"content-type") {
      ThtString C = htLowerCase(Content->Name);
      size_t At = C.find(u"charset=");
      if (At != ThtString::npos) {
        ThtString Name = C.substr(At + 8);
        CP = StrToCodePage(htTrim(Name.substr(0, Name.find_first_of(u"; \"'"))));
      }
    }
  }
  SwitchCodePage(CP);
  if (MetaEvent) {
    ThtString HttpEq, Name, Content;
    if (TAttribute* A = Attributes.Find(HttpEqSy)) HttpEq = A->Name;
    if (TAttribute* A = Attributes.Find(NameSy)) Name = A->Name;
    if (TAttribute* A = Attributes.Find(ContentSy)) {
      Content = A->Name;
    } else if (TAttribute* A = Attributes.Find(CharSetSy)) {
      HttpEq = u"content-type";
      Content = A->Name;
    }
    MetaEvent(this, HttpEq, Name, Content);
  }
  Next();
}

void THtmlBuilder::DoStyleLink() {
  ThtString Url, Rel, Rev;
  bool IsSheet = false;
  for (int I = 0; I < Attributes.Count(); ++I) {
    const TAttribute& A = Attributes[I];
    if (A.Which == HrefSy) {
      Url = A.Name;
    } else if (A.Which == RelSy) {
      Rel = A.Name;
      IsSheet = htLowerCase(htTrim(Rel)) == u"stylesheet";
    } else if (A.Which == RevSy) {
      Rev = A.Name;
    } else if (A.Which == MediaSy && A.Name.find(u"screen") == ThtString::npos &&
               A.Name.find(u"all") == ThtString::npos) {
      IsSheet = false;  // a sheet for print or speech only; later attributes are not read
      break;
    }
  }
  Url = htTrim(Url);
  if (IsSheet && !Url.empty() && StyleSheetRequest && FLinkedSheets.insert(Url).second) {
    try {
      ThtString Path;
      if (std::unique_ptr<TBuffer> Sheet = StyleSheetRequest(Url, Path)) {
        ThtChar C = SpcChar;
        quillon::DoStyle(FDocument->Styles, C, *Sheet, Path, true, FUseQuirksMode);
      }
    } catch (const std::exception&) {
      // A sheet that cannot be read or understood keeps the rules read before the failure.
    }
  }
  if (LinkEvent) LinkEvent(this, Rel, Rev, Url);
  Next();
}

void THtmlBuilder::DoStyle() {
  if (TAttribute* T = Attributes.Find(TypeSy); T && htLowerCase(htTrim(T->Name)) != u"text/css") {
    SkipRawContent();  // not a style sheet
    return;
  }
  if (LCh != GreaterChar || IsXhtmlEndSy) {
    SkipRawContent();  // "<style/>" has no content
    return;
  }
  // The sheet parser reads on from the ">" in the same buffer and stops at the "<" of the end tag
  // (with the buffer just after it) or at the end of input.
  ThtChar C = 0;
  try {
    quillon::DoStyle(FDocument->Styles, C, *Doc, ThtString(), false, FUseQuirksMode);
  } catch (const EParseError&) {
    C = 0;
  }
  if (C == LessChar) {
    if (!InInclude()) SIndex = int32_t(Doc->Position()) - 1;
    LCh = LessChar;
  } else {
    GetCh();  // the end of an include gives way to the buffer it interrupted
  }
}

void THtmlBuilder::DoXml() {
  FIsXHTML = true;
  if (TAttribute* A = Attributes.Find(EncodingSy)) {
    SwitchCodePage(StrToCodePage(htTrim(A->Name)));
  }
  Next();
}

void THtmlBuilder::SkipRawContent(ThtString* Text) {
  // The tokenizer stops on the ">" of these two tags, so that their content is read raw.
  if (LCh != GreaterChar) return;
  if (IsXhtmlEndSy) {
    GetCh();
    return;
  }
  const ThtString EndTag = Sy == StyleSy ? u"</style" : u"</script";
  InScript = true;
  GetCh();
  size_t Matched = 0;
  while (LCh != 0 && Matched < EndTag.size()) {
    const ThtChar C = htLowerChar(LCh);
    if (C == EndTag[Matched])
      ++Matched;
    else
      Matched = C == LessChar ? 1 : 0;
    if (Text) {
      if (LCh == CrChar)
        *Text += u"\r\n";
      else
        *Text += LCh;
    }
    GetCh();
  }
  // The end tag read so far is not part of the text.
  if (Text && Matched == EndTag.size()) Text->resize(Text->size() - EndTag.size());
  while (LCh != GreaterChar && LCh != 0) GetCh();
  InScript = false;
  if (LCh == GreaterChar) GetCh();
}

void THtmlBuilder::DoScript() {
  if (!FDocument->ScriptEvent || IsXhtmlEndSy) {
    SkipRawContent();
    return;
  }
  auto Value = [this](TAttrSymb A) {
    TAttribute* T = Attributes.Find(A);
    return T ? T->Name : ThtString();
  };
  ThtString ContentType = Value(TypeSy);
  if (!Attributes.Find(TypeSy)) ContentType = Value(LanguageSy);
  const ThtString Name = Value(NameSy), Src = Value(SrcSy);
  ThtString Script;
  SkipRawContent(&Script);
  FDocument->ScriptEvent(this, Name, ContentType, Src, Script);
}

bool THtmlBuilder::ReadMap() {
  auto Map = std::make_unique<TMapItem>();
  if (TAttribute* Name = Attributes.Find(NameSy)) Map->MapName = htUpperCase(Name->Name);
  Next();
  // Areas, and text between them; a map that meets three other tokens first is not one.
  int Foreign = 0;
  while (Sy != MapEndSy && Sy != EofSy) {
    if (Sy == AreaSy)
      Map->AddArea(Attributes);
    else if (Sy != StringSy && ++Foreign == 3)
      return false;
    Next();
  }
  if (Sy != MapEndSy) return false;
  FDocument->MapList.push_back(std::move(Map));
  return true;
}

void THtmlBuilder::DoMap() {
  ReadMap();
  Next();
}

void THtmlBuilder::DoSound() {
  TAttribute* Src = Attributes.Find(SrcSy);
  if (SoundEvent && Src) {
    TAttribute* Loop = Attributes.Find(LoopSy);
    SoundEvent(this, Src->Name, Loop ? Loop->Value : 1, false);
  }
  Next();
}

}  // namespace quillon
