// The history of documents shown and the links visited.
#include <QStringList>

#include "layout/Section.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {

// Index 0 is the newest item and FHistory.Index() the one shown. For example, with [C,B,A] at
// index 1 and a move to D, item 1 is rewritten, C is dropped, and D is put in front, giving
// [D,B,A] at index 0.
void THtmlViewer::BumpHistory(const ThtString& OldFileName, const ThtString& OldTitle, int64_t OldPos,
                              ThtDocType OldDocType, TFormData OldFormData) {
  // With a limit of zero, or nothing shown, nothing is recorded.
  if (FHistoryMaxCount <= 0 || FCurrentFile.empty()) return;
  // A move that lands at the same place in the same document adds no item.
  if (OldFileName == FCurrentFile && OldDocType == FCurrentFileType && OldPos == Position()) return;
  if (ThvHistoryItem* Current = FHistory.Item(FHistory.Index()); Current && !OldFileName.empty()) {
    // The values typed into the document left go with its item; within one document they stay.
    *Current = ThvHistoryItem{OldFileName, OldTitle, OldPos, OldDocType,
                              OldFileName != FCurrentFile ? std::move(OldFormData) : TFormData()};
    // Going somewhere new drops the items one could have gone forward to.
    for (int I = 0; I < FHistory.Index(); ++I) FHistory.Delete(0);
  }
  FHistory.SetIndex(0);
  FHistory.Insert(0, ThvHistoryItem{FCurrentFile, FTitle, Position(), FCurrentFileType, TFormData()});
  while (FHistory.Count() > FHistoryMaxCount) FHistory.Delete(FHistoryMaxCount);
  if (OnHistoryChange) OnHistoryChange(this);
}

// Requests made while busy, requests for the item already shown and out-of-range indices are
// ignored.
void THtmlViewer::SetHistoryIndex(int Value) {
  if (IsProcessing() || Value == FHistory.Index() || Value < 0 || Value >= FHistory.Count()) return;
  // Before leaving, the shown item is refreshed with the current position and the typed values are
  // saved.
  if (!FCurrentFile.empty()) {
    if (ThvHistoryItem* Current = FHistory.Item(FHistory.Index()))
      *Current = ThvHistoryItem{FCurrentFile, FTitle, Position(), FCurrentFileType, TFormData()};
    // The values are kept with the first item of the run showing this document.
    if (ThvHistoryItem* Keeper = FHistory.Item(FHistory.GetLowestIndexOfUrl(FCurrentFile, FHistory.Index())))
      Keeper->FormData = FSectionList->GetFormcontrolData();
  }
  // A copy is taken so that its fields stay valid whatever the handler or the load does to the
  // list.
  const ThvHistoryItem Item = *FHistory.Item(Value);
  FHistory.SetIndex(Value);
  // Within the same document only the position changes, so no reload is needed.
  if (Item.Url != FCurrentFile || Item.FileType != FCurrentFileType) {
    bool Handled = false;
    // The handler may do the loading itself and set Handled to skip the built-in load.
    if (OnLoadHistoryItem) OnLoadHistoryItem(this, Item, Handled);
    if (!Handled) {
      LoadFile(Item.Url, Item.FileType);  // a load that adds no history
      // The kept values are cleared after being restored so that they are not applied a second
      // time.
      if (ThvHistoryItem* Keeper = FHistory.Item(FHistory.GetLowestIndexOfUrl(Item.Url, Value))) {
        FSectionList->SetFormcontrolData(Keeper->FormData);
        Keeper->FormData.clear();
      }
    }
  }
  SetPosition(Item.Position);
  if (OnHistoryChange) OnHistoryChange(this);
}

void THtmlViewer::ClearHistory() {
  const int Count = FHistory.Count();
  FHistory.Clear();
  FCurrentFile.clear();
  // The change event fires only when there were items to remove.
  if (Count > 0 && OnHistoryChange) OnHistoryChange(this);
}

void THtmlViewer::SetHistoryMaxCount(int Value) {
  if (Value == FHistoryMaxCount || Value < 0) return;
  // Lowering the limit empties the whole history instead of trimming it. Raising it keeps the
  // history.
  if (Value < FHistoryMaxCount) ClearHistory();
  FHistoryMaxCount = Value;
}

// "#top" becomes the current file plus "#top". Any other address has its file part expanded and
// its destination put back.
ThtString THtmlViewer::LinkFullName(const ThtString& Url) {
  if (!Url.empty() && Url[0] == u'#') return FCurrentFile + Url;
  ThtString S, Dest;
  SplitDest(Url, S, Dest);
  return HtmlExpandFilename(S) + Dest;
}

// FVisited holds the most recent link first and is compared without regard to case.
void THtmlViewer::AddVisitedLink(const ThtString& S) {
  if (FVisitedMaxCount == 0) return;
  const QString Q = ToQString(S);
  int I = -1;
  for (int K = 0; K < FVisited.size() && I < 0; ++K)
    if (FVisited[K].compare(Q, Qt::CaseInsensitive) == 0) I = K;
  // A link already at the front needs no change.
  if (I == 0) return;
  // When a link is visited for the first time, matching links in the shown document are marked and
  // repainted. A link seen before is only moved to the front.
  if (I < 0) {
    for (TFontObj* FO : FSectionList->LinkList) {
      const ThtString& Url = FO->UrlTarget().Url;
      if (!Url.empty() && LinkFullName(Url) == S) FO->SetVisited(true);
    }
    FPaintPanel->update();
  } else {
    FVisited.removeAt(I);
  }
  FVisited.insert(0, Q);
  while (FVisited.size() > FVisitedMaxCount) FVisited.removeLast();
}

void THtmlViewer::CheckVisitedLinks() { MarkVisitedLinks(*FSectionList); }

// This only sets visited flags and never clears them.
void THtmlViewer::MarkVisitedLinks(ThtDocument& D) {
  if (FVisitedMaxCount == 0 || FVisited.isEmpty()) return;
  for (TFontObj* FO : D.LinkList) {
    const ThtString& Url = FO->UrlTarget().Url;
    if (Url.empty()) continue;
    if (FVisited.contains(ToQString(LinkFullName(Url)), Qt::CaseInsensitive)) FO->SetVisited(true);
  }
}

}  // namespace quillon
