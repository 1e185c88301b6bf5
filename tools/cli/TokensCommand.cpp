// quillon-cli tokens FILE [--codepage N]: one line per token, in reading order.
//
//   codepage 1252
//   quirks yes
//   tag PSy @0 CLASS="intro"
//   text @17 "Hello, world"
//   end PEndSy @29
//   comment @35
//   include @50 date
//   eol @61                  (a line end inside preformatted text)
//   codepage 1251            (a meta element switched the code page)
//   eof
#include <cstdlib>
#include <iostream>

#include "input/CodePages.h"
#include "input/HtmlBuffer.h"
#include "reader/HtmlParser.h"
#include "tools/cli/CliCommon.h"

namespace quillon::cli {

namespace {

// The raw content of style and script elements belongs to the head reader; here it is shown as one
// "raw" line, followed by its end tag.
void SkipRawContent(THtmlParser& Parser, std::ostream& Out) {
  const bool Style = Parser.Sy == StyleSy;
  const ThtString EndTag = Style ? u"</style" : u"</script";
  Parser.InScript = true;
  Parser.GetCh();
  int32_t Start = Parser.SIndex, EndAt = -1, LessAt = -1;
  ThtString Raw;
  while (Parser.LCh != 0) {
    if (Parser.LCh == LessChar) LessAt = Parser.SIndex;
    Raw += Parser.LCh;
    if (Raw.size() >= EndTag.size() && htLowerCase(Raw.substr(Raw.size() - EndTag.size())) == EndTag) {
      Raw.resize(Raw.size() - EndTag.size());
      EndAt = LessAt;
      while (Parser.LCh != GreaterChar && Parser.LCh != 0) Parser.GetCh();
      break;
    }
    Parser.GetCh();
  }
  Parser.InScript = false;
  Out << "raw @" << Start << " \"" << Escape(ToUtf8(Raw)) << "\"\n";
  if (EndAt >= 0) {
    Out << "end " << (Style ? "StyleEndSy" : "ScriptEndSy") << " @" << EndAt << '\n';
    Parser.GetCh();
  }
}

}  // namespace

// One tag with its attributes; a META that names another code page switches the buffer to it, and
// the raw content of STYLE and SCRIPT is skipped as the builder skips it.
void PrintTag(THtmlParser& Parser, TBuffer& Doc, std::ostream& Out) {
  bool IsEnd =
      Parser.Sy != CommandSy && EndSymbToSymb(Parser.Sy) != Parser.Sy && EndSymbFromSymb(Parser.Sy) == Parser.Sy;
  Out << (IsEnd ? "end " : "tag ") << SymbolIdent(Parser.Sy) << " @" << Parser.TagIndex;
  for (int I = 0; I < Parser.Attributes.Count(); ++I) {
    const TAttribute& A = Parser.Attributes[I];
    Out << ' ' << ToUtf8(A.WhichName) << "=\"" << Escape(ToUtf8(A.Name)) << '"';
  }
  if (Parser.IsXhtmlEndSy) Out << " /";
  Out << '\n';
  if (Parser.Sy == MetaSy) {
    int Declared = DeclaredCodePage(Parser.Attributes);
    if (Declared != -1 && !(Doc.State() & bsFixedCodePage) && Declared != Doc.CodePage()) {
      Doc.SetCodePage(Declared);
      // The character after the tag was read ahead in the old code page.
      if (Parser.LCh != 0) {
        Doc.SetPosition(Parser.SIndex);
        Parser.GetCh();
      }
      Out << "codepage " << Doc.CodePage() << '\n';
    }
  }
  if (Parser.Sy == PreSy) Parser.FPreformatted = true;
  if (Parser.Sy == PreEndSy) Parser.FPreformatted = false;
  if ((Parser.Sy == StyleSy || Parser.Sy == ScriptSy) && Parser.LCh == GreaterChar) SkipRawContent(Parser, Out);
}

int RunTokens(const std::vector<std::string>& Args) {
  std::string File;
  int CodePage = 0;
  bool HaveCodePage = false;
  for (size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "--codepage" && I + 1 < Args.size()) {
      if (!ParseIntOption(Args[++I], -1, 1000000, CodePage)) {
        ReportError("--codepage takes a code page number");
        return ExitUsage;
      }
      HaveCodePage = true;
    } else if (File.empty() && !Args[I].empty() && Args[I][0] != '-') {
      File = Args[I];
    } else {
      ReportError("usage: quillon-cli tokens FILE [--codepage N]");
      return ExitUsage;
    }
  }
  if (File.empty()) {
    ReportError("usage: quillon-cli tokens FILE [--codepage N]");
    return ExitUsage;
  }
  auto Bytes = ReadInputFile(File);
  if (!Bytes) return ExitUnreadable;
  ThtString Name = FromUtf8(File);
  TBuffer Doc = HaveCodePage ? TBuffer(std::move(*Bytes), CodePage, Name) : TBuffer(std::move(*Bytes), Name);
  THtmlParser Parser(&Doc);
  bool Quirks = Parser.ShouldUseQuirksMode();
  Parser.ExtractCharsetFromXMLProlog();
  std::ostream& Out = std::cout;  // written as it comes: a large document gives a very long list
  Out << "codepage " << Doc.CodePage() << '\n';
  Out << "quirks " << (Quirks ? "yes" : "no") << '\n';

  std::vector<std::string> Pending;  // dropped markup, printed after the token it was met in
  Parser.FOnComment = [&](int32_t Pos, const char* Kind) {
    if (std::string(Kind) != "include") Pending.push_back(std::string(Kind) + " @" + std::to_string(Pos));
  };
  Parser.IncludeEvent = [&](void*, const ThtString& Command, const std::vector<ThtString>& Params,
                            std::unique_ptr<TBuffer>&) {
    std::string Line = "include ";
    Line += Escape(ToUtf8(Command));
    for (const auto& P : Params) {
      Line += ' ';
      Line += Escape(ToUtf8(P));
    }
    Pending.push_back(Line);
  };
  auto Flush = [&] {
    for (const auto& L : Pending) Out << L << '\n';
    Pending.clear();
  };
  try {
    Parser.GetCh();
    Flush();
    for (;;) {
      if (Parser.FPreformatted && Parser.LCh == CrChar) {
        Out << "eol @" << Parser.SIndex << '\n';
        Parser.GetCh();
        Flush();
        continue;
      }
      Parser.Next();
      if (Parser.Sy == EofSy) break;
      if (Parser.Sy == StringSy) {
        if (Parser.LCToken.Count() > 0)
          Out << "text @" << Parser.LCToken.I(1) << " \"" << Escape(ToUtf8(Parser.LCToken.S())) << "\"\n";
      } else {
        PrintTag(Parser, Doc, Out);
      }
      Flush();
    }
  } catch (const EParseError& E) {
    Flush();
    Out << "error \"" << E.what() << "\"\n";
  }
  Flush();
  Out << "eof\n";
  Out.flush();
  return 0;
}

}  // namespace quillon::cli
