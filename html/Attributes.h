// The attributes of one tag, as the tokenizer reads them.
#pragma once

#include <memory>
#include <vector>

#include "html/HtmlSymbols.h"

namespace quillon {

class TAttribute {
 public:
  TAttribute(TAttrSymb ASym, double AValue, ThtStringView NameStr, ThtStringView ValueStr, int ACodePage);
  std::unique_ptr<TAttribute> CreateCopy() const { return std::make_unique<TAttribute>(*this); }

  TAttrSymb Which;
  ThtString WhichName;  // the attribute's name as read, in upper case
  int32_t Value;        // the numeric value, truncated toward zero
  double DblValue;
  ThtString Name;  // the value text, references replaced
  int CodePage;    // in force where the tag stood
};

class TAttributeList {
 public:
  TAttributeList() = default;
  TAttributeList(const TAttributeList&) = delete;
  TAttributeList& operator=(const TAttributeList&) = delete;

  static std::unique_ptr<TAttributeList> CreateCopy(const TAttributeList& ASource);
  void Add(std::unique_ptr<TAttribute> A) { FItems.push_back(std::move(A)); }
  void Clear();
  int Count() const { return int(FItems.size()); }
  TAttribute& Attribute(int Index) const { return *FItems[size_t(Index)]; }
  TAttribute& operator[](int Index) const { return Attribute(Index); }

  // The first attribute with the symbol / with exactly this upper-case name; nullptr when none.
  TAttribute* Find(TAttrSymb Sy) const;
  TAttribute* Find(ThtStringView Name) const;
  bool Find(TAttrSymb Sy, TAttribute*& T) const { return (T = Find(Sy)) != nullptr; }

  // The lower-cased ID, computed once until Clear.
  const ThtString& TheID();
  // The classes, lower-cased, sorted, without repeats and joined by "." ("B a" gives "a.b").
  ThtString TheClass() const;
  ThtString TheTitle() const;
  // One "NAME=value" line per attribute, in order.
  std::vector<ThtString> CreateStringList() const;

 private:
  std::vector<std::unique_ptr<TAttribute>> FItems;
  ThtString SaveID;
  bool FIDSaved = false;
};

}  // namespace quillon
