// quillon-cli styles FILE: every start tag in document order with its computed property set, as the
// values that differ from its parent's:
//
//   codepage 1252
//   quirks no
//   html
//     body {margin-top: 8; color: #000080}
//       p#intro.a.b {font-size: 14pt; text-align: center}
//
// A small walker over the token stream opens and closes the elements; style elements, linked style
// sheets and style attributes feed the cascade as they are met.
#include <cstdio>
#include <iostream>
#include <set>
#include <sstream>

#include "input/CodePages.h"
#include "input/UrlPaths.h"
#include "reader/HtmlParser.h"
#include "style/StyleList.h"
#include "tools/cli/CliCommon.h"

namespace quillon::cli {

namespace {

bool IsColorIndex(int I) { return I == Color || I == BackgroundColor || (I >= BorderTopColor && I <= BorderLeftColor); }

std::string FormatValue(int I, const TPropValue& V) {
  if (auto S = std::get_if<TPropString>(&V)) return ToUtf8(S->str());
  if (auto D = std::get_if<double>(&V)) {
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, I == FontSize ? "%gpt" : "%g", *D);
    return Buf;
  }
  int32_t N = std::get<int32_t>(V);
  if (N == Auto) return "auto";
  if (N == AutoParagraph) return "auto-paragraph";
  if (IsColorIndex(I)) {
    TColor C = TColor(uint32_t(N));
    if (C == clNone) return "none";
    char Buf[32];
    if ((C & 0xFF000000) == clSystemColor)
      std::snprintf(Buf, sizeof Buf, "system(%u)", C & 0xFF);
    else
      std::snprintf(Buf, sizeof Buf, "#%02x%02x%02x", C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
    return Buf;
  }
  return std::to_string(N);
}

std::string Label(const TProperties& P) {
  std::string L = ToUtf8(P.PropTag);
  if (!P.PropID.empty()) L += "#" + ToUtf8(P.PropID);
  if (!P.PropClass.empty()) L += "." + ToUtf8(P.PropClass);
  if (!P.PropPseudo.empty()) L += ":" + ToUtf8(P.PropPseudo);
  return L;
}

// The values that differ from the parent's; values that merely fell back to unset are left out.
std::string Differences(const TProperties& P, const TProperties& Parent) {
  std::string Out;
  for (int I = 0; I < PropCount; ++I) {
    const TPropValue& V = P.Props[size_t(I)];
    if (VarIsEmptyOrIntNull(V) || V == Parent.Props[size_t(I)]) continue;
    Out += Out.empty() ? "" : "; ";
    Out += ToUtf8(PropWords[I]);
    Out += ": ";
    Out += FormatValue(I, V);
  }
  return Out;
}

class TStyleWalker {
 public:
  TStyleWalker(TBuffer& ADoc, const std::string& APath, std::ostream& AOut)
      : Doc(ADoc), Parser(&ADoc), Path(APath), Out(AOut) {}

  void Run() {
    bool Quirks = Parser.ShouldUseQuirksMode();
    Parser.ExtractCharsetFromXMLProlog();
    Out << "codepage " << Doc.CodePage() << '\n' << "quirks " << (Quirks ? "yes" : "no") << '\n';
    Styles = std::make_unique<TStyleList>(Quirks);
    // The viewer's defaults: its fonts, black text, blue links, purple visited ones.
    Styles->Initialize(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, true,
                       Doc.CodePage(), CodePageToCharSet(Doc.CodePage()), 5, 10);
    Stack.InitDefault(*Styles, Quirks);
    try {
      Parser.GetCh();
      for (;;) {
        Parser.Next();
        if (Parser.Sy == EofSy) break;
        if (Parser.Sy == StringSy || Parser.Sy == CommandSy) continue;
        TElemSymb Start = EndSymbToSymb(Parser.Sy);
        if (Start != Parser.Sy && Start != CommandSy)
          Close(Start);
        else
          Open();
      }
    } catch (const EParseError&) {
      // Reading stops at an unterminated comment; what was read stands.
    }
  }

 private:
  void Open() {
    TElemSymb Sy = Parser.Sy;
    if (Sy == MetaSy) {
      int Declared = DeclaredCodePage(Parser.Attributes);
      if (Declared != -1) Doc.SetCodePage(Declared);
    }
    if (Sy == LinkElemSy) ReadLinkedSheet();
    std::unique_ptr<TProperties> StyleAttr;
    if (TAttribute* A = Parser.Attributes.Find(StyleAttrSy)) {
      StyleAttr = std::make_unique<TProperties>(Styles->FUseQuirksMode);
      ParsePropertyStr(A->Name, *StyleAttr);
    }
    ThtString Pseudo = (Sy == ASy && Parser.Attributes.Find(HrefSy)) ? u"link" : u"";
    // The depth is bounded, so that a hostile nesting cannot make the stack grow without end.
    if (Stack.Count() > MaxDepth) return;
    TProperties& P = Stack.PushElement(*Styles, Sy, SymbToStr(Sy), Pseudo, &Parser.Attributes, StyleAttr.get());
    StyleAttrs.push_back(std::move(StyleAttr));
    const TProperties& Parent = Stack.GetProp(Stack.Count() - 2);
    std::string Diff = Differences(P, Parent);
    Out << std::string(size_t(2 * (Stack.Count() - 2)), ' ') << Label(P);
    if (!Diff.empty()) Out << " {" << Diff << '}';
    Out << '\n';
    if (Sy == StyleSy && Parser.LCh == GreaterChar) ReadStyleElement();
    if (EndSymbFromSymb(Sy) == CommandSy || Parser.IsXhtmlEndSy) Pop();
  }

  void Close(TElemSymb Start) {
    for (int I = Stack.Count() - 1; I >= 1; --I) {
      if (Stack.GetProp(I).PropSym != Start) continue;
      while (Stack.Count() > I) Pop();
      return;
    }
  }

  void Pop() {
    Stack.Pop();
    StyleAttrs.pop_back();
  }

  void ReadStyleElement() {
    ThtChar C = 0;
    try {
      DoStyle(*Styles, C, Doc, u"", false, Styles->FUseQuirksMode);
    } catch (const EParseError&) {
    }
    Parser.LCh = C;
  }

  void ReadLinkedSheet() {
    TAttribute* Rel = Parser.Attributes.Find(RelSy);
    TAttribute* Href = Parser.Attributes.Find(HrefSy);
    if (!Rel || !Href || htLowerCase(Rel->Name).find(u"stylesheet") == ThtString::npos) return;
    ThtString Folder =
        FromUtf8(Path.substr(0, Path.find_last_of('/') == std::string::npos ? 0 : Path.find_last_of('/')));
    ThtString File = CombineFileName(Folder, UrlToFileName(Href->Name));
    if (!Loaded.insert(File).second) return;  // a sheet is read once per document
    std::string Error;
    auto Bytes = ReadFileBytes(ToUtf8(File), Error);
    if (!Bytes) return;  // a sheet that cannot be read changes nothing
    TBuffer Sheet(std::move(*Bytes), File);
    ThtChar C;
    ThtString SheetFolder = File.substr(0, File.find_last_of(u'/'));
    try {
      DoStyle(*Styles, C, Sheet, SheetFolder, true, Styles->FUseQuirksMode);
    } catch (const EParseError&) {
    }
  }

  static constexpr int MaxDepth = 2000;
  TBuffer& Doc;
  THtmlParser Parser;
  std::string Path;
  std::ostream& Out;
  std::unique_ptr<TStyleList> Styles;
  TPropStack Stack;
  std::vector<std::unique_ptr<TProperties>> StyleAttrs{1};  // one per stack entry; entry 0 has none
  std::set<ThtString> Loaded;
};

}  // namespace

int RunStyles(const std::vector<std::string>& Args) {
  if (Args.size() != 1 || Args[0].empty() || Args[0][0] == '-') {
    ReportError("usage: quillon-cli styles FILE");
    return ExitUsage;
  }
  std::string Error;
  auto Bytes = ReadFileBytes(Args[0], Error);
  if (!Bytes) {
    ReportError("cannot read '" + Args[0] + "': " + Error);
    return ExitUnreadable;
  }
  TBuffer Doc(std::move(*Bytes), FromUtf8(Args[0]));
  std::ostringstream Out;
  TStyleWalker(Doc, Args[0], Out).Run();
  std::cout << Out.str();
  return 0;
}

}  // namespace quillon::cli
