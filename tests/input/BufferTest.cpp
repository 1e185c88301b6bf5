#include <gtest/gtest.h>

#include <sstream>

#include "input/CodePages.h"
#include "input/HtmlBuffer.h"

using namespace quillon;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> L) {
  std::vector<uint8_t> V;
  for (int B : L) V.push_back(uint8_t(B));
  return V;
}

std::vector<uint8_t> Bytes(std::string_view S) { return std::vector<uint8_t>(S.begin(), S.end()); }

ThtString ReadAll(TBuffer& B) {
  ThtString R;
  while (ThtChar C = B.NextChar()) R += C;
  return R;
}

}  // namespace

TEST(BufferDetection, ByteOrderMarksAndShapes) {
  struct Case {
    std::vector<uint8_t> In;
    int CodePage;
    bool Fixed;
    int Bom;
    ThtString Text;
  } Cases[] = {
      {Bytes({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9}), 65001, true, 3, u"a\u00E9"},
      {Bytes({0xFF, 0xFE, '<', 0, '?', 0}), 1200, true, 2, u"<?"},
      {Bytes({0xFE, 0xFF, 0, '<', 0, '?'}), 1201, true, 2, u"<?"},
      {Bytes({'<', 0, '?', 0}), 1200, true, 0, u"<?"},
      {Bytes({0, '<', 0, '?'}), 1201, true, 0, u"<?"},
      // EF BB followed by anything but BF is no mark: nothing is skipped, and it is code page 0.
      {Bytes({0xEF, 0xBB, 0x41}), 0, false, 0, u"\u00EF\u00BBA"},
      {Bytes("plain"), 0, false, 0, u"plain"},
      {Bytes(""), 0, false, 0, u""},
      {Bytes({'x'}), 0, false, 0, u"x"},
      // No mark and no declaration: bytes that read as UTF-8 and hold more than ASCII are UTF-8,
      // not fixed, so that a META or XML declaration may still say otherwise.
      {Bytes("caf\xC3\xA9"), 65001, false, 0, u"caf\u00E9"},
      {Bytes("\xE2\x82\xAC \xD0\xBA"), 65001, false, 0, u"\u20AC \u043A"},
      // Not UTF-8: a Latin-1 byte, an overlong form, an encoded surrogate, a cut sequence.
      {Bytes("caf\xE9"), 0, false, 0, u"caf\u00E9"},
      {Bytes("\xC0\xBC"), 0, false, 0, u"\u00C0\u00BC"},
      {Bytes("\xED\xA0\xBF"), 0, false, 0, u"\u00ED\u00A0\u00BF"},
      {Bytes("a\xC3"), 0, false, 0, u"a\u00C3"},
  };
  for (auto& C : Cases) {
    TBuffer B(C.In, u"t");
    SCOPED_TRACE(ToUtf8(C.Text));
    EXPECT_EQ(B.CodePage(), C.CodePage);
    EXPECT_EQ(bool(B.State() & bsFixedCodePage), C.Fixed);
    EXPECT_EQ(B.BomLength(), C.Bom);
    EXPECT_EQ(B.Position(), C.Bom);
    EXPECT_EQ(ReadAll(B), C.Text);
    EXPECT_EQ(B.NextChar(), 0) << "reading past the end keeps giving 0";
  }
}

TEST(BufferDetection, FromTheRestOfAStream) {
  std::istringstream In(std::string("skip\xEF\xBB\xBFok", 9));
  In.seekg(4);
  TBuffer B(In, u"s");
  EXPECT_EQ(B.CodePage(), 65001);
  EXPECT_EQ(B.AsString(), u"ok");
}

// The rest of a stream, read in blocks: from a stream that tells its length and from one that
// cannot (a pipe), around the sizes where a block ends.
TEST(BufferDetection, ReadsTheWholeRestOfAStreamThatCanSeekOrNot) {
  // A stream buffer over a string that cannot seek, as a pipe's.
  struct TPipeBuf : std::streambuf {
    explicit TPipeBuf(std::string& S) { setg(S.data(), S.data(), S.data() + S.size()); }
  };
  for (size_t Size : {0, 1, 65535, 65536, 65537, 300000}) {
    std::string S(Size + 3, '\0');
    for (size_t I = 0; I < S.size(); ++I) S[I] = char('a' + I % 23);
    const std::vector<uint8_t> Rest(S.begin() + 3, S.end());
    std::istringstream File(S);
    File.seekg(3);
    EXPECT_EQ(ReadRestOfStream(File), Rest) << Size;
    TPipeBuf Pipe(S);
    std::istream Piped(&Pipe);
    Piped.ignore(3);
    EXPECT_EQ(ReadRestOfStream(Piped), Rest) << Size;
  }
}

// UTF-8 is told by its sequences wherever they stand among ASCII, which is looked over sixteen
// bytes at a time: a sequence across such a step, or at the very end, counts as much as any other.
TEST(BufferDetection, Utf8SequencesAreCheckedWhereverTheyStand) {
  struct Case {
    std::string Unit;
    bool Utf8;
  } Cases[] = {
      {"", false},                 // only ASCII
      {"\xC3\xA9", true},          // two bytes
      {"\xF0\x9F\x98\x80", true},  // four
      {"\xC3", false},             // cut short by what follows or the end
      {"\xE0\x80\x80", false},     // overlong
      {"\xED\xA0\x80", false},     // a surrogate
      {"\xE9", false},             // Latin-1
  };
  for (const Case& C : Cases)
    for (size_t Before = 0; Before < 40; ++Before)
      for (size_t After : {0, 1, 15, 16, 17, 33}) {
        const std::string S = std::string(Before, 'a') + C.Unit + std::string(After, 'b');
        EXPECT_EQ(LooksLikeUtf8(reinterpret_cast<const uint8_t*>(S.data()), S.size()), C.Utf8)
            << testing::PrintToString(C.Unit) << " after " << Before << " before " << After;
      }
}

TEST(BufferDetection, Iso2022JpEscapesFixTheCodePage) {
  // Designation of JIS X 0208, and later a return to a single-byte set.
  TBuffer B(Bytes({'a', 0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42}), u"t");
  EXPECT_EQ(B.CodePage(), 50220);
  EXPECT_TRUE(B.State() & bsFixedCodePage);
  B.SetCodePage(1252);
  EXPECT_EQ(B.CodePage(), 50220);

  // The return escape as the very last bytes still counts.
  TBuffer End(Bytes({0x1B, 0x24, 0x40, 0x1B, 0x28, 0x4A}), u"t");
  EXPECT_EQ(End.CodePage(), 50220);

  // A designation with no way back is not enough.
  TBuffer NoBack(Bytes({0x1B, 0x24, 0x42, 'a', 'b'}), u"t");
  EXPECT_EQ(NoBack.CodePage(), 0);
}

TEST(BufferDetection, StrNPosFindsAMatchEndingAtTheLastByte) {
  const uint8_t S[] = {'a', 'b', 'c', 'd', 0};
  const uint8_t Cd[] = {'c', 'd', 0}, De[] = {'d', 'e', 0}, Empty[] = {0};
  EXPECT_EQ(StrNPosA(S, Cd, 4), S + 2);
  EXPECT_EQ(StrNPosA(S, De, 4), nullptr);
  EXPECT_EQ(StrNPosA(S, Empty, 4), nullptr);
  EXPECT_EQ(StrNPosA(S, Cd, 3), nullptr) << "the match must lie within the first N bytes";
  const uint8_t T[] = {'c', 'a', 'c', 'c', 'd', 0, 'c', 'd'};
  EXPECT_EQ(StrNPosA(T, Cd, 8), T + 3) << "past first bytes that start no match";
  EXPECT_EQ(StrNPosA(T + 5, Cd, 3), nullptr) << "a zero byte ends the search";
}

TEST(BufferCodePage, SwitchTakesEffectAtTheNextByte) {
  // "é" in UTF-8 is C3 A9; read in code page 0 (Windows-1252) it is two characters.
  TBuffer B(Bytes("ab\xC3\xA9\xC3\xA9"), 0, u"t");
  EXPECT_EQ(B.CodePage(), 0);
  EXPECT_EQ(B.NextChar(), u'a');
  EXPECT_EQ(B.NextChar(), u'b');
  EXPECT_EQ(B.NextChar(), u'\u00C3');
  EXPECT_EQ(B.NextChar(), u'\u00A9');
  B.SetCodePage(65001);
  EXPECT_EQ(B.CodePage(), 65001);
  EXPECT_EQ(B.Position(), 4);
  EXPECT_EQ(B.NextChar(), u'\u00E9');
  EXPECT_EQ(B.NextChar(), 0);
}

TEST(BufferCodePage, FixedByBomIgnoresLaterDeclarations) {
  TBuffer B(Bytes({0xEF, 0xBB, 0xBF, 'x'}), u"t");
  B.SetCodePage(1251);
  EXPECT_EQ(B.CodePage(), 65001);
}

TEST(BufferCodePage, UnknownCodePageReadsAsUnknownSingleByte) {
  TBuffer B(Bytes("a\x80"), 70000, u"t");
  EXPECT_EQ(B.CodePage(), 70000);
  EXPECT_EQ(B.NextChar(), u'a');
  EXPECT_EQ(B.NextChar(), 0xFFFD);
}

TEST(BufferOperations, PeekPositionGetStringAsString) {
  TBuffer B(Bytes("hello world"), u"t");
  EXPECT_EQ(B.PeekChar(), u'h');
  EXPECT_EQ(B.PeekChar(), u'h');
  EXPECT_EQ(B.NextChar(), u'h');
  EXPECT_EQ(B.GetString(6, 9), u"wor");
  EXPECT_EQ(B.Position(), 1) << "GetString restores the position";
  EXPECT_EQ(B.AsString(), u"ello world");
  EXPECT_EQ(B.Position(), 1) << "AsString leaves the position";
  B.SetPosition(6);
  EXPECT_EQ(B.NextChar(), u'w');
  EXPECT_EQ(B.Size(), 11);
}

TEST(BufferOperations, StringBuffersAreFixedUtf16) {
  TBuffer B(ThtStringView(u"a\u20ACb"), u"name");
  EXPECT_EQ(B.CodePage(), 1200);
  EXPECT_TRUE(B.State() & bsFixedCodePage);
  EXPECT_EQ(B.Size(), 6);
  EXPECT_EQ(B.AsString(), u"a\u20ACb");
  EXPECT_EQ(B.Name(), u"name");
  // A string of byte values read in another code page: each unit plays the role of a byte.
  ThtString Utf8Units = u"\u00C3\u00A9";
  EXPECT_EQ(TBuffer::Convert(Utf8Units, 65001), u"\u00E9");
}

TEST(BufferOperations, ByteBlocksAndConvert) {
  const char Text[] = "caf\xE9";
  EXPECT_EQ(TBuffer::Convert(Text, 4, 1252), u"caf\u00E9");
  EXPECT_EQ(TBuffer::Convert(Text, 4, 28591), u"caf\u00E9");
  const uint8_t Be[] = {0, 'o', 0, 'k'};
  EXPECT_EQ(TBuffer::Convert(Be, 4, 1201, 1201), u"ok");
  TBuffer B(Text, 4, 1252, u"t");
  EXPECT_FALSE(B.State() & bsFixedCodePage);
}

TEST(BufferOperations, ZeroByteInsideContentReadsAsAReplacement) {
  for (int CodePage : {1252, 65001, 932}) {
    TBuffer B(Bytes({'a', 0, 'b', 0}), CodePage, u"t");
    EXPECT_EQ(B.PeekChar(), u'a');
    EXPECT_EQ(B.NextChar(), u'a');
    EXPECT_EQ(B.PeekChar(), 0xFFFD) << CodePage;
    EXPECT_EQ(B.NextChar(), 0xFFFD) << CodePage;
    EXPECT_EQ(B.NextChar(), u'b');
    EXPECT_EQ(B.NextChar(), 0) << "a NUL as the last byte ends the text";
    EXPECT_EQ(B.GetString(0, 4), u"a\uFFFDb");
    EXPECT_EQ(B.AsString(), u"");
  }
  const char16_t Units[] = {u'x', 0, u'y'};
  EXPECT_EQ(TBuffer::Convert(Units, sizeof Units, 1200, 1200), u"x\uFFFDy");
  EXPECT_EQ(TBuffer::Convert("x\0y", 3, 1252), u"x\uFFFDy");
}

TEST(BufferOperations, AssignCopiesAndStartsAtTheContent) {
  TBuffer A(Bytes({0xEF, 0xBB, 0xBF, 'x', 'y'}), u"a");
  A.NextChar();
  TBuffer B(A);
  EXPECT_EQ(B.CodePage(), 65001);
  EXPECT_EQ(B.Position(), 3);
  EXPECT_EQ(B.NextChar(), u'x');
  EXPECT_TRUE(B.State() & bsFixedCodePage);
  std::vector<uint8_t> Raw;
  B.AssignTo(Raw);
  EXPECT_EQ(Raw.size(), 5u);
  EXPECT_EQ(Raw[3], 'x');
}

TEST(BufferUtf8, DecodingRules) {
  struct Case {
    std::vector<uint8_t> In;
    ThtString Out;
  } Cases[] = {
      {Bytes({0xC3, 0xA9}), u"\u00E9"},
      {Bytes({0xE2, 0x82, 0xAC}), u"\u20AC"},
      {Bytes({0xF0, 0x9F, 0x98, 0x80}), u"\uFFFF"},
      {Bytes({0xC3, 0x41}), u"\uFFFFA"},
      {Bytes({0x80, 'a'}), u"\uFFFFa"},
      {Bytes({0xFE, 0xFF}), u"\uFFFF\uFFFF"},
  };
  for (auto& C : Cases) {
    TBuffer B(C.In, 65001, u"t");
    EXPECT_EQ(ReadAll(B), C.Out);
  }
  // A sequence cut off by the end of the input ends the text.
  TBuffer Cut(Bytes({'a', 0xE2, 0x82}), 65001, u"t");
  EXPECT_EQ(Cut.NextChar(), u'a');
  EXPECT_EQ(Cut.NextChar(), 0);
}

TEST(BufferSingleByte, WindowsPagesAndLatin1) {
  EXPECT_EQ(TBuffer::Convert("\x80\x81", 2, 1252), u"\u20AC\uFFFD");
  EXPECT_EQ(TBuffer::Convert("\xC0", 1, 1251), u"\u0410");
  EXPECT_EQ(TBuffer::Convert("\xA5", 1, 1250), u"\u0104");
  EXPECT_EQ(TBuffer::Convert("\x80\xFF", 2, 28591), u"\u0080\u00FF");
  EXPECT_EQ(TBuffer::Convert("\xA6\xA8", 2, 28605), u"\u0160\u0161");
  // Code page 0 has no system setting here: it reads as Windows-1252.
  EXPECT_EQ(TBuffer::Convert("\x93x\x94", 3, 0), u"\u201Cx\u201D");
}

namespace {

// What the buffer handed out one unit at a time before it decoded ahead: the converter's units by
// TBuffer::Decode, each with the position before it, to the end (a 0) and the position after it.
std::vector<std::pair<ThtChar, int64_t>> OneByOne(const std::string& S, int CodePage) {
  TBuffConvInfoList* List = GetConvInfoList();
  const uint8_t* P = reinterpret_cast<const uint8_t*>(S.data());
  auto C = (*List)[List->Find(CodePage)].FConverter(P, P + S.size(), CodePage, CodePage);
  std::vector<std::pair<ThtChar, int64_t>> R;
  for (;;) {
    const int64_t At = C->FPos - P;
    const ThtChar Ch = TBuffer::Decode(*C);
    R.emplace_back(Ch, At);
    if (Ch == 0) break;
  }
  R.emplace_back(0, C->FPos - P);
  return R;
}

}  // namespace

// The buffer decodes many units ahead of the read position at a time, sixteen bytes at once where
// it can: wherever a sequence falls against those steps (from each offset of the first sixteen
// bytes and runs on, before the end of a run and of the input), every unit, position and look-
// ahead is the one read one unit at a time.
TEST(BufferRuns, DecodeAheadAsOneUnitAtATime) {
  struct Case {
    int CodePage;
    std::string Unit;
  } Cases[] = {
      {65001, "\xC3\xA9"},            // two bytes
      {65001, "\xE6\x97\xA5"},        // three
      {65001, "\xF0\x9F\x98\x80"},    // four: U+FFFF
      {65001, "\xE0\x80\xBC"},        // overlong: U+FFFD
      {65001, "\xED\xA0\x80"},        // a surrogate: U+FFFD
      {65001, "\xE6\x97"},            // cut short: U+FFFF, then the continuation as a lead
      {65001, std::string("\0", 1)},  // NUL: U+FFFD, the end as the last byte
      {932, "\x88\x9F"},              // a Shift_JIS pair
      {932, "\xB1"},                  // half-width katakana
      {932, "\x88 "},                 // a lead before ASCII: U+FFFD, the space read again
      {51949, "\xB0\xA1"},            // an EUC-KR pair
      {1252, "\x81"},                 // a byte Windows-1252 leaves undefined
  };
  for (const Case& C : Cases)
    for (size_t Before = 0; Before < 20; ++Before)
      for (size_t After : {0, 1, 2, 15, 16, 17, 40, 700}) {
        std::string S = std::string(Before, 'a') + C.Unit + 'b' + C.Unit + C.Unit;
        for (size_t I = 0; I < After; ++I) S += I % 7 == 3 ? C.Unit : std::string(1, char('c' + I % 5));
        S += C.Unit;
        const auto Expected = OneByOne(S, C.CodePage);
        TBuffer B(Bytes(S), C.CodePage, u"t");
        SCOPED_TRACE(testing::Message() << C.CodePage << " before " << Before << " after " << After);
        for (size_t I = 0; I + 1 < Expected.size(); ++I) {
          ASSERT_EQ(B.Position(), Expected[I].second) << I;
          ASSERT_EQ(B.PeekChar(), Expected[I].first) << I;
          ASSERT_EQ(B.NextChar(), Expected[I].first) << I;
        }
        EXPECT_EQ(B.Position(), Expected.back().second);
        EXPECT_EQ(B.NextChar(), 0);
      }
}

// Every pair of bytes in Shift_JIS, after ASCII and before it: the units decoded ahead are those
// of one unit at a time, whether the pair is a character, a lead the trail does not complete, or
// no pair at all.
TEST(BufferRuns, EveryShiftJisBytePairAsOneUnitAtATime) {
  std::string S;
  for (int Lead = 0; Lead < 256; ++Lead)
    for (int Trail = 0; Trail < 256; ++Trail) {
      S += 'a';
      S += char(Lead);
      S += char(Trail);
    }
  S += "\x88";  // a lead the end cuts off
  const auto Expected = OneByOne(S, 932);
  TBuffer B(Bytes(S), 932, u"t");
  for (size_t I = 0; I + 1 < Expected.size(); ++I) {
    ASSERT_EQ(B.Position(), Expected[I].second) << I;
    ASSERT_EQ(B.NextChar(), Expected[I].first) << I;
  }
  EXPECT_EQ(B.NextChar(), 0);
}

// A code page switched, and a position set back, while units are decoded ahead: the units after
// it are those of the new code page from the read position, and of the old from the one set.
TEST(BufferRuns, SwitchAndRewindInsideWhatIsDecodedAhead) {
  std::string S;
  for (int I = 0; I < 100; ++I) S += "x\xC3\xA9y";
  for (size_t At : {0, 1, 2, 31, 32, 33, 95, 200}) {
    TBuffer B(Bytes(S), 65001, u"t");
    std::vector<int64_t> Positions;
    for (size_t I = 0; I < At; ++I) {
      Positions.push_back(B.Position());
      B.NextChar();
    }
    const int64_t Here = B.Position();
    // Back to where an earlier unit started, and on again.
    if (At > 0) {
      B.SetPosition(Positions[At / 2]);
      for (size_t I = At / 2; I < At; ++I) B.NextChar();
      EXPECT_EQ(B.Position(), Here) << At;
    }
    B.SetCodePage(1252);
    const ThtString Rest = TBuffer::Convert(S.data() + Here, S.size() - size_t(Here), 1252);
    EXPECT_EQ(ReadAll(B), Rest) << At;
    // Into the middle of a sequence: what starts there.
    B.SetCodePage(65001);
    B.SetPosition(2);
    EXPECT_EQ(B.NextChar(), 0xFFFF);
    EXPECT_EQ(B.NextChar(), u'y');
  }
}
