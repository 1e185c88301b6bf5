/*
 * Parses media query lists into TMediaQuery limits and answers whether a window of a given size
 * matches them. ParseMediaQueryList splits the text at top-level commas, ParseQuery reads each
 * part's words and parenthesised groups from Tokens, and ApplyFeature narrows the query's limits
 * one feature at a time. Any word or feature the parser cannot read marks the query Unknown rather
 * than failing the list. Matches, MediaMatches and DependsOnWindow then only read the parsed
 * limits.
 */
#include "style/MediaQueries.h"

#include <algorithm>

#include "style/Lengths.h"

namespace quillon {

namespace {

// The words and parenthesised groups of one query, lower case, without the separating "and"s.
std::vector<ThtString> Tokens(ThtStringView Q) {
  std::vector<ThtString> R;
  size_t I = 0;
  while (I < Q.size()) {
    const ThtChar C = Q[I];
    if (C <= SpcChar) {
      ++I;
    } else if (C == u'(') {
      int Depth = 0;
      const size_t Start = I;
      for (; I < Q.size(); ++I) {
        if (Q[I] == u'(') ++Depth;
        if (Q[I] == u')' && --Depth == 0) break;
      }
      // An unclosed group runs to the end of the query, so "(min-width: 40em" still becomes one
      // token.
      R.push_back(htLowerCase(Q.substr(Start, I < Q.size() ? I + 1 - Start : ThtString::npos)));
      if (I < Q.size()) ++I;
    } else {
      const size_t Start = I;
      while (I < Q.size() && Q[I] > SpcChar && Q[I] != u'(') ++I;
      R.push_back(htLowerCase(Q.substr(Start, I - Start)));
    }
  }
  return R;
}

// Pixels of a length in a media feature; em and rem are 16 pixels. False when it is no length.
bool FeatureLength(ThtString V, int& Px) {
  V = htTrim(V);
  // Dropping the "r" turns "2.5rem" into "2.5em", which LengthConv below counts at 16 pixels to
  // the em, giving 40.
  if (V.size() > 3 && V.compare(V.size() - 3, 3, u"rem") == 0) V.erase(V.size() - 3, 1);
  // INT_MIN is the sentinel for "not a length". With a Base of 0, a percentage gives 0 pixels
  // rather than failing.
  const int Missing = INT_MIN;
  Px = LengthConv(V, false, 0, 16, 8, Missing);
  return Px != Missing;
}

// Applies one "(feature: value)" to Q; false when the feature is unknown or its value unreadable.
bool ApplyFeature(const ThtString& Group, TMediaQuery& Q) {
  // Drops the opening parenthesis, and the closing one only when it is present.
  ThtString Inner = htTrim(
      ThtStringView(Group).substr(1, Group.size() >= 2 && Group.back() == u')' ? Group.size() - 2 : Group.size() - 1));
  const size_t Colon = Inner.find(u':');
  const ThtString Name = htTrim(ThtStringView(Inner).substr(0, Colon));
  // A group without a colon, such as "(color)", has an empty value.
  const ThtString Value = Colon == ThtString::npos ? ThtString() : htTrim(ThtStringView(Inner).substr(Colon + 1));
  if (Name == u"orientation") {
    Q.OnWindow = true;
    if (Value == u"portrait")
      Q.Orientation = TMediaQuery::Portrait;
    else if (Value == u"landscape")
      Q.Orientation = TMediaQuery::Landscape;
    else
      return false;
    return true;
  }
  int* Min = nullptr;
  int* Max = nullptr;
  ThtStringView Dim = Name;
  const bool IsMin = Dim.substr(0, 4) == u"min-", IsMax = Dim.substr(0, 4) == u"max-";
  if (IsMin || IsMax) Dim.remove_prefix(4);
  if (Dim == u"width") {
    Min = &Q.MinWidth;
    Max = &Q.MaxWidth;
  } else if (Dim == u"height") {
    Min = &Q.MinHeight;
    Max = &Q.MaxHeight;
  } else if (!IsMin && !IsMax && Value.empty() && (Name == u"color" || Name == u"hover" || Name == u"pointer")) {
    return true;  // a screen with colours and a pointer that hovers
  } else {
    return false;
  }
  Q.OnWindow = true;
  if (Value.empty()) return !IsMin && !IsMax;  // "(width)": any window
  int Px;
  if (!FeatureLength(Value, Px)) return false;
  // A bare "width: 600px" sets both limits, so only 600 matches. Repeated limits only narrow:
  // min-width 300 then 500 keeps 500.
  if (!IsMax) *Min = std::max(*Min, Px);
  if (!IsMin) *Max = std::min(*Max, Px);
  return true;
}

TMediaQuery ParseQuery(ThtStringView Text) {
  TMediaQuery Q;
  const std::vector<ThtString> T = Tokens(Text);
  size_t I = 0;
  // A leading "only" is skipped, and a leading "not" is remembered for Matches to apply at the
  // end.
  if (I < T.size() && (T[I] == u"not" || T[I] == u"only")) Q.Negated = T[I++] == u"not";
  bool ExpectCondition = false;
  for (; I < T.size(); ++I) {
    const ThtString& W = T[I];
    if (W == u"and") {
      ExpectCondition = true;
      continue;
    }
    if (!W.empty() && W[0] == u'(') {
      if (!ApplyFeature(W, Q)) Q.Unknown = true;
    } else if (I == 0 || (I == 1 && (T[0] == u"not" || T[0] == u"only"))) {
      if (W == u"all")
        Q.Type = TMediaQuery::mtAll;
      else if (W == u"screen")
        Q.Type = TMediaQuery::mtScreen;
      else if (W == u"print")
        Q.Type = TMediaQuery::mtPrint;
      else if (W == u"speech" || W == u"braille" || W == u"embossed" || W == u"handheld" || W == u"projection" ||
               W == u"tty" || W == u"tv" || W == u"aural")
        Q.Type = TMediaQuery::mtOther;
      else
        Q.Unknown = true;
    } else {
      Q.Unknown = true;
    }
    ExpectCondition = false;
  }
  if (ExpectCondition) Q.Unknown = true;  // a trailing "and"
  return Q;
}

}  // namespace

bool TMediaQuery::Matches(int Width, int Height, bool Print) const {
  // Checked before negation, so "not" on an unreadable query still matches nothing.
  if (Unknown) return false;
  const bool TypeMatches = Type == mtAll || Type == (Print ? mtPrint : mtScreen);
  bool M = TypeMatches && Width >= MinWidth && Width <= MaxWidth && Height >= MinHeight && Height <= MaxHeight;
  // A square window counts as portrait, never as landscape.
  if (Orientation == Portrait) M = M && Height >= Width;
  if (Orientation == Landscape) M = M && Width > Height;
  return Negated ? !M : M;
}

TMediaQueryList ParseMediaQueryList(ThtStringView Text) {
  TMediaQueryList L;
  size_t Start = 0;
  int Depth = 0;
  for (size_t I = 0; I <= Text.size(); ++I) {
    if (I < Text.size() && Text[I] == u'(') ++Depth;
    if (I < Text.size() && Text[I] == u')' && Depth > 0) --Depth;
    // Commas inside parentheses do not split the list.
    if (I == Text.size() || (Text[I] == u',' && Depth == 0)) {
      const ThtStringView Part = Text.substr(Start, I - Start);
      if (!htTrim(Part).empty())
        L.push_back(ParseQuery(Part));
      else if (I < Text.size() || !L.empty())
        L.push_back(TMediaQuery{.Unknown = true});  // an empty query between commas
      Start = I + 1;
    }
  }
  // The empty text ends up as one default query, which matches everything.
  if (L.empty()) L.push_back(TMediaQuery{});
  return L;
}

bool MediaMatches(const TMediaQueryList& List, int Width, int Height, bool Print) {
  for (const TMediaQuery& Q : List)
    if (Q.Matches(Width, Height, Print)) return true;
  return false;
}

bool DependsOnWindow(const TMediaQueryList& List) {
  for (const TMediaQuery& Q : List)
    if (Q.OnWindow && !Q.Unknown) return true;
  return false;
}

}  // namespace quillon
