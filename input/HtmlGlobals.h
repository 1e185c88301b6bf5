// Character constants, code page constants and the string helpers shared by the whole engine.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

using ThtChar = char16_t;
using ThtString = std::u16string;
using ThtStringView = std::u16string_view;
using ThtCharArray = std::vector<ThtChar>;
using ThtStringArray = std::vector<ThtString>;
using ThtIntegerArray = std::vector<int32_t>;

constexpr ThtChar EofChar = 0;
constexpr ThtChar TabChar = 9;
constexpr ThtChar LfChar = 10;
constexpr ThtChar FfChar = 12;
constexpr ThtChar CrChar = 13;
constexpr ThtChar SpcChar = u' ';
constexpr ThtChar DotChar = u'.';
constexpr ThtChar LessChar = u'<';
constexpr ThtChar MinusChar = u'-';
constexpr ThtChar GreaterChar = u'>';
constexpr ThtChar PercentChar = u'%';
constexpr ThtChar AmperChar = u'&';
constexpr ThtChar StarChar = u'*';
inline const ThtString CrLf = u"\r\n";
inline const ThtString CrLfTab = u"\r\n\t";

constexpr int CP_UNKNOWN = -1;
constexpr int CP_UTF16LE = 1200;
constexpr int CP_UTF16BE = 1201;
constexpr int CP_ISO2022JP = 50220;
constexpr int CP_UTF8 = 65001;
constexpr uint16_t UNKNOWN_CHARSET = 0xFFFF;

// Case mapping of names and identifiers. It is locale-independent on purpose: tag and attribute
// look-ups must not change with the user's locale (a Turkish "I" must still find "IMG").
ThtChar htLowerChar(ThtChar C);
ThtChar htUpperChar(ThtChar C);
ThtString htLowerCase(ThtStringView Str);
ThtString htUpperCase(ThtStringView Str);
// Without leading and trailing characters at or below the space.
ThtString htTrim(ThtStringView Str);
int htCompareString(ThtStringView S1, ThtStringView S2);
inline void htAppendChr(ThtString& Dest, ThtChar C) { Dest.push_back(C); }
inline void htAppendStr(ThtString& Dest, ThtStringView S) { Dest.append(S); }
// Equality that looks at the lengths first (the library's for 16-bit strings compares characters
// before lengths), for names compared by the million: the cascade's, property and font names.
// Short ones are compared in line, longer ones as bytes.
inline bool htSameChars(const ThtChar* A, const ThtChar* B, size_t N) {
  if (N < 8) {
    for (size_t I = 0; I < N; ++I)
      if (A[I] != B[I]) return false;
    return true;
  }
  return std::memcmp(A, B, N * sizeof(ThtChar)) == 0;
}
inline bool htSameText(ThtStringView A, ThtStringView B) {
  return A.size() == B.size() && htSameChars(A.data(), B.data(), A.size());
}
// The same for whole strings, which the cascade passes: no views made on the way.
inline bool htSameText(const ThtString& A, const ThtString& B) {
  return A.size() == B.size() && htSameChars(A.data(), B.data(), A.size());
}
// Whether S is the literal Lit: the length first, then the characters in line.
template <size_t N>
inline bool htIs(const ThtString& S, const ThtChar (&Lit)[N]) {
  return S.size() == N - 1 && htSameChars(S.data(), Lit, N - 1);
}
inline bool IsDigit(ThtChar Ch) { return Ch >= u'0' && Ch <= u'9'; }
inline bool IsAsciiLetter(ThtChar Ch) { return (Ch >= u'a' && Ch <= u'z') || (Ch >= u'A' && Ch <= u'Z'); }
// Case-sensitive.
bool TextStartsWith(ThtStringView SubStr, ThtStringView S);
bool TextEndsWith(ThtStringView SubStr, ThtStringView S);

// The Qt-free edges of the engine (command-line tool, tests) print and read UTF-8.
std::string ToUtf8(ThtStringView S);
ThtString FromUtf8(std::string_view S);
// A string of ASCII or Latin-1 characters, as the tables and tests write them.
ThtString FromLatin1(std::string_view S);

}  // namespace quillon

#include <stdexcept>

namespace quillon {

// The root of the engine's own failures; the message is the text shown to the user.
class EhtException : public std::runtime_error {
 public:
  explicit EhtException(const std::string& Msg) : std::runtime_error(Msg) {}
};

// Raised by the readers of HTML and of style sheets for an unterminated comment, their one failure.
class EParseError : public EhtException {
 public:
  using EhtException::EhtException;
};

}  // namespace quillon

namespace quillon {

// Drawing resources could not be had; the message is fixed unless the platform gave its own text.
class EOutOfResources : public EhtException {
 public:
  EOutOfResources() : EhtException("Out of system resources") {}
  explicit EOutOfResources(const std::string& Msg) : EhtException(Msg) {}
};

// Raises EOutOfResources with the fixed message.
[[noreturn]] void OutOfResources();
// Raises EOutOfResources with the platform's Message, or the fixed one when it is empty.
[[noreturn]] void GDIError(const std::string& Message = std::string());

}  // namespace quillon
