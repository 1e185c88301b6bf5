#include <gtest/gtest.h>

#include "reader/HtmlParser.h"

using namespace quillon;

namespace {

// The tokens of Html as short lines: "tag PSy ALIGN=center", "end PEndSy", "text a b", "eof".
struct Reader {
  TBuffer Doc;
  THtmlParser P;
  explicit Reader(std::string_view Html, int CodePage = 1252)
      : Doc(std::vector<uint8_t>(Html.begin(), Html.end()), CodePage, u"doc"), P(&Doc) {}

  std::vector<std::string> Tokens() {
    std::vector<std::string> Out;
    P.GetCh();
    for (int Guard = 0; Guard < 1000; ++Guard) {
      if (P.FPreformatted && P.LCh == CrChar) {
        Out.push_back("eol");
        P.GetCh();
        continue;
      }
      P.Next();
      if (P.Sy == EofSy) {
        Out.push_back("eof");
        break;
      }
      if (P.Sy == StringSy) {
        Out.push_back("text " + ToUtf8(P.LCToken.S()));
        continue;
      }
      bool End = EndSymbFromSymb(P.Sy) == P.Sy && EndSymbToSymb(P.Sy) != P.Sy;
      std::string L = std::string(End ? "end " : "tag ") + SymbolIdent(P.Sy);
      for (int I = 0; I < P.Attributes.Count(); ++I)
        L += " " + ToUtf8(P.Attributes[I].WhichName) + "=" + ToUtf8(P.Attributes[I].Name);
      if (P.IsXhtmlEndSy) L += " /";
      Out.push_back(L);
      if (P.Sy == PreSy) P.FPreformatted = true;
      if (P.Sy == PreEndSy) P.FPreformatted = false;
    }
    return Out;
  }
};

std::vector<std::string> Tokens(std::string_view Html, int CodePage = 1252) { return Reader(Html, CodePage).Tokens(); }

using Lines = std::vector<std::string>;

}  // namespace

TEST(Tokenizer, LineEndsBecomeOneCr) {
  for (const char* In : {"a\r\nb", "a\n\rb", "a\rb", "a\nb"}) {
    Reader R(In);
    R.P.GetCh();
    std::u16string Got;
    while (R.P.LCh) {
      Got += R.P.LCh;
      R.P.GetCh();
    }
    EXPECT_EQ(Got, u"a\rb") << In;
  }
  // Two line ends stay two.
  Reader R("a\r\n\r\nb");
  R.P.GetCh();
  std::u16string Got;
  while (R.P.LCh) {
    Got += R.P.LCh;
    R.P.GetCh();
  }
  EXPECT_EQ(Got, u"a\r\rb");
}

TEST(Tokenizer, CommentsAndBlocksAreDropped) {
  struct Case {
    const char* In;
    Lines Out;
  } Cases[] = {
      {"<p>x<!-- a -- b -->y", {"tag PSy", "text xy", "eof"}},
      {"x<!-- x --!>y", {"text xy", "eof"}},
      {"x<!-- x --->y", {"text xy", "eof"}},
      {"x<!-- x -- >y", {"text xy", "eof"}},
      {"x<!----->y", {"text xy", "eof"}},
      // No CDATA sections: the declaration ends at its first ">".
      {"<![CDATA[a>b]]>", {"text b]]>", "eof"}},
      {"<% code %>text", {"text text", "eof"}},
      {"<!DOCTYPE html><b>", {"tag BSy", "eof"}},
      // A "<" that starts no tag is a text token of its own.
      {"a < b", {"text a ", "text <", "text  b", "eof"}},
      {"a <3", {"text a ", "text <", "text 3", "eof"}},
  };
  for (auto& C : Cases) EXPECT_EQ(Tokens(C.In), C.Out) << C.In;
}

TEST(Tokenizer, TextBeforeAnUnterminatedCommentIsDeliveredFirst) {
  Reader R("<p>open <!-- never closed");
  R.P.GetCh();
  R.P.Next();
  EXPECT_EQ(R.P.Sy, PSy);
  R.P.Next();
  EXPECT_EQ(R.P.Sy, StringSy);
  EXPECT_EQ(R.P.LCToken.S(), u"open ");
  EXPECT_THROW(R.P.Next(), EParseError);
}

TEST(Tokenizer, UnterminatedCommentsRaise) {
  for (const char* In : {"a<!-- never closed", "a<!-->b", "a<!--->b", "<!DOCTYPE html"}) {
    Reader R(In);
    EXPECT_THROW(
        {
          try {
            R.Tokens();
          } catch (const EParseError& E) {
            EXPECT_STREQ(E.what(), "Open Comment at End of HTML File");
            throw;
          }
        },
        EParseError)
        << In;
  }
}

TEST(Tokenizer, Tags) {
  struct Case {
    const char* In;
    Lines Out;
  } Cases[] = {
      {"<IMG SRC=x.gif ALT='a\nb'>", {"tag ImageSy SRC=x.gif ALT=a\r\nb", "eof"}},
      {"<a title=\"a\nb\" href=\"x\ny\">", {"tag ASy TITLE=a\r\nb HREF=x y", "eof"}},
      {"<br/>", {"tag BRSy /", "eof"}},
      {"</br>", {"tag CommandSy", "eof"}},
      {"<blink>x</blink>", {"tag CommandSy", "text x", "tag CommandSy", "eof"}},
      {"<P Align=Center data-x=1 >", {"tag PSy ALIGN=Center DATA-X=1", "eof"}},
      {"<p junk\"'>", {"tag PSy JUNK=", "eof"}},
      {"<td nowrap width=50%>", {"tag TDSy NOWRAP= WIDTH=50%", "eof"}},
      {"<a href=a&amp;b>", {"tag ASy HREF=a&b", "eof"}},
      {"<div class='x' id=\"y\"/>", {"tag DivSy CLASS=x ID=y /", "eof"}},
      {"<?xml version=\"1.0\"?>", {"tag XmlSy VERSION=1.0", "eof"}},
      {"<p", {"tag PSy", "eof"}},
      {"</>x", {"tag CommandSy", "text x", "eof"}},
  };
  for (auto& C : Cases) EXPECT_EQ(Tokens(C.In), C.Out) << C.In;
}

TEST(Tokenizer, NumericAttributeValues) {
  struct Case {
    const char* In;
    int Value;
  } Cases[] = {
      {"<td width=50%>", 50},     {"<td width='*'>", 1},
      {"<td width=3*>", 3},       {"<table border>", 1},
      {"<table border=none>", 0}, {"<table border=NONE>", 0},
      {"<table border=x>", 1},    {"<td width=50px>", 0},
      {"<td width=' 7 '>", 7},    {"<td width=2.5>", 2},
      {"<td width=3.5>", 4},      {"<td width=-4>", -4},
      {"<td width=1e3>", 1000},   {"<td width=99999999999>", 2147483647},
      {"<td width=+5>", 5},
  };
  for (auto& C : Cases) {
    Reader R(C.In);
    R.P.GetCh();
    R.P.Next();
    ASSERT_EQ(R.P.Attributes.Count(), 1) << C.In;
    EXPECT_EQ(R.P.Attributes[0].Value, C.Value) << C.In;
  }
}

TEST(Tokenizer, StrToInteger) {
  int32_t V = 7;
  EXPECT_FALSE(StrToInteger(u"", V));
  EXPECT_FALSE(StrToInteger(u"  ", V));
  EXPECT_FALSE(StrToInteger(u"abc", V));
  EXPECT_TRUE(StrToInteger(u"50px", V));
  EXPECT_EQ(V, 7) << "a number followed by other text keeps the old value";
  EXPECT_TRUE(StrToInteger(u"-", V));
  EXPECT_EQ(V, 7);
  EXPECT_TRUE(StrToInteger(u"-1e999", V));
  EXPECT_EQ(V, -2147483647);
  // Most values are known to be no number by their first character; white space before a number
  // and a lone "*" are not turned away by it.
  EXPECT_TRUE(StrToInteger(u"\t+12 ", V));
  EXPECT_EQ(V, 12);
  EXPECT_TRUE(StrToInteger(u"*", V));
  EXPECT_EQ(V, 1);
  EXPECT_FALSE(StrToInteger(u"%5", V));
  EXPECT_FALSE(StrToInteger(u"x1", V));
}

TEST(Tokenizer, CharacterReferences) {
  struct Case {
    const char* In;
    std::u16string Out;
    int CodePage = 1252;
  } Cases[] = {
      {"&amp;&#38;&#x26;&#X26;", u"&&&&"},
      {"&hellip x", u"&hellip x"},
      {"&hellip;", u"\u2026"},
      {"&copy x", u"\u00A9 x"},
      {"&copyx", u"\u00A9x"},
      {"&ltfoo", u"<foo"},
      {"&#150;", u"\u2013"},
      // Where the page's own code page has no character there, the reference is read as Windows-1252.
      {"&#150;&#x92;&#128;&#159;", u"\u2013\u2019\u20AC\u0178", 65001},
      {"&#150;&#146;&#128;", u"\u2013\u2019\u20AC", 28591},
      {"&#129;&#157;&#127;", u"\u0081\u009D\u007F", 65001},
      {"&#150;", u"\u221A", 20866},
      {"&#9;", u" "},
      {"&#1;", u"?"},
      {"&#;", u"&#;"},
      {"&#x;", u"&#x;"},
      {"& b", u"& b"},
      {"&Euro;", u"&Euro;"},
      {"&apos;", u"\u2019"},
      {"&#128512;", u"\U0001F600"},
      {"&#99999999999999999999;", u"\uFFFD"},
      {"&#65;B", u"AB"},
      {"&#x41;&#X62;&#x1f600;", u"Ab\U0001F600"},
      // A name with its ";" that no entity has: its longest known prefix, and the rest as written.
      {"&ampx;", u"&x;"},
      {"&bogus;", u"&bogus;"},
  };
  for (auto& C : Cases) {
    Reader R(C.In, C.CodePage);
    R.P.GetCh();
    R.P.Next();
    EXPECT_EQ(R.P.LCToken.S(), C.Out) << C.In;
  }
  EXPECT_EQ(ReplaceEntities(u"a&lt;b&gt;c&amp", 1252), u"a<b>c&");
  EXPECT_EQ(ReplaceEntities(u"&", 1252), u"&");
}

TEST(Tokenizer, ReferencesWithoutSemicolonInAttributesKeepUrlsWhole) {
  struct Case {
    const char* Tag;
    const char* Token;
  } Cases[] = {
      {"<a href=\"p.php?id=1&section=2&region=eu&currency=USD\">",
       "tag ASy HREF=p.php?id=1&section=2&region=eu&currency=USD"},
      {"<a href='?a=1&copy=2&not=3&lang=x'>", "tag ASy HREF=?a=1&copy=2&not=3&lang=x"},
      {"<a href=?x=1&amp;reg=2&times=3>", "tag ASy HREF=?x=1&reg=2&times=3"},
      {"<a href=\"?x&copy2\">", "tag ASy HREF=?x&copy2"},
      // Where a reference ends on anything else, or with its ";", it is still read.
      {"<img alt=\"&copy 2024 &amp; &reg;&lt\">", "tag ImageSy ALT=\u00A9 2024 & \u00AE<"},
      {"<img alt=\"&copy;right\">", "tag ImageSy ALT=\u00A9right"},
      {"<img alt=&copy>", "tag ImageSy ALT=\u00A9"},
      {"<img alt='&#65;&#x1F600;&ampx;'>", "tag ImageSy ALT=A\U0001F600&ampx;"},
  };
  for (const Case& C : Cases) {
    Lines Got = Tokens(C.Tag, 65001);
    ASSERT_FALSE(Got.empty()) << C.Tag;
    EXPECT_EQ(Got[0], ToUtf8(FromUtf8(C.Token))) << C.Tag;
  }
  EXPECT_EQ(Tokens("x&copyright", 65001)[0], "text x\u00A9right") << "text outside attributes is read as before";
}

TEST(Tokenizer, ATagKeepsTheFirstOfEachAttributeAndOnlySoMany) {
  EXPECT_EQ(Tokens("<p align=left ALIGN=right Id=a id=b align=center>x"),
            (Lines{"tag PSy ALIGN=left ID=a", "text x", "eof"}));
  std::string Many = "<p";
  for (int I = 0; I < 3000; ++I) Many += " a" + std::to_string(I) + "=" + std::to_string(I);
  Many += " title=late>x";
  Reader R(Many);
  R.P.GetCh();
  R.P.Next();
  ASSERT_EQ(R.P.Sy, PSy);
  ASSERT_EQ(R.P.Attributes.Count(), THtmlParser::MaxAttributesPerTag);
  EXPECT_EQ(R.P.Attributes[THtmlParser::MaxAttributesPerTag - 1].WhichName, u"A999");
  EXPECT_EQ(R.P.Attributes.Find(TitleSy), nullptr);
  R.P.Next();
  EXPECT_EQ(R.P.LCToken.S(), u"x") << "the text after the tag is read as ever";
}

// The tokenizer fills one attribute list for every tag: nothing of an earlier tag is seen again,
// whether as an attribute, as a name already given, as a number or as the ID.
TEST(Tokenizer, EachTagHasOnlyItsOwnAttributes) {
  EXPECT_EQ(Tokens("<p id=a title=t class=c><b><p class=d ID=e>"
                   "<td title=\"a value longer than a string holds in itself\" x=1><td x=2 title=u>"),
            (Lines{"tag PSy ID=a TITLE=t CLASS=c", "tag BSy", "tag PSy CLASS=d ID=e",
                   "tag TDSy TITLE=a value longer than a string holds in itself X=1", "tag TDSy X=2 TITLE=u", "eof"}));
  Reader R("<td width=50 id=A><td width=x><td id=B>");
  R.P.GetCh();
  R.P.Next();
  EXPECT_EQ(R.P.Attributes.TheID(), u"a");
  R.P.Next();
  ASSERT_EQ(R.P.Attributes.Count(), 1);
  EXPECT_EQ(R.P.Attributes[0].Value, 0);
  EXPECT_EQ(R.P.Attributes.Find(IDSy), nullptr);
  EXPECT_EQ(R.P.Attributes.TheID(), u"");
  R.P.Next();
  EXPECT_EQ(R.P.Attributes.Find(WidthSy), nullptr);
  EXPECT_EQ(R.P.Attributes.TheID(), u"b");
}

TEST(Tokenizer, TextRunsAndPositions) {
  Reader R("<p>a  \n b&amp;c</p>");
  R.P.GetCh();
  R.P.Next();
  EXPECT_EQ(R.P.Sy, PSy);
  EXPECT_EQ(R.P.TagIndex, 0);
  R.P.Next();
  ASSERT_EQ(R.P.Sy, StringSy);
  EXPECT_EQ(R.P.LCToken.S(), u"a b&c");
  // Every character knows its byte: the collapsed space sits at the first blank, "&" at the reference.
  std::vector<int32_t> Expect = {3, 4, 8, 9, 14};
  EXPECT_EQ(R.P.LCToken.Indices(), Expect);
  R.P.Next();
  EXPECT_EQ(R.P.Sy, PEndSy);
  EXPECT_EQ(R.P.TagIndex, 15);
}

TEST(Tokenizer, PreformattedTextKeepsSpacesAndLines) {
  // A TAB stays a TAB: the text puts it to the next tab stop.
  EXPECT_EQ(Tokens("<pre> a  b\n\tc</pre>"),
            (Lines{"tag PreSy", "text  a  b", "eol", "text \tc", "end PreEndSy", "eof"}));
}

TEST(Tokenizer, ControlCharactersReadAsEmptyTextThenQuestionMark) {
  EXPECT_EQ(Tokens("a\x01z"), (Lines{"text a", "text ", "text ?z", "eof"}));
}

TEST(Tokenizer, StrayBytesNeverSwallowMarkupOrEndTheText) {
  using namespace std::literals;
  const std::string R = "\uFFFD";  // the replacement character, in UTF-8 as the lines hold it
  struct Case {
    std::string_view In;
    int CodePage;
    Lines Out;
  } Cases[] = {
      // A lead byte of a double-byte page before markup or ASCII text.
      {"a\x82<b>bold</b>"sv, 932, {"text a" + R, "tag BSy", "text bold", "end BEndSy", "eof"}},
      {"a\x82 x"sv, 932, {"text a" + R + " x", "eof"}},
      {"a\x81<b>x"sv, 936, {"text a" + R, "tag BSy", "text x", "eof"}},
      {"a\x81<b>x"sv, 54936, {"text a" + R, "tag BSy", "text x", "eof"}},
      {"a\xA4<b>x"sv, 950, {"text a" + R, "tag BSy", "text x", "eof"}},
      {"a\xB0<b>x"sv, 949, {"text a" + R, "tag BSy", "text x", "eof"}},
      {"a\xB0<b>x\xB0z"sv, 51949, {"text a" + R, "tag BSy", "text x" + R + "z", "eof"}},
      {"a\xA4<b>x\x8E&amp;"sv, 51932, {"text a" + R, "tag BSy", "text x" + R + "&", "eof"}},
      // Pairs that are whole still read as one character.
      {"\x82\xA0\x81\x40<b>"sv, 932, {"text \u3042\u3000", "tag BSy", "eof"}},
      {"\xB0\xA1<b>"sv, 51949, {"text \uAC00", "tag BSy", "eof"}},
      // A NUL, raw or spelled as two UTF-8 bytes, is no end of the document.
      {"ab\0cd<b>e"sv, 1252, {"text ab" + R + "cd", "tag BSy", "text e", "eof"}},
      {"ab\0cd"sv, 65001, {"text ab" + R + "cd", "eof"}},
      {"ab\xC0\x80<b>cd"sv, 65001, {"text ab" + R, "tag BSy", "text cd", "eof"}},
      // Overlong forms and encoded surrogates spell nothing.
      {"\xE0\x80\xBC"
       "b>x"sv,
       65001,
       {"text " + R + "b>x", "eof"}},
      {"\xC1\xBC"
       "b>"sv,
       65001,
       {"text " + R + "b>", "eof"}},
      {"a\xED\xA0\x80\xED\xBF\xBFz"sv, 65001, {"text a" + R + R + "z", "eof"}},
      {"\xF0\x80\x80\xBC"sv, 65001, {"text " + R, "eof"}},
      {"\xEF\xBF\xBD\xE2\x82\xAC"sv, 65001, {"text \uFFFD\u20AC", "eof"}},
  };
  for (const Case& C : Cases) EXPECT_EQ(Tokens(C.In, C.CodePage), C.Out) << C.In << " in " << C.CodePage;
}

TEST(Tokenizer, StyleAndScriptStopAtTheirGreaterThan) {
  Reader R("<style>p{}</style>");
  R.P.GetCh();
  R.P.Next();
  EXPECT_EQ(R.P.Sy, StyleSy);
  EXPECT_EQ(R.P.LCh, u'>');
}

TEST(Tokenizer, IdsAreRegisteredExceptWhileCountingLinks) {
  std::vector<std::pair<std::string, int32_t>> Seen;
  Reader R("<p id=First>x<a id=''><b ID=\"two\">");
  R.P.FOnID = [&](const ThtString& Id, int32_t Pos) { Seen.push_back({ToUtf8(Id), Pos}); };
  R.Tokens();
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].first, "First");
  EXPECT_EQ(Seen[1].first, "two");

  Seen.clear();
  Reader L("<p id=a>x");
  L.P.LinkSearch = true;
  L.P.FOnID = [&](const ThtString& Id, int32_t Pos) { Seen.push_back({ToUtf8(Id), Pos}); };
  L.P.GetCh();
  L.P.Next();
  L.P.Next();
  EXPECT_TRUE(Seen.empty());
  EXPECT_EQ(L.P.LCToken.Count(), 0) << "no text is kept while counting links";
}

TEST(Tokenizer, ProgressIsReportedAtTheEnd) {
  std::string Big(10000, 'x');
  Reader R(Big);
  std::vector<int> Reports;
  R.P.htProgress = [&](int P) { Reports.push_back(P); };
  R.Tokens();
  ASSERT_GE(Reports.size(), 3u);  // at 4096, 8192 and the end
  EXPECT_EQ(Reports.back(), 100);
}

TEST(Includes, BufferIsReadInPlace) {
  Reader R("a<!--#include file=\"part.htm\" virtual='v&amp;w' -->c");
  std::vector<ThtString> Params;
  ThtString Command;
  R.P.IncludeEvent = [&](void*, const ThtString& Cmd, const std::vector<ThtString>& P, std::unique_ptr<TBuffer>& Out) {
    Command = Cmd;
    Params = P;
    Out = std::make_unique<TBuffer>(ThtStringView(u"<b>B</b>"), u"part.htm");
  };
  EXPECT_EQ(R.Tokens(), (Lines{"text a", "tag BSy", "text B", "end BEndSy", "text c", "eof"}));
  EXPECT_EQ(Command, u"include");
  EXPECT_EQ(Params, (std::vector<ThtString>{u"file=part.htm", u"virtual=v&w"}));
}

TEST(Includes, CommandWithoutParameters) {
  Reader R("a<!--#date-->b");
  ThtString Command;
  R.P.IncludeEvent = [&](void*, const ThtString& Cmd, const std::vector<ThtString>&, std::unique_ptr<TBuffer>& Out) {
    Command = Cmd;
    Out = std::make_unique<TBuffer>(ThtStringView(u"12/12/2026"), u"");
  };
  EXPECT_EQ(R.Tokens(), (Lines{"text a12/12/2026b", "eof"}));
  EXPECT_EQ(Command, u"date");
}

TEST(Includes, CommentsInsideParametersDoNotNest) {
  // What looks like another include inside a parameter value is text of the value.
  Reader R("a<!--#include file=\"x<!--#date-->y\" -->b<!--#echo v=\"<!--#x");
  int Calls = 0;
  R.P.IncludeEvent = [&](void*, const ThtString&, const std::vector<ThtString>& P, std::unique_ptr<TBuffer>&) {
    ++Calls;
    if (Calls == 1) {
      EXPECT_EQ(P, (std::vector<ThtString>{u"file=x<!--#date-->y"}));
    }
  };
  EXPECT_THROW(R.Tokens(), EParseError);
  EXPECT_EQ(Calls, 1) << "the unterminated last include never reaches the handler";
}

TEST(Includes, WithoutHandlerTheyAreComments) { EXPECT_EQ(Tokens("a<!--#date-->b"), (Lines{"text ab", "eof"})); }

TEST(Includes, SelfInclusionAndDepthAreBounded) {
  // Every include answers with a document that includes itself again.
  Reader R("<!--#include file=x -->end");
  int Calls = 0;
  R.P.IncludeEvent = [&](void*, const ThtString&, const std::vector<ThtString>&, std::unique_ptr<TBuffer>& Out) {
    ++Calls;
    Out = std::make_unique<TBuffer>(ThtStringView(u"i<!--#include file=x -->"), u"x.htm");
  };
  EXPECT_EQ(R.Tokens(), (Lines{"text iend", "eof"}));
  EXPECT_EQ(Calls, 2) << "the second answer names a document already being read";

  // Nameless answers cannot be recognised, so the depth bounds them.
  Reader D("<!--#include file=x -->end");
  Calls = 0;
  D.P.IncludeEvent = [&](void*, const ThtString&, const std::vector<ThtString>&, std::unique_ptr<TBuffer>& Out) {
    ++Calls;
    Out = std::make_unique<TBuffer>(ThtStringView(u"i<!--#include file=x -->"), u"");
  };
  auto Got = D.Tokens();
  EXPECT_EQ(Got, (Lines{"text " + std::string(THtmlParser::MaxIncludeDepth, 'i') + "end", "eof"}));
}

namespace {

// Every token with all that comes with it: symbol, text and the index of each character, the tag's
// place, attributes and their values, the parser's place after it, IDs and progress reports.
std::vector<std::string> Dump(const std::string& Html, int CodePage) {
  TBuffer Doc(std::vector<uint8_t>(Html.begin(), Html.end()), CodePage, u"doc");
  THtmlParser P(&Doc);
  std::vector<std::string> Out;
  P.FOnID = [&](const ThtString& ID, int32_t Pos) { Out.push_back("id " + ToUtf8(ID) + " @" + std::to_string(Pos)); };
  P.htProgress = [&](int Percent) { Out.push_back("progress " + std::to_string(Percent)); };
  P.GetCh();
  for (int Guard = 0; Guard < 100000; ++Guard) {
    P.Next();
    std::string L = std::to_string(int(P.Sy)) + " @" + std::to_string(P.TagIndex) + " " + ToUtf8(P.LCToken.S());
    for (int I = 1; I <= P.LCToken.Count(); ++I) L += " " + std::to_string(P.LCToken.I(I));
    for (int I = 0; I < P.Attributes.Count(); ++I)
      L += " " + ToUtf8(P.Attributes[I].WhichName) + "=" + ToUtf8(P.Attributes[I].Name) + "/" +
           std::to_string(P.Attributes[I].Value);
    L += (P.IsXhtmlEndSy ? " / " : " ") + std::to_string(P.SIndex) + " " + std::to_string(int(P.LCh)) + " " +
         std::to_string(P.LastChar) + std::to_string(P.FWasTab) + " " + std::to_string(P.CharCount);
    Out.push_back(L);
    if (P.Sy == EofSy) break;
    if ((P.Sy == StyleSy || P.Sy == ScriptSy) && P.LCh == GreaterChar) P.GetCh();
  }
  return Out;
}

}  // namespace

// The parser takes text, names and values from what the buffer has decoded ahead; character by
// character it must give the same tokens, at the same places. A buffer in ISO-2022-JP, whose shift
// state keeps it from decoding ahead, reads an ASCII document one character at a time: it is the
// reference for the same document in Windows-1252. The pieces fall on every side of where the
// buffer's runs end and of where progress is reported (every 4096 characters).
TEST(Tokenizer, ReadingAheadGivesTheSameTokens) {
  const char* Pieces[] = {"<p class=\"note\" style=\"text-indent: 2em\">",
                          "word ",
                          "&amp;",
                          "&copy",
                          "&copyx",
                          "&#8212;",
                          "&#x41",
                          "&#X1f600;",
                          "&#;",
                          "&#9;",
                          "&#99999999999;",
                          "&lt;&gt;",
                          "&ampx;",
                          "&bogus;",
                          "  ",
                          "\r\n",
                          "\n\r",
                          "\t",
                          " \t ",
                          "<a href=page.html?a=1&amp;b=2#top title='x>y' id=\"i1\">",
                          "</a>",
                          "<br/>",
                          "<td align=center width=\"80%\" border>",
                          "<!-- c -->",
                          "<!-- a - b -- c\r\n -- >",
                          "<!--\tlonger comment text, in words-->",
                          "<!DOCTYPE x>",
                          "<% s %>",
                          "<x y=\"&lt;z&gt;\" Y=2>",
                          "<img alt='&#65;&#x1F600;&ampx;' title=\"&#38;&amp\">",
                          "< p>",
                          "<<<x",
                          "<3",
                          "a<b",
                          "longwordwithoutanyspaces",
                          "<IMG SRC=x ALT=\"a\r\nb\">",
                          "<p/>",
                          "<_x-y:z $q=1 -r:s=2>",
                          "</ b>",
                          "x\x01y"};
  std::string Html;
  uint32_t Seed = 7;
  while (Html.size() < 30000) {
    Seed = Seed * 1103515245u + 12345u;
    Html += Pieces[(Seed >> 16) % std::size(Pieces)];
  }
  const auto Ahead = Dump(Html, 1252), OneByOne = Dump(Html, 50220);
  ASSERT_EQ(Ahead.size(), OneByOne.size());
  for (size_t I = 0; I < Ahead.size(); ++I) ASSERT_EQ(Ahead[I], OneByOne[I]) << "token " << I;
}
