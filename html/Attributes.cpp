#include "html/Attributes.h"

#include <algorithm>
#include <cmath>

namespace quillon {

TAttribute::TAttribute(TAttrSymb ASym, double AValue, ThtStringView NameStr, ThtStringView ValueStr, int ACodePage)
    : Which(ASym), WhichName(NameStr), DblValue(AValue), Name(ValueStr), CodePage(ACodePage) {
  double T = std::trunc(AValue);
  Value = T >= 2147483647.0 ? 2147483647 : (T <= -2147483648.0 ? int32_t(-2147483647 - 1) : int32_t(T));
}

std::unique_ptr<TAttributeList> TAttributeList::CreateCopy(const TAttributeList& ASource) {
  auto L = std::make_unique<TAttributeList>();
  for (const auto& A : ASource.FItems) L->Add(A->CreateCopy());
  return L;
}

void TAttributeList::Clear() {
  FItems.clear();
  SaveID.clear();
  FIDSaved = false;
}

TAttribute* TAttributeList::Find(TAttrSymb Sy) const {
  for (const auto& A : FItems)
    if (A->Which == Sy) return A.get();
  return nullptr;
}

TAttribute* TAttributeList::Find(ThtStringView Name) const {
  for (const auto& A : FItems)
    if (A->WhichName == Name) return A.get();
  return nullptr;
}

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
  for (const auto& A : FItems) L.push_back(A->WhichName + u"=" + A->Name);
  return L;
}

}  // namespace quillon
