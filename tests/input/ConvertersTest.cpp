// The converters against published mappings: the expected units were taken from Python's codecs
// and glibc's iconv when these cases were written.
#include <gtest/gtest.h>

#include <string>

#include "input/BuffConverters.h"
#include "input/HtmlBuffer.h"

namespace quillon {
namespace {

struct TCase {
  int CodePage;
  std::string Bytes;
  std::u16string Expected;
};

std::u16string Decode(int CodePage, const std::string& Bytes) {
  TBuffer Buffer(Bytes.data(), Bytes.size(), CodePage, u"test");
  std::u16string R;
  for (ThtChar C; (C = Buffer.NextChar()) != 0;) R.push_back(C);
  return R;
}

void CheckCases(const std::vector<TCase>& Cases) {
  for (const TCase& C : Cases) {
    std::u16string Got = Decode(C.CodePage, C.Bytes);
    EXPECT_EQ(Got, C.Expected) << "code page " << C.CodePage << ", case of " << C.Bytes.size() << " bytes";
  }
}

TEST(Converters, SingleBytePagesFollowTheirTables) {
  CheckCases({
      {1252, "\x80\x81", u"\u20AC\uFFFD"},
      {0, "\x80", u"\u20AC"},  // the default page reads as Windows-1252
      {437, "\xB0", u"\u2591"},
      {866, "\x80", u"\u0410"},
      {10000, "\xA5", u"\u2022"},
      {10017, "\xA2\xB6", u"\u0490\u0491"},
      {10029, "\x81", u"\u0100"},
      {20866, "\xC1", u"\u0430"},
      {1255, "\xD5", u"\u05F1"},
      {869, "\x80", u"\uFFFF"},  // undefined positions of 869 and 874 keep their own markers
      {874, "\xDB", u"\u00DB"},
      {28592, "\xA1", u"\u0104"},
      {28606, "\xA4", u"\u20AC"},
      {28593, "\xA5", u"\uFFFD"},
      {28605, "\xA6\xA8", u"\u0160\u0161"},
      {922, "\xAF\xD0\xFE", u"\u00AF\u0160\u017E"},
      {858, "\xD5\x80", u"\u20AC\u00C7"},
      {37, "\xC1\x25", u"A\n"},
      {1047, "\x15\xAD", u"\u0085["},
      {21866, "\xA4", u"\u0454"},
      {20127, "A\x80", u"A\uFFFD"},
      {1361, "A\x88", u"A\uFFFD"},  // multi-byte in truth: single bytes only
  });
}

TEST(Converters, DoubleBytePagesFollowTheirTables) {
  CheckCases({
      {932, "\x82\xA0\xB1\xF0\x40\xF0\x80", u"\u3042\uFF71\uE000\uE03F"},
      {932, "\x87\x40\xED\x40\xFA\x40\x81\x60", u"\u2460\u7E8A\u2170\uFF5E"},
      {936, "\x80\xB0\xA1\xA1\xA4\xA2\xA1\x81\x40\xAA\xA1", u"\u20AC\u554A\u00B7\u2170\u4E02\uE000"},
      {54936, "\xA2\xE3\xA8\xBF\x81\x30\x84\x36\x81\x30\x81\x30\x84\x31\xA4\x39", u"\u20AC\u01F9\u00A5\u0080\uFFFF"},
      {54936, "\xB0\xA1", u"\u554A"},
      {949, "\xB0\xA1\x81\x41\xA1\x41\xC6\x41\xC6\x52", u"\uAC00\uAC02\uC8A5\uD78D\uD7A3"},
      {949, "\xA2\xE8\xFE\xA1", u"\uFFFD\uE000"},
      {950, "\xA4\x40\xA3\xE1\xF9\xF9\xA1\x45\xC6\xA1", u"\u4E00\u20AC\u2550\u2027\uFFFD"},
      {51932, "\xA4\xA2\x8E\xB1\x8F\xB0\xA1\xF5\xA1\x8F\xF5\xA1", u"\u3042\uFF71\u4E02\uE000\uE3AC"},
      {51936, "\xB0\xA1", u"\u554A"},
      {51949, "\xB0\xA1", u"\uAC00"},
  });
}

TEST(Converters, EscapeAndRunEncodingsDecode) {
  CheckCases({
      {50220, "\x1B$B$\"\x1B(B", u"\u3042"},
      {50220, "\x1B(JA\\~", u"A\u00A5\u203E"},
      {50220, "\x1B$(D\x30\x21", u"\u4E02"},
      {50225,
       "\x1B$)C\x0E\x30\x21\x0F"
       "A",
       u"\uAC00A"},
      {50227, "\x1B$)A\x0E\x30\x21\x0F\x1B$)G\x0E\x44\x21\x0F\x1B$*H\x1BN\x21\x21", u"\u554A\u4E00\u4E42"},
      {65000, "+ZeVnLA-", u"\u65E5\u672C"},
      {65000, "+AGEAYg-x+-", u"abx+"},
      {65001, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\uFFFF"},
  });
}

// Broken input never swallows what follows it beyond the rules, and never yields a zero unit.
TEST(Converters, MalformedInputDegradesLocally) {
  CheckCases({
      {65001,
       "\xC3"
       "A",
       u"\uFFFF"
       "A"},
      {932, "\x82 A", u"\uFFFD A"},  // a lead before ASCII: the ASCII byte is read again
      {932, "\x82\xFD", u"\u0082"},  // a trail beyond ASCII that pairs with nothing is consumed
      {50220, "\x1B(ZA", u"\x1B(ZA"},
      {50220, "A\x1B", u"A\x1B"},
      // A line end inside a double-byte run stays a line end.
      {50220, "\x1B$B\n$\"", u"\n\u3042"},
      // Four-byte codes beyond the 16-bit range give one replacement.
      {54936,
       "\x90\x30\x81\x30"
       "A",
       u"\uFFFD"
       "A"},
      {950,
       "\x80"
       "A",
       u"\uFFFD"
       "A"},
      {949, "\xFE\x41", u"\uFFFDA"},
      {65000, "+A-x", u"\uFFFDx"},
      {65000, "~\\", u"\uFFFD\uFFFD"},
      {65000, "+2D3eAA-x", u"\uFFFDx"},  // U+1F600: one replacement for the pair
      // The designation outlives the line; ISO-2022-CN's ends with it.
      {50225, "\x1B$)C\x0E\x30\x21\x0F\n\x0E\x30\x21\x0F", u"\uAC00\n\uAC00"},
      {50227, "\x1B$)A\x0E\x30\x21\x0F\n\x0E", u"\u554A\n\x0E"},
  });
}

TEST(Converters, UnitsAboveAByteSurviveSingleByteDecoding) {
  const char16_t Text[] = u"A\u0100B";
  ThtString R = TBuffer::Convert(Text, 6, 1252, CP_UTF16LE);
  EXPECT_EQ(R, u"A\u0100B");
}

// Reading again from a remembered position gives the same text, whatever was read in between.
TEST(Converters, ShiftStateFollowsThePosition) {
  struct TStateCase {
    int CodePage;
    std::string Bytes;
  } Cases[] = {
      {50220, "ab\x1B$B$\"$$$&\x1B(Bcd\x1B$B$($*\x1B(Bef"},
      {50225,
       "\x1B$)Cab\x0E\x30\x21\x30\x22\x0F"
       "cd\x0E\x30\x23\x0F"},
      {50227,
       "\x1B$)Aab\x0E\x30\x21\x30\x22\x0F"
       "cd"},
      {65000, "ab+ZeVnLGXlZyw-cd+ZeU-e"},
  };
  for (const auto& C : Cases) {
    TBuffer Straight(C.Bytes.data(), C.Bytes.size(), C.CodePage, u"straight");
    std::vector<int64_t> Positions;
    std::u16string Expected;
    for (ThtChar Ch; Positions.push_back(Straight.Position()), (Ch = Straight.NextChar()) != 0;) Expected.push_back(Ch);

    // From every character boundary: read to the end, rewind, and peek along the way.
    TBuffer Buffer(C.Bytes.data(), C.Bytes.size(), C.CodePage, u"rewound");
    for (size_t I = 0; I < Expected.size(); ++I) {
      Buffer.SetPosition(Positions[I]);
      EXPECT_EQ(Buffer.PeekChar(), Expected[I]) << C.CodePage << " at " << I;
      std::u16string Rest;
      for (ThtChar Ch; (Ch = Buffer.NextChar()) != 0;) Rest.push_back(Ch);
      EXPECT_EQ(Rest, Expected.substr(I)) << C.CodePage << " from " << I;
      EXPECT_EQ(Buffer.GetString(Positions[I], Positions.back()), Expected.substr(I)) << C.CodePage;
    }
  }
}

TEST(Converters, PeekInsideAKoreanRunMatchesNext) {
  std::string Bytes = "\x1B$)C\x0E\x30\x21\x30\x22\x0F";
  TBuffer Buffer(Bytes.data(), Bytes.size(), 50225, u"kr");
  EXPECT_EQ(Buffer.NextChar(), 0xAC00);
  EXPECT_EQ(Buffer.PeekChar(), 0xAC01);
  EXPECT_EQ(Buffer.NextChar(), 0xAC01);
}

// A code page switch within the same class keeps the shift state; another class starts afresh.
TEST(Converters, CodePageSwitchCarriesStateWithinAClass) {
  std::string Bytes = "\x1B$B$\"$\"\x1B(B";
  TBuffer Same(Bytes.data(), Bytes.size(), 50220, u"same");
  EXPECT_EQ(Same.NextChar(), 0x3042);
  Same.SetCodePage(50221);
  EXPECT_EQ(Same.NextChar(), 0x3042);

  TBuffer Other(Bytes.data(), Bytes.size(), 50220, u"other");
  EXPECT_EQ(Other.NextChar(), 0x3042);
  Other.SetCodePage(20127);
  EXPECT_EQ(Other.NextChar(), u'$');
}

}  // namespace
}  // namespace quillon
