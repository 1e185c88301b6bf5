// The document builder: head elements, style sheets, scripts, maps and sounds.

#include "input/CodePages.h"
#include "reader/BuilderInternal.h"
#include "reader/HtmlBuilder.h"

namespace quillon {

using namespace builder_internal;

// ---- Elements passed over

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

TStyleImports& THtmlBuilder::Imports() {
  FImports.Request = StyleSheetRequest;  // set by the host before reading
  return FImports;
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
    } else if (A.Which == MediaSy && !MediaAttributeMatches(A.Name)) {
      IsSheet = false;  // a sheet for print, or for another window; later attributes are not read
      break;
    }
  }
  Url = htTrim(Url);
  if (IsSheet && !Url.empty() && StyleSheetRequest && FLinkedSheets.insert(Url).second) {
    try {
      ThtString Path;
      if (std::unique_ptr<TBuffer> Sheet = StyleSheetRequest(Url, Path)) {
        ThtChar C = SpcChar;
        quillon::DoStyle(FDocument->Styles, C, *Sheet, Path, true, FUseQuirksMode, &Imports());
      }
    } catch (const std::exception&) {
      // A sheet that cannot be read or understood keeps the rules read before the failure.
    }
  }
  if (LinkEvent) LinkEvent(this, Rel, Rev, Url);
  Next();
}

bool THtmlBuilder::MediaAttributeMatches(const ThtString& Media) {
  return AnswerMediaQueries(ParseMediaQueryList(Media), &FDocument->Styles);
}

void THtmlBuilder::DoStyle() {
  if (TAttribute* T = Attributes.Find(TypeSy); T && htLowerCase(htTrim(T->Name)) != u"text/css") {
    SkipRawContent();  // not a style sheet
    return;
  }
  if (TAttribute* M = Attributes.Find(MediaSy); M && !MediaAttributeMatches(M->Name)) {
    SkipRawContent();  // a sheet for print, or for another window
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
    quillon::DoStyle(FDocument->Styles, C, *Doc, ThtString(), false, FUseQuirksMode, &Imports());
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
