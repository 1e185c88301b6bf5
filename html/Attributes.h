// The attributes of one tag, as the tokenizer reads them.
#pragma once

#include <memory>
#include <vector>

#include "html/HtmlSymbols.h"

namespace quillon {

class TAttribute {
 public:
  TAttribute(TAttrSymb ASym, double AValue, ThtStringView NameStr, ThtStringView ValueStr, int ACodePage);
  // The same as constructing anew with an empty value, in the room the strings already have.
  void Assign(TAttrSymb ASym, double AValue, ThtStringView NameStr, int ACodePage);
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
  void Add(std::unique_ptr<TAttribute> A);
  // The same as Add(std::make_unique<TAttribute>(...)), but the value text is taken from ValueStr,
  // which is left empty, and an attribute that Clear left is filled again where there is one: the
  // tokenizer fills one list for every tag, and so reuses the strings' room.
  void Add(TAttrSymb Sym, double Value, ThtStringView NameStr, ThtString& ValueStr, int CodePage);
  void Clear();
  int Count() const { return int(FCount); }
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
  // The first FCount are the list; those after them are kept for Add to fill again.
  std::vector<std::unique_ptr<TAttribute>> FItems;
  size_t FCount = 0;
  ThtString SaveID;
  bool FIDSaved = false;
};

}  // namespace quillon
