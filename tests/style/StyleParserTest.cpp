/*
 * Checks the style sheet parser and the style attribute parser by turning everything they emit
 * into plain text lines. RuleRecorder and PropRecorder implement the parser's two sink interfaces
 * and write each declaration as "selector|property|value" or "property|value", with "|!" appended
 * for !important. Sheet runs DoStyle over a UTF-8 sheet put into a UTF-16 buffer, and Attr runs
 * ParsePropertyStr over an attribute value. Each test compares the lines with an expected list, so
 * the expected order is the order in which the parser calls the sink.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "style/StyleParser.h"

using namespace quillon;

namespace {

// Records the rules a style sheet produces as "selector|property|value[|!]" lines.
struct RuleRecorder : TStyleRuleSink {
  // Lines in the order the parser emitted them; tests compare them in that order.
  std::vector<std::string> Lines;
  // Starts at 10, so the first number handed out is "00010". That number shows up inside
  // contextual keys such as "p 100010div ".
  int Seq = 10;
  ThtString GetSeqNo() override {
    char Buf[16];
    // "%.5d" pads to five digits; each call uses the current value and then increments it.
    std::snprintf(Buf, sizeof Buf, "%.5d", Seq++);
    return FromLatin1(Buf);
  }
  void AddModifyProp(const ThtString& Selector, const ThtString& Prop, const ThtString& Value,
                     bool IsImportant) override {
    Lines.push_back(ToUtf8(Selector) + "|" + ToUtf8(Prop) + "|" + ToUtf8(Value) + (IsImportant ? "|!" : ""));
  }
};

struct PropRecorder : TStylePropertySink {
  std::vector<std::string> Lines;
  // Returned to the parser through UseQuirksMode; tests that need it set it before parsing.
  bool Quirks = false;
  void AddPropertyByName(const ThtString& Name, const ThtString& Value, bool IsImportant) override {
    Lines.push_back(ToUtf8(Name) + "|" + ToUtf8(Value) + (IsImportant ? "|!" : ""));
  }
  bool UseQuirksMode() const override { return Quirks; }
};

using Lines = std::vector<std::string>;

// FromLink true parses the text as a linked file; false parses it as the body of a style element.
// Path is the base used to resolve url() values.
Lines Sheet(std::string_view Css, bool FromLink = true, ThtChar* Stop = nullptr, const ThtString& Path = u"") {
  RuleRecorder R;
  TBuffer Doc(FromUtf8(Css), u"sheet.css", CP_UTF16LE);
  // Starts as '?', so a test reading Stop can tell DoStyle wrote a final character; a linked sheet
  // leaves 0 there.
  ThtChar C = u'?';
  DoStyle(R, C, Doc, Path, FromLink, false);
  if (Stop) *Stop = C;
  return R.Lines;
}

// Parses the text as a style attribute; quirks mode is off unless asked for.
Lines Attr(std::string_view Css, bool Quirks = false) {
  PropRecorder P;
  P.Quirks = Quirks;
  ParsePropertyStr(FromUtf8(Css), P);
  return P.Lines;
}

}  // namespace

TEST(StyleSheet, DeclarationsAndImportance) {
  // "margin: 0" expands into four longhands, in top, right, bottom, left order.
  EXPECT_EQ(Sheet("p { color: red !important; font-size: 12px; margin: 0 }"),
            (Lines{"p|color|red|!", "p|font-size|12px", "p|margin-top|0", "p|margin-right|0", "p|margin-bottom|0",
                   "p|margin-left|0"}));
  // Selector, property and value come out in lower case, and "!IMPORTANT" is still taken as
  // importance.
  EXPECT_EQ(Sheet("P{COLOR:Red!IMPORTANT}"), (Lines{"p|color|red|!"}));
  // "! foo" is no importance marker, so the declaration keeps "red" without the flag and the next
  // declaration still reads.
  EXPECT_EQ(Sheet("p { color: red ! foo; width: 1px }"), (Lines{"p|color|red", "p|width|1px"}));
}

// A simple selector becomes a key with its classes sorted and the id last. A descendant or child
// chain becomes a key that holds the element, a digit, the sequence number and the ancestors.
// Anything else is kept as written after "\x01". Each comma-separated selector gives its own line.
TEST(StyleSheet, SelectorKeys) {
  struct Case {
    const char* Css;
    Lines Out;
  } Cases[] = {
      // Selectors the keys cannot hold are kept as written, after a marker.
      {"h1, h2.b.a , ul>li + a { color: red }", {"h1|color|red", "h2.a.b|color|red", "\x01ul>li + a|color|red"}},
      {"p#x.b.a { color: red }", {"p.a.b#x|color|red"}},
      {"div p { color: red }", {"p 100010div |color|red"}},
      {"div * p { color: red }",
       {"\x01"
        "div * p|color|red"}},
      {"a[href] { color: red }",
       {"\x01"
        "a[href]|color|red"}},
      {"li:first-child,\n  p  >  b:not(.x) { color: red }",
       {"\x01li:first-child|color|red", "\x01p > b:not(.x)|color|red"}},
      // A selector that cannot be read drops its rule and no other.
      {"h1, p! { color: red } em { color: blue }", {"em|color|blue"}},
      {"p:nth-child(x), p:bogus, p[=v], p:not(.a.b) { color: red } em { color: blue }", {"em|color|blue"}},
      {"ul > li { color: red }", {"li 100010ul> |color|red"}},
      {"ol ul>li { color: red }", {"li 200010ul> ol |color|red"}},
      {"@charset \"utf-8\"; p { color: red }", {"p|color|red"}},
      {"@keyframes f { from { opacity: 0 } to { opacity: 1 } } p { color: red }", {"p|color|red"}},
  };
  // Each Sheet call uses a fresh recorder, so every case's sequence number is again "00010".
  for (auto& C : Cases) EXPECT_EQ(Sheet(C.Css), C.Out) << C.Css;
  // Classes go in alphabetical order and the id moves after them, whatever order they were written
  // in.
  EXPECT_EQ(SortContextualItems(u"p#x.b.a"), u"p.a.b#x");
  // A pseudo-class moves after the classes.
  EXPECT_EQ(SortContextualItems(u"a:hover.x"), u"a.x:hover");
}

TEST(StyleSheet, MediaAndImport) {
  // The print block is skipped while the rule after it still applies.
  EXPECT_EQ(Sheet("@media print { p { color: red } } p { color: blue }"), (Lines{"p|color|blue"}));
  // A list that names screen applies every rule in its block, in order.
  EXPECT_EQ(Sheet("@media screen, print { p { color: red } h1 { color: blue } } em { color: green }"),
            (Lines{"p|color|red", "h1|color|blue", "em|color|green"}));
  // A handheld query applies nothing, even with a width test that any window passes.
  EXPECT_EQ(Sheet("@media handheld and (min-width: 1px) { p { color: red } } b { color: blue }"),
            (Lines{"b|color|blue"}));
  // @import statements emit no lines of their own, with or without a media list.
  EXPECT_EQ(Sheet("@import url(\"a.css\") screen; @import 'b.css'; p { color: red }"), (Lines{"p|color|red"}));
  // An @import string that never closes ends the sheet without lines and without an exception.
  EXPECT_EQ(Sheet("@import \"never closed"), (Lines{}));
}

TEST(StyleSheet, Comments) {
  EXPECT_EQ(Sheet("/*/ p { color: red } */ h1 { color: blue }"), (Lines{"h1|color|blue"}));
  EXPECT_EQ(Sheet("/**/p{color:red}"), (Lines{"p|color|red"}));
  EXPECT_EQ(Sheet("p { color: /* x */ red }"), (Lines{"p|color|red"}));
  RuleRecorder R;
  TBuffer Doc(ThtStringView(u"p { color: red } /* open"), u"site.css", CP_UTF16LE);
  ThtChar C;
  // Rules read before the open comment are already in the sink when DoStyle throws.
  try {
    DoStyle(R, C, Doc, u"", true, false);
    FAIL() << "an unterminated comment must raise";
  } catch (const EParseError& E) {
    // The message names the buffer's file name.
    EXPECT_STREQ(E.what(), "Unterminated comment in style file: site.css");
  }
  EXPECT_EQ(R.Lines, (Lines{"p|color|red"})) << "rules before the comment stay";
}

TEST(StyleSheet, StyleElementStopsAtTheNextTag) {
  ThtChar C = 0;
  RuleRecorder R;
  // The HTML comment markers around the rules are skipped. Parsing stops at the "<" of the closing
  // tag.
  const char16_t* Html = u"<!-- p { color: red } --></style><p>";
  TBuffer Doc(ThtStringView(Html), u"doc.html", CP_UTF16LE);
  DoStyle(R, C, Doc, u"", false, false);
  EXPECT_EQ(R.Lines, (Lines{"p|color|red"}));
  // C returns the "<" that stopped the parse, and the buffer has consumed it, so the caller can go
  // on reading the tag.
  EXPECT_EQ(C, u'<');
  EXPECT_EQ(Doc.NextChar(), u'/') << "the buffer stands just after the \"<\"";
  // In a linked file a "<" is ignored.
  EXPECT_EQ(Sheet("p { color: red } < h1 { color: blue }", true, &C), (Lines{"p|color|red", "h1|color|blue"}));
  // At the end of a linked sheet, C holds 0 instead of the '?' that Sheet set.
  EXPECT_EQ(C, 0);
}

TEST(StyleSheet, StrayCharactersAreSkipped) {
  // A stray "}" begins the next rule's selector, which cannot be read: that rule goes.
  EXPECT_EQ(Sheet("p { color: red; } } ; h1 { ; color: blue;; } em { color: blue }"),
            (Lines{"p|color|red", "em|color|blue"}));
  // The end of the block ends a value even inside quotes; the rest of the string is skipped.
  EXPECT_EQ(Sheet("p { content: \"a;}b\"; color: red }"), (Lines{"p|content|\"a;", "p|color|red"}));
  // A ";" inside url() does not end the value. The background shorthand expands into five
  // longhands, with defaults for those not written.
  EXPECT_EQ(Sheet("p { background: url(a;b.gif); color: red }"),
            (Lines{"p|background-color|transparent", "p|background-image|url(a;b.gif)", "p|background-repeat|repeat",
                   "p|background-attachment|scroll", "p|background-position|0% 0%", "p|color|red"}));
}

TEST(StyleShorthands, MarginItems) {
  // With three values, left copies right.
  EXPECT_EQ(Attr("margin: 1px 2px 3px"),
            (Lines{"margin-top|1px", "margin-right|2px", "margin-bottom|3px", "margin-left|2px"}));
  // With two values, bottom copies top and left copies right.
  EXPECT_EQ(Attr("padding: 1px 2px"),
            (Lines{"padding-top|1px", "padding-right|2px", "padding-bottom|1px", "padding-left|2px"}));
  EXPECT_EQ(Attr("border-style: solid dashed dotted double"),
            (Lines{"border-top-style|solid", "border-right-style|dashed", "border-bottom-style|dotted",
                   "border-left-style|double"}));
  // An empty shorthand emits nothing.
  EXPECT_EQ(Attr("margin:"), (Lines{}));
}

TEST(StyleShorthands, Border) {
  // A colour alone fills all twelve longhands: the four colours, then width "medium", then style
  // "none".
  EXPECT_EQ(Attr("border: red"),
            (Lines{"border-top-color|red", "border-right-color|red", "border-bottom-color|red", "border-left-color|red",
                   "border-top-width|medium", "border-right-width|medium", "border-bottom-width|medium",
                   "border-left-width|medium", "border-top-style|none", "border-right-style|none",
                   "border-bottom-style|none", "border-left-style|none"}));
  EXPECT_EQ(Attr("border-left: 2px solid rgb(1, 2, 3)"),
            (Lines{"border-left-color|rgb(1, 2, 3)", "border-left-width|2px", "border-left-style|solid"}));
  // A colour left out is reset to the text colour; a word that is no width is not taken for one.
  EXPECT_EQ(Attr("border-top: thick dotted"),
            (Lines{"border-top-color|currentcolor", "border-top-width|thick", "border-top-style|dotted"}));
  EXPECT_EQ(Attr("border-top: 2px solid currentColor"),
            (Lines{"border-top-color|currentcolor", "border-top-width|2px", "border-top-style|solid"}));
  // "bogus" is neither width nor style, so the colour and style fall back to their defaults while
  // 3px is still read.
  EXPECT_EQ(Attr("border-top: bogus 3px"),
            (Lines{"border-top-color|currentcolor", "border-top-width|3px", "border-top-style|none"}));
}

// Each row's six values are checked with quirks mode off and then on, and both must give the same
// result.
TEST(StyleShorthands, Font) {
  // style, variant, weight, size, line-height, family; "-" for a declaration that is dropped whole.
  struct Case {
    const char* Css;
    const char* Out;
  } Cases[] = {
      {"bold 16px Times New Roman", "normal normal bold 16px normal times new roman"},
      {".9em Arial", "normal normal normal .9em normal arial"},
      {"bold 12px/1.5 \"Times New Roman\", serif", "normal normal bold 12px 1.5 \"times new roman\", serif"},
      {"italic small-caps 700 large/120% Arial,Helvetica , sans-serif",
       "italic small-caps 700 large 120% arial, helvetica, sans-serif"},
      {"small-caps italic 12pt serif", "italic small-caps normal 12pt normal serif"},
      {"normal bold 10px / 2 'My Font'", "normal normal bold 10px 2 'my font'"},
      {"normal normal normal normal 1em x", "normal normal normal 1em normal x"},
      {"condensed oblique 0 monospace", "oblique normal normal 0 normal monospace"},
      {"smaller cursive", "normal normal normal smaller normal cursive"},
      {"menu", "normal normal normal small normal sans-serif"},
      {"bold 12px", "-"},                                       // no family
      {"serif", "-"},                                           // no size
      {"12 serif", "-"},                                        // a bare number is a weight, never a size
      {"sans-serif 8pt", "-"},                                  // the size comes before the family
      {"bold bold 12px serif", "-"},                            // one weight only
      {"-2px serif", "-"},                                      // no negative size
      {"12px/ serif", "-"},                                     // a "/" needs a line height
      {"12px serif,", "-"},                                     // an empty family
      {"12px 3d font", "-"},                                    // a family name is no number
      {"italic bold small-caps condensed normal 12px x", "-"},  // at most four words before the size
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Css);
    for (bool Quirks : {false, true}) {
      // The output lines are always in style, variant, weight, size, line-height, family order,
      // whatever order the input used.
      const Lines L = Attr(std::string("font: ") + C.Css, Quirks);
      if (std::string_view(C.Out) == "-") {
        EXPECT_EQ(L, Lines{});
        continue;
      }
      ASSERT_EQ(L.size(), 6u);
      const char* Names[] = {"font-style|", "font-variant|", "font-weight|",
                             "font-size|",  "line-height|",  "font-family|"};
      std::string Got;
      for (size_t I = 0; I < 6; ++I) {
        // rfind with position 0 can only match at the start, so this checks that the line begins
        // with the expected name.
        ASSERT_EQ(L[I].rfind(Names[I], 0), 0u) << L[I];
        // Joins the values with spaces, so "bold 16px Times New Roman" gives "normal normal bold
        // 16px normal times new roman".
        Got += (I ? " " : "") + L[I].substr(std::strlen(Names[I]));
      }
      EXPECT_EQ(Got, C.Out);
    }
  }
  // A dropped shorthand leaves the declarations around it alone; !important reaches every part.
  EXPECT_EQ(Attr("font-size: 9px; font: 12 serif; color: red"), (Lines{"font-size|9px", "color|red"}));
  // The flag is checked on font-family, the last longhand emitted.
  EXPECT_EQ(Attr("font: 1em x !important").back(), "font-family|x|!");
}

// An invalid colour drops only its own declaration, and the declarations after it still read.
TEST(StyleValues, AColourThatIsNoneDropsItsDeclarationOnly) {
  struct Case {
    const char* Css;
    bool Quirks;
    Lines Out;
  } Cases[] = {
      {"color: rgb(255 0 0); width: 1px", false, {"color|rgb(255 0 0)", "width|1px"}},
      {"color: hsl(240deg, 100%, 50%)", false, {"color|hsl(240deg, 100%, 50%)"}},
      {"color: rgb(1 2); width: 1px", false, {"width|1px"}},
      {"background-color: #abcde; width: 1px", false, {"width|1px"}},
      {"border-top-color: reddish", false, {}},
      {"color: none", false, {}},
      {"color: 'red'", false, {}},
      {"color: ff0000", false, {}},
      {"color: ff0000", true, {"color|ff0000"}},  // quirks mode takes hexadecimal without "#"
      {"color: CurrentColor", false, {"color|currentcolor"}},
      {"color: inherit", false, {"color|inherit"}},
      {"border-color: red rgb(0 0 255 / 50%)",
       false,
       {"border-top-color|red", "border-right-color|rgb(0 0 255 / 50%)", "border-bottom-color|red",
        "border-left-color|rgb(0 0 255 / 50%)"}},
      {"border-color: red bogus", false, {}},
  };
  // Only the bare hexadecimal row turns on quirks mode; every other row runs without it.
  for (const auto& C : Cases) EXPECT_EQ(Attr(C.Css, C.Quirks), C.Out) << C.Css;
  // In a sheet, a bad rgb() with five arguments is dropped, and the second color declaration is
  // kept.
  EXPECT_EQ(Sheet("p { color: rgb(0,0,0,0,0); color: blue }"), (Lines{"p|color|blue"}));
}

TEST(StyleShorthands, BackgroundListStyleSpacing) {
  // The value is expected exactly as emitted, including the trailing space after the position.
  EXPECT_EQ(Attr("background: url(a.gif) no-repeat fixed 10px 20px #fff"),
            (Lines{"background-color|#fff", "background-image|url(a.gif)", "background-repeat|no-repeat",
                   "background-attachment|fixed", "background-position|10px 20px "}));
  // border-spacing maps to two thv- properties: the first value is horizontal and the second
  // vertical.
  EXPECT_EQ(Attr("border-spacing: 1px 2px"), (Lines{"thv-border-spacing-horz|1px", "thv-border-spacing-vert|2px"}));
  // One value fills both directions.
  EXPECT_EQ(Attr("border-spacing: 3px"), (Lines{"thv-border-spacing-horz|3px", "thv-border-spacing-vert|3px"}));
}

TEST(StyleShorthands, ListStyle) {
  // type, position, image; "-" for a declaration that is dropped whole.
  struct Case {
    const char* Css;
    const char* Out;
  } Cases[] = {
      {"square inside", "square inside none"},
      {"inside square", "square inside none"},
      {"url(b.png) outside lower-roman", "lower-roman outside url(b.png)"},
      {"none url(b.png)", "none outside url(b.png)"},
      {"url(b.png) none", "none outside url(b.png)"},
      {"circle none", "circle outside none"},
      {"none", "none outside none"},
      {"none none", "none outside none"},
      {"inside", "disc inside none"},
      {"Upper-Alpha", "upper-alpha outside none"},
      {"none circle url(a.png)", "-"},  // no place left for the "none"
      {"none none none", "-"},
      {"inside outside", "-"},
      {"square circle", "-"},
      {"square 12px", "-"},
      {"inside square url(a.png) x", "-"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Css);
    // Lines come in type, position, image order, whatever order the input used.
    const Lines L = Attr(std::string("list-style: ") + C.Css);
    if (std::string_view(C.Out) == "-") {
      EXPECT_EQ(L, Lines{});
      continue;
    }
    ASSERT_EQ(L.size(), 3u);
    // 16, 20 and 17 are the lengths of "list-style-type|", "list-style-position|" and
    // "list-style-image|", so only the values are joined.
    EXPECT_EQ(L[0].substr(16) + " " + L[1].substr(20) + " " + L[2].substr(17), C.Out);
  }
  // In a linked sheet with path "/site", the image is resolved against that path and put in
  // quotes.
  EXPECT_EQ(Sheet("li { list-style: url(x.png) inside }", true, nullptr, u"/site").back(),
            "li|list-style-image|url(\"/site/x.png\")");
}

TEST(StyleShorthands, InheritReachesEveryLonghand) {
  struct Case {
    const char* Shorthand;
    size_t Count;
  } Cases[] = {{"font", 6},        {"background", 5}, {"list-style", 3},   {"border", 12},
               {"border-left", 3}, {"margin", 4},     {"border-color", 4}, {"border-spacing", 2}};
  for (const auto& C : Cases) {
    // "Inherit" is written in mixed case, so each longhand must show it lowercased and flagged
    // important.
    const Lines L = Attr(std::string(C.Shorthand) + ": Inherit !important");
    EXPECT_EQ(L.size(), C.Count) << C.Shorthand;
    for (const std::string& Line : L) EXPECT_TRUE(Line.ends_with("|inherit|!")) << C.Shorthand << ": " << Line;
  }
  EXPECT_EQ(Attr("border-left: inherit"),
            (Lines{"border-left-color|inherit", "border-left-width|inherit", "border-left-style|inherit"}));
}

TEST(StyleAttribute, BracesAndAnglesAreOrdinary) {
  // In an attribute a "}" ends nothing; the stray text is skipped up to the next ";".
  EXPECT_EQ(Attr("color: red; }; width: 2px"), (Lines{"color|red", "width|2px"}));
  // A quoted "}" stays inside the value.
  EXPECT_EQ(Attr("content: 'a}b'; color: red"), (Lines{"content|a}b", "color|red"}));
  EXPECT_EQ(Attr("font-family: 'My Font', Serif"), (Lines{"font-family|'my font', serif"}));
  // A line end inside a string ends the value; what follows is skipped to the next ";".
  EXPECT_EQ(Attr("content: 'a\nb; color: blue"), (Lines{"content|'a", "color|blue"}));
  // The property name and the url keyword are lowercased, but the address keeps its case.
  EXPECT_EQ(Attr("BACKGROUND-IMAGE: URL(Pic.GIF)"), (Lines{"background-image|url(Pic.GIF)"}));
}

TEST(StyleAttribute, AnUnterminatedCommentSpoilsOnlyTheRest) {
  // Unlike a sheet, an attribute with an open comment raises nothing and keeps what came before.
  EXPECT_EQ(Attr("color: red; /* open"), (Lines{"color|red"}));
  // An unterminated string takes the rest of the attribute as its value.
  EXPECT_EQ(Attr("content: 'open; color: red"), (Lines{"content|'open; color: red"}));
}

TEST(StyleSheet, LinkedFilesResolveUrls) {
  // "%20" becomes a space, and the relative path is joined to the local base.
  EXPECT_EQ(Sheet("p { background-image: url(img/a%20b.png) }", true, nullptr, u"/home/u/site"),
            (Lines{"p|background-image|url(\"/home/u/site/img/a b.png\")"}));
  // "../" against an http base climbs out of "css/".
  EXPECT_EQ(Sheet("p { background-image: url('../x.png') }", true, nullptr, u"http://h.example/css/"),
            (Lines{"p|background-image|url(\"http://h.example/x.png\")"}));
}

TEST(StyleValues, Helpers) {
  // Text in url() keeps its case; the rest is lowercased.
  EXPECT_EQ(LowerCaseUnquotedStr(u"URL(Pic.GIF) RED"), u"url(Pic.GIF) red");
  EXPECT_EQ(LowerCaseUnquotedStr(u"'A' B \"C\""), u"'A' b \"C\"");
  // Quotes are removed only when both ends hold the same quote character and there are at least
  // two characters.
  EXPECT_EQ(RemoveQuotes(u"'x'"), u"x");
  EXPECT_EQ(RemoveQuotes(u"'x\""), u"'x\"");
  EXPECT_EQ(RemoveQuotes(u"'"), u"'");
  // Spaces and quotes inside the parentheses are removed.
  EXPECT_EQ(ReadURL(u"url( \"a b.gif\" )"), u"a b.gif");
  // A nested "(...)" inside url() does not end it early.
  EXPECT_EQ(ReadURL(u"url(a(1).gif) x"), u"a(1).gif");
  EXPECT_EQ(ReadURL(u"url(a.gif"), u"a.gif");
  // Text with no url() gives an empty result.
  EXPECT_EQ(ReadURL(u"none"), u"");
}
