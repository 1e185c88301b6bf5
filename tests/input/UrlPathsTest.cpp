#include <gtest/gtest.h>

#include "input/UrlPaths.h"

using namespace quillon;

// Escapes in links name the bytes of a UTF-8 file name as a rule; bytes that are not UTF-8 are
// the document's code page.
TEST(UrlPaths, PercentEscapesDecodeAsUtf8ElseInTheFallbackCodePage) {
  const struct {
    const char16_t* Url;
    int CodePage;
    const char16_t* Name;
  } Cases[] = {
      {u"caf%C3%A9.html", CP_UNKNOWN, u"caf\u00E9.html"},
      {u"caf%c3%a9.html", 1252, u"caf\u00E9.html"},
      {u"%E2%82%AC%20sign", CP_UNKNOWN, u"\u20AC sign"},
      {u"file:///tmp/%D0%BA%D0%BE%D1%82/a%20b.htm", CP_UNKNOWN, u"/tmp/\u043A\u043E\u0442/a b.htm"},
      // Not UTF-8: the document's code page, or Latin-1 byte for byte without one.
      {u"caf%E9.html", 1252, u"caf\u00E9.html"},
      {u"caf%E9.html", CP_UNKNOWN, u"caf\u00E9.html"},
      {u"%80.htm", 1252, u"\u20AC.htm"},
      {u"%EA%C4.htm", 1251, u"\u043A\u0414.htm"},
      // Runs are decoded apart: a valid run beside an invalid one.
      {u"%C3%A9-%E9", 1252, u"\u00E9-\u00E9"},
      // Not escapes: stays as written.
      {u"100%", CP_UNKNOWN, u"100%"},
      {u"a%2", CP_UNKNOWN, u"a%2"},
      {u"%zz", CP_UNKNOWN, u"%zz"},
  };
  for (const auto& C : Cases) EXPECT_EQ(UrlToFileName(C.Url, C.CodePage), C.Name) << ToUtf8(C.Url);
}
