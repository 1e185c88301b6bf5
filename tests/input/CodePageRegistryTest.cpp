/*
 * Checks the code page registry: a list of fixed size that finds each listed page by number and
 * gives -1 for any other, the mapping from a page to a character set number, and the lookup of a
 * page by name.
 */
#include <gtest/gtest.h>

#include "input/CodePages.h"

using namespace quillon;

TEST(CodePageRegistry, HoldsEveryCodePageOnce) {
  TBuffConvInfoList* L = GetConvInfoList();
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->Count(), 162);
  for (int CP : {-1, 0, 1, 2, 437, 932, 1200, 1252, 20127, 28591, 50220, 54936, 57011, 65000, 65001})
    EXPECT_GE(L->Find(CP), 0) << CP;
  // Numbers above, below and between the listed pages give -1.
  EXPECT_EQ(L->Find(70000), -1);
  EXPECT_EQ(L->Find(-5), -1);
  EXPECT_EQ(L->Find(3), -1);
}

TEST(CodePageRegistry, CharSets) {
  struct Case {
    int CodePage, CharSet;
  } Cases[] = {{57002, 1}, {-1, 1}, {1251, 204}, {70000, 1}, {1252, 0}, {0, 1}, {1, 255},
               {2, 77},    {932, 128}, {949, 129}, {1361, 130}, {936, 134}, {950, 136}, {1253, 161},
               {1254, 162}, {1258, 163}, {1255, 177}, {1256, 178}, {1257, 186}, {874, 222}, {1250, 238}};
  // Pages with no set of their own, such as -1, 0 and 70000, give 1.
  for (auto C : Cases) EXPECT_EQ(CodePageToCharSet(C.CodePage), C.CharSet) << C.CodePage;
}

TEST(CodePageNames, LookUp) {
  struct Case {
    const char16_t* Name;
    int CodePage;
  } Cases[] = {
      {u"UTF-8", 65001},       {u"utf8", 65001},         {u"x-mac-ce", 10029},  {u"Shift_JIS", 932},
      {u"ISO-8859-1", 28591},  {u"iso 8859-1", 28591},   {u"windows-1252", 1252}, {u"KOI8-R", 20866},
      {u"ks_c_5601-1987", 949}, {u"unicodeFFFE", 1201},  {u"gb2312", 51936},     {u"big5", 950},
      // An unknown name that holds a known one.
      {u"my-Latin2", 28592},
      // Nothing known inside it.
      {u"zzz", -1},
      {u"", -1},
  };
  // As the cases show, letter case and a space or a missing hyphen do not matter. A name that
  // holds a known one inside resolves to that page.
  for (auto C : Cases) EXPECT_EQ(StrToCodePage(C.Name), C.CodePage) << ToUtf8(C.Name);
  EXPECT_EQ(GetCodePageNameList()->Count(), 407);
}
