/*
 * Holds the attributes of one tag for the tokenizer: each TAttribute keeps the symbol, the name as
 * read, the numeric value both clamped to 32 bits and as a double, the value text and the code
 * page. TAttributeList keeps them in a vector whose first FCount entries are the list. Clear only
 * drops the count and the cached ID, so the entries past it stay allocated for the ValueStr form
 * of Add to refill. Both Find overloads scan from the front, so with a repeated attribute the
 * earliest one wins.
 */
#include "html/Attributes.h"

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// Drops the fraction, then clamps to the int32 range: 3e10 gives 2147483647 and -7.9 gives -7.
int32_t Truncated(double AValue) {
  double T = std::trunc(AValue);
  return T >= 2147483647.0 ? 2147483647 : (T <= -2147483648.0 ? int32_t(-2147483647 - 1) : int32_t(T));
}

}  // namespace

TAttribute::TAttribute(TAttrSymb ASym, double AValue, ThtStringView NameStr, ThtStringView ValueStr, int ACodePage)
    : Which(ASym),
      WhichName(NameStr),
      Value(Truncated(AValue)),
      DblValue(AValue),
      Name(ValueStr),
      CodePage(ACodePage) {}

void TAttribute::Assign(TAttrSymb ASym, double AValue, ThtStringView NameStr, int ACodePage) {
  Which = ASym;
  // Tags of a kind repeat their attributes in the same order.
  if (WhichName != NameStr) WhichName.assign(NameStr);
  Value = Truncated(AValue);
  DblValue = AValue;
  Name.clear();
  CodePage = ACodePage;
}

std::unique_ptr<TAttributeList> TAttributeList::CreateCopy(const TAttributeList& ASource) {
  auto L = std::make_unique<TAttributeList>();
  // Only the FCount live entries are copied, not the spare ones Clear left behind.
  L->FItems.reserve(ASource.FCount);
  for (size_t I = 0; I < ASource.FCount; ++I) L->Add(ASource.FItems[I]->CreateCopy());
  return L;
}

void TAttributeList::Add(std::unique_ptr<TAttribute> A) {
  if (FCount < FItems.size())
    FItems[FCount] = std::move(A);
  else
    FItems.push_back(std::move(A));
  ++FCount;
}

void TAttributeList::Add(TAttrSymb Sym, double Value, ThtStringView NameStr, ThtString& ValueStr, int CodePage) {
  if (FCount < FItems.size())
    FItems[FCount]->Assign(Sym, Value, NameStr, CodePage);
  else
    FItems.push_back(std::make_unique<TAttribute>(Sym, Value, NameStr, ThtStringView(), CodePage));
  // Both branches leave Name empty, so the swap moves the caller's text in and hands ValueStr back
  // empty.
  FItems[FCount++]->Name.swap(ValueStr);
}

void TAttributeList::Clear() {
  // The items stay allocated; only the count drops, so the next tag's attributes are refilled in
  // place.
  FCount = 0;
  SaveID.clear();
  FIDSaved = false;
}

TAttribute* TAttributeList::Find(TAttrSymb Sy) const {
  for (size_t I = 0; I < FCount; ++I)
    if (FItems[I]->Which == Sy) return FItems[I].get();
  return nullptr;
}

TAttribute* TAttributeList::Find(ThtStringView Name) const {
  for (size_t I = 0; I < FCount; ++I)
    if (FItems[I]->WhichName == Name) return FItems[I].get();
  return nullptr;
}

// The cache is reset only by Clear, so an ID attribute added after the first call is not seen.
const ThtString& TAttributeList::TheID() {
  if (!FIDSaved) {
    if (TAttribute* A = Find(IDSy)) SaveID = htLowerCase(A->Name);
    FIDSaved = true;
  }
  return SaveID;
}

ThtString TAttributeList::TheClass() const {
  TAttribute* A = Find(ClassSy);
  if (!A) return ThtString();
  // Example: " B a b " lower-cases and trims to "b a b", splits into b, a, b, then sorting and
  // dropping the repeat give "a.b".
  ThtString S = htLowerCase(htTrim(A->Name));
  if (S.find(SpcChar) == ThtString::npos) return S;
  std::vector<ThtString> Parts;
  size_t Pos = 0;
  while (Pos < S.size()) {
    size_t Sp = S.find(SpcChar, Pos);
    ThtString Part = htTrim(ThtStringView(S).substr(Pos, Sp == ThtString::npos ? ThtString::npos : Sp - Pos));
    if (!Part.empty()) Parts.push_back(Part);
    if (Sp == ThtString::npos) break;
    Pos = Sp + 1;
  }
  std::sort(Parts.begin(), Parts.end());
  Parts.erase(std::unique(Parts.begin(), Parts.end()), Parts.end());
  ThtString R;
  for (const auto& P : Parts) {
    if (!R.empty()) R += DotChar;
    R += P;
  }
  return R;
}

ThtString TAttributeList::TheTitle() const {
  TAttribute* A = Find(TitleSy);
  return A ? A->Name : ThtString();
}

std::vector<ThtString> TAttributeList::CreateStringList() const {
  std::vector<ThtString> L;
  for (size_t I = 0; I < FCount; ++I) L.push_back(FItems[I]->WhichName + u"=" + FItems[I]->Name);
  return L;
}

}  // namespace quillon
