// Selecting text with the mouse, by word and all at once; finding text; copying the selection as
// plain text and as an HTML fragment of the document's source.
#include <QCursor>
#include <QScrollBar>

#include "input/CaseMapping.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/HtmlFragment.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {

void THtmlViewer::SetSelStart(int Value) {
  // Negative values become 0, and the selection collapses onto the caret.
  FCaretPos = std::max(Value, 0);
  FSectionList->SelB = FSectionList->SelE = FCaretPos;
  FPaintPanel->update();
}

// The length is counted from the caret, and a negative length selects backwards. For example,
// caret 10 and Value -4 give 6..10, and Value -15 gives 0..10. A positive length is not capped at
// the document's end.
void THtmlViewer::SetSelLength(int Value) {
  ThtDocument& D = *FSectionList;
  if (Value < 0) {
    D.SelB = std::max(FCaretPos + Value, 0);
    D.SelE = FCaretPos;
  } else {
    D.SelB = FCaretPos;
    D.SelE = FCaretPos + Value;
  }
  FPaintPanel->update();
}

void THtmlViewer::SelectAll() {
  ThtDocument& D = *FSectionList;
  if (D.Count() == 0 || FNoSelect) return;
  const TSectionBase& Last = D[D.Count() - 1];
  D.SelB = 0;
  // The end is the last section's StartCurs plus Len, one past the document's last position.
  D.SelE = Last.StartCurs + Last.Len;
  FPaintPanel->update();
  SelectionToPrimary();
}

// Panel coordinates become document coordinates by adding the horizontal scroll and YOff. Callers
// treat a negative result as no position.
int THtmlViewer::XYToDisplayPos(int X, int Y) {
  int XR, YR, CaretHt;
  bool InText;
  return FSectionList->FindCursor(ViewerPlatform().ScreenCanvas(), X + FHScrollBar->value(), Y + FSectionList->YOff, XR,
                                  YR, CaretHt, InText);
}

bool THtmlViewer::DisplayPosToXy(int DisplayPos, int& X, int& Y) {
  return FSectionList->CursorToXY(ViewerPlatform().ScreenCanvas(), DisplayPos, X, Y);
}

void THtmlViewer::DoHilite(int X, int Y) {
  // Only during a drag that has an anchor Sel1.
  if (!FViewerState.Contains(vsHiliting) || Sel1 < 0) return;
  // A pointer above or below the panel selects to its top or bottom edge.
  Y = std::clamp(Y, 0, height());
  const int P = XYToDisplayPos(X, Y);
  if (P >= 0 && !FNoSelect) {
    FSectionList->SelB = std::min(Sel1, P);
    FSectionList->SelE = std::max(Sel1, P);
    FPaintPanel->update();
  }
  // The caret follows the pointer even when FNoSelect blocks selecting.
  if (P >= 0) FCaretPos = P;
}

namespace {
bool IsWordChar(ThtChar C) {
  // Besides ASCII letters and digits, any code unit above 191 counts, so underscore and
  // punctuation end a word.
  return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C > 191;
}
}  // namespace

// On success St is one past the word and En one before it. For example, in "foo bar" with P=5
// ('a'), St walks to 7, En walks to 3, and AWord is "bar". The caret moves to P even when this
// returns false.
bool THtmlViewer::GetWordAtCursor(int X, int Y, int& St, int& En, ThtString& AWord) {
  AWord.clear();
  int XR, YR, CaretHt;
  bool InText = false;
  const int P = FSectionList->FindCursor(ViewerPlatform().ScreenCanvas(), X + FHScrollBar->value(),
                                         Y + FSectionList->YOff, XR, YR, CaretHt, InText);
  if (P >= 0) FCaretPos = P;
  if (P < 0 || !InText) return false;
  St = P;
  En = P - 1;
  ThtChar Ch;
  TSectionBase* First = nullptr;
  if (!FSectionList->GetChAtPos(St, Ch, First) || !IsWordChar(Ch)) return false;
  // A character counts only while it belongs to the same section as the first.
  auto WordCharAt = [&](int Pos, ThtChar& C) {
    TSectionBase* Obj = nullptr;
    return FSectionList->GetChAtPos(Pos, C, Obj) && Obj == First && IsWordChar(C);
  };
  AWord = Ch;
  ++St;
  while (WordCharAt(St, Ch)) {
    AWord += Ch;
    ++St;
  }
  while (En >= 0 && WordCharAt(En, Ch)) {
    AWord.insert(AWord.begin(), Ch);
    --En;
  }
  return true;
}

void THtmlViewer::HTMLMouseDblClk(int X, int Y, unsigned Shift) {
  // Nothing is selected while processing or after a click that followed a link.
  if (FViewerState.Contains(vsProcessing) || FViewerState.Contains(vsHotSpotAction)) return;
  int St = 0, En = 0;
  ThtString Word;
  if (!FNoSelect && GetWordAtCursor(X, Y, St, En, Word)) {
    FCaretPos = En + 1;
    // The word's range runs from En+1 to St, exclusive of St.
    FSectionList->SelB = En + 1;
    FSectionList->SelE = St;
    // The button going up keeps the word rather than selecting from where it went down.
    FViewerState.Exclude(vsHiliting);
    FPaintPanel->update();
    SelectionToPrimary();
  }
  // OnMouseDouble fires whether or not a word was found.
  if (OnMouseDouble) OnMouseDouble(this, Qt::LeftButton, Shift, X, Y);
}

bool THtmlViewer::FindEx(const ThtString& S, bool MatchCase, bool Reverse) {
  if (S.empty()) return false;
  // Unless matching case, the pattern is lowercased before the search.
  const ThtString Pattern = MatchCase ? S : htTextLowerCase(S);
  ThtDocument& D = *FSectionList;
  const int P = Reverse ? D.FindStringR(FCaretPos, Pattern, MatchCase) : D.FindString(FCaretPos, Pattern, MatchCase);
  if (P < 0) return false;
  D.SelB = P;
  D.SelE = P + int(S.size());
  // The caret lands past a forward match and on a backward one, so repeated calls move on to the
  // next match.
  FCaretPos = Reverse ? P : P + int(S.size());
  int X, Y;
  if (D.CursorToXY(ViewerPlatform().ScreenCanvas(), P, X, Y)) {
    const int H = FPaintPanel->height(), W = FPaintPanel->width();
    const int V = VScrollBarPosition();
    // The view recentres on the match when it lies above the view or within 20 px of its bottom,
    // and likewise horizontally with a 50 px band.
    if (Y < V || Y > V + H - 20) SetVScrollBarPosition(Y - H / 2);
    const int HP = FHScrollBar->value();
    if (X < HP || X > HP + W - 50) SetHScrollBarPosition(X - W / 2);
  }
  FPaintPanel->update();
  return true;
}

// ---- Copying

namespace {

const char* const StartFrag = "<!--StartFragment-->";
const char* const EndFrag = "<!--EndFragment-->";

size_t FindNoCase(const ThtString& S, const ThtString& What, size_t From = 0) {
  return htLowerCase(S).find(htLowerCase(What), From);
}

// Strips trailing white space and whole tags, so that the text ends with its last content
// character.
void BackupToContent(ThtString& S) {
  for (;;) {
    while (!S.empty() && S.back() >= 1 && S.back() <= 32) S.pop_back();
    if (!S.empty() && S.back() == u'>') {
      const size_t Open = S.rfind(u'<');
      if (Open == ThtString::npos) return;
      S.erase(Open);
      continue;
    }
    return;
  }
}

void RemoveTag(ThtString& S, const ThtString& Start) {
  // The search restarts from the beginning after each erase, and a tag with no '>' takes the rest
  // of the string.
  for (size_t At; (At = FindNoCase(S, Start)) != ThtString::npos;) {
    const size_t End = S.find(u'>', At);
    S.erase(At, End == ThtString::npos ? ThtString::npos : End - At + 1);
  }
}

// Page breaks must not reach the program the fragment is pasted into.
void MessUp(ThtString& S, const ThtString& What) {
  // Deleting the first character of each match turns "page-break-before" into "age-break-before".
  // The next search starts where the deleted character was.
  for (size_t At = 0; (At = FindNoCase(S, What, At)) != ThtString::npos;) S.erase(At, 1);
}

std::string TenDigits(size_t V) {
  std::string D = std::to_string(V);
  // Pads with zeros to ten digits: 42 becomes "0000000042"; longer numbers stay as they are.
  return std::string(D.size() < 10 ? 10 - D.size() : 0, '0') + D;
}

}  // namespace

// Returns the HTML clipboard format: a header of byte offsets into the string, then a UTF-8
// document.
std::string THtmlViewer::SelectionAsHtmlFragment() {
  ThtDocument& D = *FSectionList;
  const ThtString Source = DocumentSource();
  // A negative B means the selection runs to the end of the source.
  int A = D.FindSourcePos(D.SelB), B = D.FindSourcePos(D.SelE);
  if (FDocument) {
    A -= FDocument->BomLength();
    if (B >= 0) B -= FDocument->BomLength();
    const int CP = FDocument->CodePage();
    if (CP == 1200 || CP == 1201) {
      // Source positions count bytes; the source string counts UTF-16 units.
      A /= 2;
      if (B > 0) B /= 2;
    }
  }
  A = std::clamp(A, 0, int(Source.size()));
  // A is clamped into the source, and B to between A and the source's end.
  B = B < 0 ? int(Source.size()) : std::clamp(B, A, int(Source.size()));
  // The selection ends with its last character, not with the tags and spaces before the next.
  ThtString Piece = Source.substr(size_t(A), size_t(B - A));
  BackupToContent(Piece);
  THtmlFragment F = MakeHtmlFragment(Source, size_t(A), size_t(A) + Piece.size());
  MessUp(F.Before, u"page-break-");
  MessUp(F.Body, u"page-break-");
  RemoveTag(F.Body, u"<meta");

  const std::string Size = std::to_string(FFontSize);
  const ThtString Head =
      u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html><head><style> "
      u"body {font-size: " +
      FromUtf8(Size) + u"pt; font-family: \"" + FFontName + u"\"; }</style></head><body>";
  const std::string Body =
      ToUtf8(Head + F.Before) + StartFrag + ToUtf8(F.Body) + EndFrag + ToUtf8(F.After + u"</body></html>");

  std::string Url = "unsaved:///THtmlViewer.htm";
  if (!FCurrentFile.empty())
    Url = FCurrentFile.find(u"://") != ThtString::npos ? ToUtf8(FCurrentFile) : "file://" + ToUtf8(FCurrentFile);
  const std::string Header0 =
      "Version:1.0\r\nStartHTML:\r\nEndHTML:\r\nStartFragment:\r\nEndFragment:\r\nSourceURL:" + Url + "\r\n";
  // Header0 is the final header with its four offset fields empty; each filled field adds ten
  // digits, so H, the length of the final header and the start of Body, is 40 more.
  const size_t H = Header0.size() + 40;
  const size_t SF = Body.find(StartFrag), EF = Body.rfind(EndFrag);
  // StartFragment points past the 20-character start marker, and EndFragment at the end marker.
  return "Version:1.0\r\nStartHTML:" + TenDigits(H) + "\r\nEndHTML:" + TenDigits(H + Body.size()) +
         "\r\nStartFragment:" + TenDigits(H + SF + 20) + "\r\nEndFragment:" + TenDigits(H + EF) +
         "\r\nSourceURL:" + Url + "\r\n" + Body;
}

namespace {

// Line ends as Linux programs write them.
ThtString WithLineFeeds(ThtString S) {
  size_t W = 0;
  for (size_t R = 0; R < S.size(); ++R)
    if (!(S[R] == u'\r' && R + 1 < S.size() && S[R + 1] == u'\n')) S[W++] = S[R];
  S.resize(W);
  return S;
}

}  // namespace

void THtmlViewer::SelectionToPrimary() {
  // Only a non-empty forward selection reaches the primary selection.
  if (FSectionList->SelE <= FSectionList->SelB) return;
  ViewerPlatform().SetSelectionText(WithLineFeeds(FSectionList->GetSelText()));
}

void THtmlViewer::CopyToClipboard() {
  ThtDocument& D = *FSectionList;
  if (D.GetSelLength() == 0) return;
  const ThtString Text = WithLineFeeds(D.GetSelText());
  // Linux programs read HTML from the clipboard as a document: the fragment's data without its
  // header of offsets, which begins where StartHTML says.
  const std::string Data = SelectionAsHtmlFragment();
  const size_t Label = Data.find("StartHTML:");
  // The ten characters after the 10-character label give the offset, with 0 when the label is
  // missing; the std::min keeps substr inside the data.
  const size_t Start = Label == std::string::npos ? 0 : std::stoul(Data.substr(Label + 10, 10));
  ViewerPlatform().SetClipboardHtml(Text, Data.substr(std::min(Start, Data.size())));
}

}  // namespace quillon
