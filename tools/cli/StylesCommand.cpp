// quillon-cli styles FILE: every start tag in document order with its computed property set, as the
// values that differ from its parent's:
//
//   codepage 1252
//   quirks no
//   html
//     body {margin-top: 8; color: #000080}
//       p#intro.a.b {font-size: 14pt; text-align: center}
//
// The sets are the document builder's, as layout uses them: elements the builder opens by itself
// (a paragraph's implied end, a list item's) show as it opens them, and elements it passes over
// show nothing. Style elements, linked style sheets and style attributes feed the cascade as they
// are met. The values the builder gives a set after the cascade while its tag is read (the COLOR,
// SIZE and FACE of FONT, the TEXT and BGCOLOR of BODY) are shown with it: a line is written once
// the next element opens or one closes.
#include <cstdio>
#include <iostream>

#include "input/CodePages.h"
#include "reader/HtmlBuilder.h"
#include "style/StyleList.h"
#include "tools/cli/CliCommon.h"
#include "tools/cli/DocumentLoader.h"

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

}  // namespace

int RunStyles(const std::vector<std::string>& Args) {
  if (Args.size() != 1 || Args[0].empty() || Args[0][0] == '-') {
    ReportError("usage: quillon-cli styles FILE");
    return ExitUsage;
  }
  auto Bytes = ReadInputFile(Args[0]);
  if (!Bytes) return ExitUnreadable;
  auto Platform = UsePlatform(true);  // fonts are made, never drawn: the deterministic backend serves
  TBuffer Doc(std::move(*Bytes), FromUtf8(Args[0]));
  THtmlBuilder Reader(&Doc);
  const bool Quirks = Reader.ShouldUseQuirksMode();
  Reader.ExtractCharsetFromXMLProlog();
  std::ostream& Out = std::cout;  // written as it comes: a deep document gives long output
  Out << "codepage " << Doc.CodePage() << '\n' << "quirks " << (Quirks ? "yes" : "no") << '\n';
  ThtDocument D(Quirks);
  SetDefaultFonts(D, Doc.CodePage());
  SetLinkedSheetReader(Reader, Args[0]);
  // The line of the set opened last, until it can change no more. Its parent's values are kept as
  // they were when it opened; the set itself is only looked at while it is certainly open.
  struct TPending {
    const TProperties* Set = nullptr;
    std::unique_ptr<TProperties> Parent;
    std::string Line;
    bool Open = false;
  } Pending;
  auto LineOf = [](const TProperties& P, const TProperties& Parent, int Depth) {
    const std::string Diff = Differences(P, Parent);
    std::string L = std::string(size_t(2 * (Depth - 1)), ' ') + Label(P);
    if (!Diff.empty()) L += " {" + Diff + '}';
    return L + '\n';
  };
  auto Flush = [&] {
    if (Pending.Open) Out << Pending.Line;
    Pending = TPending();
  };
  int PendingDepth = 0;
  D.FPropStack.OnPushed = [&](const TProperties& P, const TProperties& Parent, int Depth) {
    Flush();
    Pending.Set = &P;
    Pending.Parent = TProperties::CreateCopy(Parent);
    Pending.Line = LineOf(P, Parent, Depth);
    Pending.Open = true;
    PendingDepth = Depth;
  };
  D.FPropStack.OnAssigned = [&](const TProperties& P) {
    if (Pending.Open && &P == Pending.Set) Pending.Line = LineOf(P, *Pending.Parent, PendingDepth);
  };
  D.FPropStack.OnClosed = [&](const TProperties&, int32_t) { Flush(); };
  Reader.ParseHtml(D);
  Flush();
  D.FPropStack.OnPushed = nullptr;
  D.FPropStack.OnAssigned = nullptr;
  D.FPropStack.OnClosed = nullptr;
  SetCurrentPlatform(nullptr);
  return 0;
}

}  // namespace quillon::cli
