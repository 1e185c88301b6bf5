/*
 * Tests check the lookup tables that turn element, attribute and entity names into symbols and
 * values, and the small containers the reader fills while it reads tags. The element and attribute
 * tests go from names to symbols and back, and the entity test goes from names to code points.
 * TAttributeList is filled, cleared and filled again the way the tokenizer reuses one list for
 * every tag. TTokenObj keeps each character together with its source position. TIDObjectList
 * deletes only the objects whose FreeMe says the list owns them.
 */
#include <gtest/gtest.h>

#include "html/Attributes.h"
#include "html/HtmlSymbols.h"
#include "html/IDObjectList.h"
#include "html/TokenObj.h"

using namespace quillon;

TEST(Symbols, ElementTable) {
  EXPECT_EQ(ElemSymbCount, 200);
  EXPECT_EQ(AttrSymbCount, 96);
  // Mapping an end symbol gives its start symbol, while a start symbol maps to itself.
  EXPECT_EQ(EndSymbToSymb(TableEndSy), TableSy);
  EXPECT_EQ(EndSymbToSymb(TableSy), TableSy);
  EXPECT_EQ(EndSymbFromSymb(TableSy), TableEndSy);
  // An element with no end tag, and a symbol that stands for no element, both map to CommandSy.
  EXPECT_EQ(EndSymbFromSymb(BRSy), CommandSy);
  EXPECT_EQ(EndSymbToSymb(liAloneSy), CommandSy);
  EXPECT_EQ(SymbToStr(ImageSy), u"img");
  EXPECT_EQ(SymbToStr(PEndSy), u"p");
  EXPECT_EQ(SymbToStr(TitleElemSy), u"title");
  // Symbols that are not elements, such as StringSy and liAloneSy, have an empty name.
  EXPECT_EQ(SymbToStr(StringSy), u"");
  EXPECT_EQ(SymbToStr(liAloneSy), u"");
  ASSERT_NE(FindElement(u"BLOCKQUOTE"), nullptr);
  EXPECT_EQ(FindElement(u"BLOCKQUOTE")->EndSym, BlockQuoteEndSy);
  EXPECT_EQ(FindElement(u"!DOCTYPE")->Symbol, DocTypeSy);
  EXPECT_EQ(FindElement(u"?XML")->Symbol, XmlSy);
  EXPECT_EQ(FindElement(u"blockquote"), nullptr) << "look-ups are on upper-case names";
  EXPECT_EQ(FindElement(u"BLINK"), nullptr);
  EXPECT_EQ(FindElement(u"FIGCAPTION")->EndSym, FigCaptionEndSy);
  // Every named symbol is found again under its own name.
  int Named = 0;
  // A start symbol and its end symbol share one name, so the entry found may be for either of
  // them.
  for (int S = 0; S < ElemSymbCount; ++S) {
    const ThtString& N = SymbToStr(TElemSymb(S));
    if (N.empty()) continue;
    ++Named;
    const TResWord* R = FindElement(htUpperCase(N));
    ASSERT_NE(R, nullptr) << ToUtf8(N);
    EXPECT_TRUE(R->Symbol == S || R->EndSym == S) << ToUtf8(N);
    EXPECT_GE(ElementNamesIndex(TElemSymb(S)), 0);
  }
  EXPECT_EQ(Named, 106 + 88);  // 106 elements, 88 of them with an end tag
}

TEST(Symbols, AttributeTable) {
  struct Case {
    const char16_t* Name;
    TAttrSymb Sy;
  } Cases[] = {{u"BGCOLOR", BGColorSy},     {u"HTTP-EQUIV", HttpEqSy},   {u"FRAME", FrameAttrSy}, {u"SPAN", SpanAttrSy},
               {u"STYLE", StyleAttrSy},     {u"MAXLENGTH", MaxLengthSy}, {u"WRAP", WrapSy},       {u"ACTION", ActionSy},
               {u"DATA-X", OtherAttribute}, {u"href", OtherAttribute}};
  // "href" in lower case is not found, so attribute look-ups are also on upper-case names.
  for (auto C : Cases) EXPECT_EQ(FindAttribute(C.Name), C.Sy) << ToUtf8(C.Name);
  EXPECT_EQ(AttrSymbToStr(CellPaddingSy), u"cellpadding");
}

TEST(Symbols, Entities) {
  struct Case {
    const char16_t* Name;
    int Value;  // -1: not an entity
  } Cases[] = {{u"apos", 8217}, {u"amp", 38},     {u"nbsp", 160},   {u"yuml", 255}, {u"fnof", 402}, {u"diams", 9830},
               {u"euro", 8364}, {u"Eacute", 201}, {u"eacute", 233}, {u"Euro", -1},  {u"AMP", -1},   {u"", -1}};
  for (auto C : Cases) {
    int V = -1;
    bool Found = FindEntity(C.Name, V);
    EXPECT_EQ(Found, C.Value >= 0) << ToUtf8(C.Name);
    if (Found) {
      EXPECT_EQ(V, C.Value) << ToUtf8(C.Name);
    }
  }
  EXPECT_EQ(EntityDefinitionCount, 253);
}

TEST(AttributeList, IdClassTitleAndCopies) {
  TAttributeList L;
  L.Add(std::make_unique<TAttribute>(IDSy, 0, u"ID", u"Main", 1252));
  L.Add(std::make_unique<TAttribute>(ClassSy, 0, u"CLASS", u" Foo  Bar foo ", 1252));
  L.Add(std::make_unique<TAttribute>(TitleSy, 0, u"TITLE", u"Tip", 1252));
  L.Add(std::make_unique<TAttribute>(OtherAttribute, 2.7, u"DATA-X", u"2.7", 1252));
  // The ID is stored in lower case.
  EXPECT_EQ(L.TheID(), u"main");
  L.Attribute(0).Name = u"Other";
  EXPECT_EQ(L.TheID(), u"main") << "the ID is kept until the list is cleared";
  // The classes are lower-cased and split on runs of spaces, duplicates are dropped and the rest
  // sorted and joined with dots. " Foo  Bar foo " becomes bar and foo, which is "bar.foo".
  EXPECT_EQ(L.TheClass(), u"bar.foo");
  EXPECT_EQ(L.TheTitle(), u"Tip");
  EXPECT_EQ(L.Find(u"DATA-X")->Value, 2) << "truncated toward zero";
  EXPECT_EQ(L.Find(u"data-x"), nullptr) << "names are matched exactly";
  // The copy holds new attribute objects in the same order, with the names and numbers of the
  // originals.
  auto Copy = TAttributeList::CreateCopy(L);
  ASSERT_EQ(Copy->Count(), 4);
  EXPECT_NE(&Copy->Attribute(2), &L.Attribute(2));
  EXPECT_EQ(Copy->Attribute(2).Name, u"Tip");
  EXPECT_EQ(Copy->Attribute(3).DblValue, 2.7);
  // Each line is WhichName=Name, in list order.
  auto Lines = L.CreateStringList();
  ASSERT_EQ(Lines.size(), 4u);
  EXPECT_EQ(Lines[2], u"TITLE=Tip");
  L.Clear();
  EXPECT_EQ(L.TheID(), u"");
  EXPECT_EQ(L.TheClass(), u"");

  TAttributeList One;
  One.Add(std::make_unique<TAttribute>(ClassSy, 0, u"CLASS", u"B a", 0));
  // "B a" is sorted to "a.b".
  EXPECT_EQ(One.TheClass(), u"a.b");
}

// The tokenizer fills one list for every tag: a cleared list takes new attributes in the room of
// the old ones, and nothing of those shows.
TEST(AttributeList, AClearedListIsFilledAgain) {
  TAttributeList L;
  ThtString V = u"a value longer than a string holds in itself";
  L.Add(TitleSy, 0, u"TITLE", V, 1252);
  EXPECT_TRUE(V.empty()) << "the value is taken, not copied";
  V = u"2.5";
  L.Add(WidthSy, 2.5, u"WIDTH", V, 1252);
  V = u"X";
  L.Add(IDSy, 0, u"ID", V, 1252);
  EXPECT_EQ(L.TheID(), u"x");
  // Clearing keeps the slots, which are reused by the next Add.
  L.Clear();
  V = u"y";
  L.Add(OtherAttribute, -1.5, u"DATA-Y", V, 65001);
  ASSERT_EQ(L.Count(), 1);
  EXPECT_EQ(L[0].Which, OtherAttribute);
  EXPECT_EQ(L[0].WhichName, u"DATA-Y");
  EXPECT_EQ(L[0].Name, u"y");
  // The integer value is -1.5 truncated toward zero.
  EXPECT_EQ(L[0].Value, -1);
  EXPECT_EQ(L[0].DblValue, -1.5);
  EXPECT_EQ(L[0].CodePage, 65001);
  // After Clear none of the earlier attributes can be found, by symbol or by name.
  EXPECT_EQ(L.Find(TitleSy), nullptr);
  EXPECT_EQ(L.Find(u"WIDTH"), nullptr);
  EXPECT_EQ(L.TheID(), u"");
  EXPECT_EQ(L.CreateStringList(), std::vector<ThtString>{u"DATA-Y=y"});
  EXPECT_EQ(TAttributeList::CreateCopy(L)->Count(), 1);
  // An attribute made elsewhere takes the place of one left, and the value taken there is empty.
  L.Add(std::make_unique<TAttribute>(ClassSy, 0, u"CLASS", u"c", 0));
  V = u"t";
  L.Add(TitleSy, 0, u"TITLE", V, 0);
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(L.TheClass(), u"c");
  EXPECT_EQ(L.Find(TitleSy)->Name, u"t");
  EXPECT_TRUE(V.empty());
}

TEST(TokenObj, CollectsCharactersWithPositions) {
  TTokenObj T;
  T.AddUnicodeChar(u'x', 1);
  T.Add(u'a', 5);
  T.Add(u"bcd", 9);
  ASSERT_EQ(T.Count(), 5);
  EXPECT_EQ(T.S(), u"xabcd");
  EXPECT_EQ(T.C(1), u'x');
  EXPECT_EQ(T.I(2), 5);
  EXPECT_EQ(T.I(5), 9);
  // SetCapacity(2) cuts the text to its first two characters.
  T.SetCapacity(2);
  EXPECT_EQ(T.S(), u"xa");
  T.Clear();
  EXPECT_EQ(T.Count(), 0);
}

namespace {
// The test object counts its own destruction through a shared counter, and FreeMe tells the list
// whether to delete it.
struct Counted : TIDObject {
  bool Owned;
  int* Deleted;
  Counted(bool O, int* D) : Owned(O), Deleted(D) {}
  ~Counted() override { ++*Deleted; }
  bool FreeMe() const override { return Owned; }
  int GetYPosition() const override { return 0; }
};
}  // namespace

TEST(IDObjectList, ReplacesAndFreesOnlyWhatItOwns) {
  int Deleted = 0;
  Counted Kept(false, &Deleted);
  {
    TIDObjectList L;
    L.AddObject(u"a", new Counted(true, &Deleted));
    // Replacing an owned object under the same ID deletes the old one, which takes Deleted to 1.
    L.AddObject(u"A", new Counted(true, &Deleted));  // the same ID without regard to case
    EXPECT_EQ(Deleted, 1);
    EXPECT_EQ(L.Count(), 1);
    // Kept lives on the stack and its FreeMe is false, so the list must never delete it.
    L.AddObject(u"b", &Kept);
    EXPECT_EQ(L.Find(u"B"), &Kept);
  }
  EXPECT_EQ(Deleted, 2) << "the list frees its own object and leaves the document's";
}
