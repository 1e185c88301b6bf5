/*
 * Checks the parser's look-ahead scans that run before real parsing: picking quirks mode from the
 * document type, switching the buffer's code page from an XML prolog, and reading the title from
 * stored offsets. Each test wraps raw bytes in a TBuffer and builds a THtmlParser over it. Every
 * scan must leave the buffer at position 0, so that parsing afterwards still starts at the first
 * byte.
 */
#include <gtest/gtest.h>

#include "reader/HtmlParser.h"

using namespace quillon;

namespace {
// Wraps one quirks-mode question and also fails the calling test if the scan did not rewind the
// buffer.
bool Quirks(std::string_view Html) {
  TBuffer Doc(std::vector<uint8_t>(Html.begin(), Html.end()), u"d");
  THtmlParser P(&Doc);
  bool Q = P.ShouldUseQuirksMode();
  EXPECT_EQ(Doc.Position(), 0);
  return Q;
}
}  // namespace

TEST(QuirksMode, FromTheDocumentType) {
  struct Case {
    const char* In;
    bool Quirks;
  } Cases[] = {
      {"<!DOCTYPE html><p>", false},
      {"<!doctype html >", false},
      {"<!-- c --><!DOCTYPE html>", false},
      {"<html><p>", true},
      {"", true},
      {"text only", true},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", false},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.0//EN\">", false},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">", false},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML Basic 1.1//EN\">", false},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">", true},
      {"<!DOCTYPE html SYSTEM \"about:legacy-compat\">", false},
      {"<!DOCTYPE html SYSTEM \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">", false},
      {"<!DOCTYPE html SYSTEM \"http://example.org/other.dtd\">", true},
      {"<!DOCTYPE svg><p>", true},
      // A DOCTYPE after the html element comes too late.
      {"<html><!DOCTYPE html>", true},
  };
  for (auto& C : Cases) EXPECT_EQ(Quirks(C.In), C.Quirks) << C.In;
}

TEST(XmlProlog, EncodingSwitchesTheCodePage) {
  struct Case {
    const char* In;
    bool Found;
    int CodePage;
  } Cases[] = {
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><html>", true, 28592},
      {"<?xml version=\"1.0\" encoding='ISO-8859-2'?><html>", false, 0},
      {"<?xml version=\"1.0\" encoding=\"no-such\"?>", false, 0},
      {"<!DOCTYPE html><?xml encoding=\"utf-8\"?>", false, 0},
      {"<?XML encoding=\"utf-8\"?>", false, 0},
      {"<html>", false, 0},
  };
  // Only a prolog that opens the input, is spelled in lower case and gives a known encoding name
  // in double quotes is found; every other case leaves the code page at 0.
  for (auto& C : Cases) {
    TBuffer Doc(std::vector<uint8_t>(C.In, C.In + strlen(C.In)), u"d");
    THtmlParser P(&Doc);
    EXPECT_EQ(P.ExtractCharsetFromXMLProlog(), C.Found) << C.In;
    EXPECT_EQ(Doc.CodePage(), C.CodePage) << C.In;
    EXPECT_EQ(Doc.Position(), 0);
  }
}

TEST(Title, DecodedFromItsPositions) {
  const char* Html = "<title>A &amp; B</title>";
  TBuffer Doc(std::vector<uint8_t>(Html, Html + strlen(Html)), u"d");
  THtmlParser P(&Doc);
  EXPECT_EQ(P.GetTitle(), u"");
  // These offsets bracket the raw title text: "<title>" is 7 characters and "A &amp; B" is 9, so 7
  // + 9 = 16.
  P.TitleStart = 7;
  P.TitleEnd = 16;
  EXPECT_EQ(P.GetTitle(), u"A & B");
}
