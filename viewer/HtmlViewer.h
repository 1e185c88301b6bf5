// THtmlViewer: the control that shows one HTML document. It owns the decoded input and the laid-out
// document, reads the one into the other, lays the document out for its width with the scroll-bar
// decision, paints it through its paint panel and scrolls it with bars, keys, wheel and gestures.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "input/HtmlBuffer.h"
#include "layout/Document.h"
#include "platform/Graphics.h"
#include "print/Paginator.h"
#include "reader/HtmlBuilder.h"
#include "viewer/History.h"
#include "viewer/ViewerTypes.h"

class QDragMoveEvent;
class QDropEvent;
class QScrollBar;
class QTimer;

namespace quillon {

class TPaintPanel;
class THtmlViewer;
class TCanvas;
class TQtPlatform;

// ---- Event handler types. Sender is the viewer that raises the event.
enum ThtProgressStage { prStarting, prRunning, prEnding };
using TParseEvent = std::function<void(THtmlViewer* Sender, std::unique_ptr<TBuffer>& Source)>;
using TNotifyEvent = std::function<void(THtmlViewer* Sender)>;
using TProcessingEvent = std::function<void(THtmlViewer* Sender, bool ProcessingOn)>;
// The application supplies pictures: the bytes of one, or a bitmap it keeps with its transparent
// colour (clNone: none); raWait promises it through InsertImage, raError says there is none.
using TViewerGetImageEvent =
    std::function<TRequestAnswer(THtmlViewer* Sender, const ThtString& Src, std::vector<uint8_t>& Data)>;
using TViewerGetBitmapEvent =
    std::function<TRequestAnswer(THtmlViewer* Sender, const ThtString& Src, const TBitmap*& Bitmap, TColor& Color)>;
using TViewerGottenEvent = std::function<void(THtmlViewer* Sender, const ThtString& Src)>;
using ThtProgressEvent = std::function<void(THtmlViewer* Sender, ThtProgressStage Stage, int PercentDone)>;
using TViewerSoundEvent = std::function<void(THtmlViewer* Sender, const ThtString& SRC, int Loop, bool Terminate)>;
using TViewerIncludeEvent = std::function<void(THtmlViewer* Sender, const ThtString& Command,
                                               const std::vector<ThtString>& Params, std::unique_ptr<TBuffer>& Doc)>;
using TViewerLinkEvent =
    std::function<void(THtmlViewer* Sender, const ThtString& Rel, const ThtString& Rev, const ThtString& Href)>;
using TViewerMetaEvent =
    std::function<void(THtmlViewer* Sender, const ThtString& HttpEq, const ThtString& Name, const ThtString& Content)>;
using TMetaRefreshType = std::function<void(THtmlViewer* Sender, int Delay, const ThtString& URL)>;
using TViewerScriptEvent = std::function<void(THtmlViewer* Sender, const ThtString& Name, const ThtString& ContentType,
                                              const ThtString& Src, const ThtString& Script)>;
using THotSpotEvent = std::function<void(THtmlViewer* Sender, const ThtString& SRC)>;
using THotSpotClickEvent = std::function<void(THtmlViewer* Sender, const ThtString& SRC, bool& Handled)>;
using TFilenameExpanded = std::function<void(THtmlViewer* Sender, ThtString& Filename)>;
// The results list is the handler's from then on.
using TFormSubmitEvent =
    std::function<void(THtmlViewer* Sender, const ThtString& Action, const ThtString& Target, const ThtString& EncType,
                       const ThtString& Method, std::vector<ThtString> Results)>;
using TGetStreamEvent =
    std::function<void(THtmlViewer* Sender, const ThtString& SRC, std::unique_ptr<TBuffer>& Stream)>;
// The image under a right click: whether there is one and whether it has a picture.
struct TRightClickParameters {
  ThtString URL, Target;
  void* Image = nullptr;  // the image object under the click, when there is one
  int ImageX = 0, ImageY = 0;
  ThtString ClickWord;
};
using TRightClickEvent = std::function<void(THtmlViewer* Sender, const TRightClickParameters& Parameters)>;
// A picture under the mouse (Obj, the point IX, IY inside it).
using TImageClickEvent =
    std::function<void(THtmlViewer* Sender, void* Obj, Qt::MouseButton Button, unsigned Shift, int IX, int IY)>;
using TImageOverEvent = std::function<void(THtmlViewer* Sender, void* Obj, unsigned Shift, int IX, int IY)>;
using TMouseMoveEvent = std::function<void(THtmlViewer* Sender, unsigned Shift, int X, int Y)>;
// The mouse on a section of the document (Obj), the point (IX, IY) inside it.
using TSectionMouseClickEvent = std::function<void(THtmlViewer* Sender, TSectionBase* Obj, Qt::MouseButton Button,
                                                   unsigned Shift, int X, int Y, int IX, int IY)>;
using TSectionMouseMoveEvent =
    std::function<void(THtmlViewer* Sender, TSectionBase* Obj, unsigned Shift, int X, int Y, int IX, int IY)>;
using TMouseDoubleEvent =
    std::function<void(THtmlViewer* Sender, Qt::MouseButton Button, unsigned Shift, int X, int Y)>;
// A name the document uses (a picture, a frame's source) made a full name; Result starts empty and
// an empty result leaves the viewer's own expansion in force.
using TExpandNameEvent = std::function<void(THtmlViewer* Sender, const ThtString& SRC, ThtString& Result)>;
// Frame-set variants of the hot-spot events; a single viewer never raises them.
using THotSpotTargetClickEvent =
    std::function<void(THtmlViewer* Sender, const ThtString& Target, const ThtString& URL, bool& Handled)>;
using THotSpotTargetEvent = std::function<void(THtmlViewer* Sender, const ThtString& Target, const ThtString& URL)>;
// Things dragged over the viewer and dropped on it. Without handlers they go to the window around.
using TViewerDragOverEvent = std::function<void(THtmlViewer* Sender, QDragMoveEvent* E)>;
using TViewerDragDropEvent = std::function<void(THtmlViewer* Sender, QDropEvent* E)>;
// Form controls: a click with the control's ONCLICK text, and focus, blur and change with the
// text of the matching attribute. A file input's browse button may change S, the file name.
using TObjectClickEvent = std::function<void(THtmlViewer* Sender, TFormControlObj* Obj, const ThtString& OnClick)>;
using ThtObjectEvent = std::function<void(THtmlViewer* Sender, TFormControlObj* Obj, const ThtString& Attribute)>;
// Panels of PANEL and OBJECT elements (the host fills them), and OBJECT elements themselves.
using TPanelCreateEvent = std::function<void(THtmlViewer* Sender, const ThtString& AName, const ThtString& AType,
                                             const ThtString& SRC, ThvPanel* Panel)>;
using TPanelDestroyEvent = std::function<void(THtmlViewer* Sender, ThvPanel* Panel)>;
using TPanelPrintEvent = std::function<void(THtmlViewer* Sender, ThvPanel* Panel, TBitmap& Bitmap)>;
using TObjectTagEvent =
    std::function<void(THtmlViewer* Sender, ThvPanel* Panel, const std::vector<ThtString>& Attributes,
                       const std::vector<ThtString>& Params, bool& WantPanel)>;
using TFileBrowseEvent = std::function<void(THtmlViewer* Sender, TFormControlObj* Obj, ThtString& S)>;
// Printing: before a run (StopPrinting cancels it); after each page; a page's header or footer
// drawn on the canvas (W × H is the margin band, (0, 0) its top left); a page's header or footer
// loaded as a document into HFViewer (XL and XR, the band's edges, may be narrowed); a link drawn
// on a page-sized metafile.
using THTMLViewPrinting = std::function<void(THtmlViewer* Sender, bool& StopPrinting)>;
using TViewerPageEvent = std::function<void(THtmlViewer* Sender, int NumPage, bool& StopPrinting)>;
using TPagePrinted =
    std::function<void(THtmlViewer* Sender, TCanvas& Canvas, int NumPage, int W, int H, bool& StopPrinting)>;
using ThtmlPagePrinted = std::function<void(THtmlViewer* Sender, THtmlViewer* HFViewer, int NumPage, bool LastPage,
                                            int& XL, int& XR, bool& StopPrinting)>;
using TLinkDrawnEvent = std::function<void(THtmlViewer* Sender, int Page, const ThtString& Url, const ThtString& Target,
                                           const TRect& ARect)>;

// The windowed control every viewer kind derives from.
class ThtControlBase : public QFrame {
  Q_OBJECT
 public:
  explicit ThtControlBase(QWidget* Parent) : QFrame(Parent) {}
};

// The settings and events every viewer kind shares. Setters are virtual so that the viewer can
// pass a change on to its document.
class TViewerBase : public ThtControlBase {
  Q_OBJECT
 public:
  explicit TViewerBase(QWidget* Parent);

  virtual bool GetUseQuirksMode() const { return FQuirksMode == qmQuirks; }
  virtual void SetQuirksMode(THtQuirksMode Value) { FQuirksMode = Value; }
  virtual void SetActiveColor(TColor Value) { FOverColor = Value; }
  virtual void SetCharset(int Value) { FCharset = uint8_t(Value); }
  virtual void SetCodePage(int Value) { FCodePage = Value; }
  virtual void SetDefBackground(TColor Value) { FBackGround = Value; }
  virtual void SetFontColor(TColor Value) { FFontColor = Value; }
  virtual void SetFontName(const ThtString& Value) { FFontName = Value; }
  virtual void SetFontSize(int Value) { FFontSize = Value; }
  virtual void SetHistoryMaxCount(int Value) { FHistoryMaxCount = Value; }
  virtual void SetHotSpotColor(TColor Value) { FHotSpotColor = Value; }
  virtual void SetImageCacheCount(int Value) { FImageCacheCount = Value; }
  virtual void SetLoadCursor(Qt::CursorShape Value) { FLoadCursor = Value; }
  virtual void SetMarginHeight(int Value) { FMarginHeight = Value; }
  virtual void SetMarginWidth(int Value) { FMarginWidth = Value; }
  virtual void SetNoSelect(bool Value) { FNoSelect = Value; }
  // Which parts of the form controls and painted frames follow the desktop style.
  virtual void SetStyleElements(TStyleElements Value) { FStyleElements = Value; }
  virtual void SetPreFontName(const ThtString& Value) { FPreFontName = Value; }
  virtual void SetPrintMarginBottom(double Value) { FPrintMarginBottom = Value; }
  virtual void SetPrintMarginLeft(double Value) { FPrintMarginLeft = Value; }
  virtual void SetPrintMarginRight(double Value) { FPrintMarginRight = Value; }
  virtual void SetPrintMarginTop(double Value) { FPrintMarginTop = Value; }
  virtual void SetPrintMaxHPages(int Value) { FPrintMaxHPages = Value; }
  virtual void SetPrintScale(double Value) { FPrintScale = Value; }
  // Blanks and one trailing path delimiter are dropped.
  virtual void SetServerRoot(const ThtString& Value);
  virtual void SetVisitedColor(TColor Value) { FVisitedColor = Value; }
  virtual void SetVisitedMaxCount(int Value) { FVisitedMaxCount = Value; }
  virtual void Load(const ThtString& Url) = 0;

  THtQuirksMode QuirksMode() const { return FQuirksMode; }
  int CharSet() const { return FCharset; }
  int CodePage() const { return FCodePage; }
  TColor DefBackground() const { return FBackGround; }
  TColor DefFontColor() const { return FFontColor; }
  const ThtString& DefFontName() const { return FFontName; }
  int DefFontSize() const { return FFontSize; }
  TColor DefHotSpotColor() const { return FHotSpotColor; }
  TColor DefOverLinkColor() const { return FOverColor; }
  const ThtString& DefPreFontName() const { return FPreFontName; }
  TColor DefVisitedLinkColor() const { return FVisitedColor; }
  int HistoryMaxCount() const { return FHistoryMaxCount; }
  int ImageCacheCount() const { return FImageCacheCount; }
  Qt::CursorShape LoadCursor() const { return FLoadCursor; }
  int MarginHeight() const { return FMarginHeight; }
  int MarginWidth() const { return FMarginWidth; }
  bool NoSelect() const { return FNoSelect; }
  TStyleElements StyleElements() const { return FStyleElements; }
  double PrintMarginLeft() const { return FPrintMarginLeft; }
  double PrintMarginRight() const { return FPrintMarginRight; }
  double PrintMarginTop() const { return FPrintMarginTop; }
  double PrintMarginBottom() const { return FPrintMarginBottom; }
  int PrintMaxHPages() const { return FPrintMaxHPages; }
  double PrintScale() const { return FPrintScale; }
  const ThtString& ServerRoot() const { return FServerRoot; }
  int VisitedMaxCount() const { return FVisitedMaxCount; }

  // Events shared by every viewer kind.
  TParseEvent OnParseBegin;
  TNotifyEvent OnParseEnd, OnHistoryChange;
  TProcessingEvent OnProcessing;
  ThtProgressEvent OnProgress;
  TViewerSoundEvent OnSoundRequest;
  TViewerIncludeEvent OnInclude;
  TViewerLinkEvent OnLink;
  TViewerMetaEvent OnMeta;
  TViewerScriptEvent OnScript;

 protected:
  TColor FBackGround = clBtnFace, FHotSpotColor = 0x00FF0000, FVisitedColor = 0x00800080, FOverColor = 0x00FF0000;
  uint8_t FCharset = 1;
  int FCodePage = 0;
  TColor FFontColor = clBtnText;
  ThtString FFontName = u"Serif", FPreFontName = u"Monospace";
  int FFontSize = 12;
  int FHistoryMaxCount = 0, FImageCacheCount = 5, FVisitedMaxCount = 50;
  Qt::CursorShape FLoadCursor = Qt::WaitCursor;
  int FMarginWidth = 10, FMarginHeight = 5;
  bool FNoSelect = false;
  TStyleElements FStyleElements = AllStyleElements;
  double FPrintMarginLeft = 2.0, FPrintMarginRight = 2.0, FPrintMarginTop = 2.0, FPrintMarginBottom = 2.0;
  int FPrintMaxHPages = 2;
  double FPrintScale = 1.0;
  ThtString FServerRoot;
  THtQuirksMode FQuirksMode = qmStandards;
};

class THtmlViewerBase : public TViewerBase {
  Q_OBJECT
 public:
  using TViewerBase::TViewerBase;
  virtual ThtString HtmlExpandFilename(const ThtString& Filename) = 0;
  virtual bool ShowFocusRect() const = 0;
  virtual void ControlMouseMove(unsigned Shift, int X, int Y) = 0;
  virtual void htProgress(int Percent) = 0;
};

class THtBase : public THtmlViewerBase {
  Q_OBJECT
 public:
  using THtmlViewerBase::THtmlViewerBase;
};

class THtmlViewer : public THtBase {
  Q_OBJECT
 public:
  explicit THtmlViewer(QWidget* Parent = nullptr);
  ~THtmlViewer() override;

  // A viewer whose settings and event handlers equal Source's, for an inline frame in Owner.
  static std::unique_ptr<THtmlViewer> CreateCopy(QWidget* Owner, const THtmlViewer& Source);
  // The viewer for an inline frame: the application's when it makes one, else a copy of this one;
  // either way parked off to the left until the document places it.
  std::unique_ptr<THtmlViewer> CreateIFrameControl();
  // Inline frames nest no deeper than this, and one shown viewer holds no more than MaxFrames
  // nested viewers at a time (a page framing itself would otherwise never end).
  static constexpr int MaxFrameDepth = 4, MaxFrames = 32;

  // ---- Loading. Every load is refused while one runs.
  void Load(const ThtString& Url) override { LoadFromFile(Url, HTMLType); }
  // A file, with an optional "#name" to scroll to; the document shown before enters the history.
  void LoadFromFile(const ThtString& FileName, ThtDocType DocType = HTMLType);
  void LoadFromString(const ThtString& S, const ThtString& Reference = ThtString(), ThtDocType DocType = HTMLType);
  void LoadFromStream(std::istream& AStream, const ThtString& Reference, ThtDocType DocType = HTMLType);
  // The buffer becomes the viewer's.
  void LoadFromDocument(std::unique_ptr<TBuffer> Document, const ThtString& Reference, ThtDocType DocType = HTMLType);
  void LoadStream(const ThtString& Name, std::istream* Stream, ThtDocType DocType);
  void LoadDocument(std::unique_ptr<TBuffer> Document, const ThtString& Reference, ThtDocType DocType);
  void Reload();
  // The document shown is read again from its source with the settings of now (a new default
  // font size, say), at the same place and with the values typed into its forms.
  void Reparse();
  void Reformat();
  virtual void Clear();
  void Layout();
  // Lays out at the control's size, deciding the scroll bars.
  void DoLogic();

  // ---- State
  bool IsProcessing() const { return FViewerState.Contains(vsProcessing); }
  void SetProcessing(bool Value);
  // A picture the document was promised (raWait) arrives: shown at once, or queued while the
  // viewer is busy and shown as soon as it is not.
  void InsertImage(const ThtString& Src, std::vector<uint8_t> Data);
  void InsertImage(const ThtString& Src, const TBitmap* Bitmap, bool Transparent, TColor Color);
  // The picture of the IMG element with id NameID is replaced by the one decoded from Data.
  void ReplaceImage(const ThtString& NameID, std::span<const uint8_t> Data);
  // The documents take their pictures from Cache, which the application owns and keeps alive
  // while the viewer is; null goes back to the viewer's own cache.
  void SetImageCache(ThtImageCache* Cache);
  // Pictures asked for by name; the Requested events follow each answer given.
  TViewerGetImageEvent OnImageRequest;
  TViewerGottenEvent OnImageRequested;
  TViewerGetBitmapEvent OnBitmapRequest;
  TViewerGottenEvent OnBitmapRequested;
  void SetViewerStateBit(THtmlViewerStateBit Bit, bool Value) { FViewerState.Set(Bit, Value); }
  THtmlViewerState ViewerState() const { return FViewerState; }

  // ---- Settings that reach the document
  void SetDefBackground(TColor Value) override;
  void SetHotSpotColor(TColor Value) override;
  void SetVisitedColor(TColor Value) override;
  void SetActiveColor(TColor Value) override;
  void SetPreFontName(const ThtString& Value) override;
  void SetVisitedMaxCount(int Value) override;
  void SetImageCacheCount(int Value) override;
  void SetNoSelect(bool Value) override;
  void SetStyleElements(TStyleElements Value) override;
  void SetPrintScale(double Value) override;
  void SetScrollBars(TScrollStyle Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetBorderStyle(THTMLBorderStyle Value);
  THTMLBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetViewImages(bool Value);
  bool ViewImages() const;
  void SetHtOptions(THtmlViewerOptions Value);
  THtmlViewerOptions HtOptions() const { return FOptions; }

  // ---- Read-mostly properties
  const ThtString& Base() const { return FBase; }
  void SetBase(const ThtString& Value) { FBase = FBaseEx = Value; }
  const ThtString& BaseTarget() const { return FBaseTarget; }
  int CaretPos() const { return FCaretPos; }
  void SetCaretPos(int Value) {
    if (Value >= 0) FCaretPos = Value;
  }
  const ThtString& CurrentFile() const { return FCurrentFile; }
  ThtDocType CurrentFileType() const { return FCurrentFileType; }
  int DocumentCodePage() const;
  ThtString DocumentSource();
  const ThtString& DocumentTitle() const { return FTitle; }
  ThtDocument& SectionList() const { return *FSectionList; }
  int MaxVertical() const { return FMaxVertical; }
  int ScrollWidth() const { return FScrollWidth; }
  // The link under the mouse, its target and its title attribute.
  const ThtString& URL() const { return FURL; }
  const ThtString& Target() const { return FTarget; }
  const ThtString& TitleAttr() const { return FTitleAttr; }
  // The attributes ("NAME=value" each) and the text of the link under the mouse or last clicked,
  // and where its text starts (window coordinates).
  const std::vector<ThtString>& LinkAttributes() const { return FLinkAttributes; }
  const ThtString& LinkText() const { return FLinkText; }
  QPoint LinkStart() const { return FLinkStart; }
  const QStringList& Visited() const { return FVisited; }
  // From the selection's start to its end in display positions; negative when the caret is at
  // the selection's end.
  int SelLength() const;
  ThtString SelText() const;
  // The selected text into Buffer, cut to BufSize - 1 characters and ended by a 0; the characters
  // written with the 0, or 0 when BufSize is not positive.
  int GetSelTextBuf(char16_t* Buffer, int BufSize) const;
  // The character at display position Pos, with the run of text that holds it (null outside text).
  bool GetCharAtPos(int Pos, ThtChar& Ch, const TFontObj*& Font) const;
  // The text between two source positions (a link's), the selection left as it was.
  ThtString GetTextByIndices(int AStart, int ALast);

  // ---- Selection, find and clipboard
  int SelStart() const { return FCaretPos; }
  // An empty selection at Value, with the caret there.
  void SetSelStart(int Value);
  // From the caret, Value characters on (or back, when negative).
  void SetSelLength(int Value);
  void SelectAll();

  // ---- History and visited links
  const ThvHistory& History() const { return FHistory; }
  int HistoryIndex() const { return FHistory.Index(); }
  // Shows the document of history item Value (0 the newest) at its place.
  void SetHistoryIndex(int Value);
  void HistoryBack() { SetHistoryIndex(HistoryIndex() + 1); }
  void HistoryForward() {
    if (HistoryIndex() > 0) SetHistoryIndex(HistoryIndex() - 1);
  }
  void ClearHistory();
  void SetHistoryMaxCount(int Value) override;
  // The document or the place in it changed: what was shown before becomes an item.
  void BumpHistory(const ThtString& OldFileName, const ThtString& OldTitle, int64_t OldPos, ThtDocType OldDocType,
                   TFormData OldFormData = TFormData());
  // Every form's values, one list per form; given back, the forms take them again.
  TFormData FormData() { return FSectionList->GetFormcontrolData(); }
  void SetFormData(const TFormData& Value) { FSectionList->SetFormcontrolData(Value); }
  // Before a history item's document is loaded; Handled keeps the viewer from loading it.
  std::function<void(THtmlViewer* Sender, const ThvHistoryItem& Item, bool& Handled)> OnLoadHistoryItem;
  // S (a file, with "#name" for a place) was visited: its links show in the visited colour.
  void AddVisitedLink(const ThtString& S);
  void CheckVisitedLinks();
  bool Find(const ThtString& S, bool MatchCase) { return FindEx(S, MatchCase, false); }
  // The next (or, with Reverse, the previous) occurrence of S from the caret becomes the selection
  // and is scrolled into view; false, with nothing changed, when there is none.
  bool FindEx(const ThtString& S, bool MatchCase, bool Reverse);
  // The selection as plain text and as an HTML fragment of the document's source.
  void CopyToClipboard();
  // A selection made with the mouse or Select All becomes the desktop's primary selection.
  void SelectionToPrimary();
  // The HTML fragment data for the selection: a header of byte offsets, then the document's
  // source up to the selection's end with markers around the selection.
  std::string SelectionAsHtmlFragment();
  // The display position under a point of the window, or -1.
  int XYToDisplayPos(int X, int Y);
  int FindSourcePos(int DisplayPos) { return FSectionList->FindSourcePos(DisplayPos); }
  int FindDisplayPos(int SourcePos, bool Prev) { return FSectionList->FindDocPos(SourcePos, Prev); }
  bool DisplayPosToXy(int DisplayPos, int& X, int& Y);
  // The word under a point: St is left one past its end, En one before its start.
  bool GetWordAtCursor(int X, int Y, int& St, int& En, ThtString& AWord);
  void DoHilite(int X, int Y);
  void HTMLMouseDblClk(int X, int Y, unsigned Shift = 0);

  // ---- Scrolling
  int64_t Position() const;
  void SetPosition(int64_t Value);
  int VScrollBarPosition() const;
  void SetVScrollBarPosition(int Value);
  int VScrollBarRange() const;
  int HScrollBarPosition() const;
  void SetHScrollBarPosition(int Value);
  int HScrollBarRange() const;
  void ScrollTo(int Y);
  void ScrollXY(int Dx, int Dy);
  QScrollBar* VScrollBar() const { return FVScrollBar; }
  QScrollBar* HScrollBar() const { return FHScrollBar; }
  TPaintPanel* PaintPanel() const { return FPaintPanel; }

  // ---- Painting
  // Paints the rectangle ARect of the visible area onto Canvas (panel coordinates).
  void HTMLPaint(TCanvas& Canvas, const TRect& ARect);
  // The document laid out at FormatWidth, painted from document y YTop into Width × Height.
  void Draw(TCanvas& Canvas, int YTop, int FormatWidth, int Width, int Height);
  void DrawBorder();
  void Repaint();

  // ---- Printing. Every run prints a copy of the document laid out anew for the page; the shown
  // document is not disturbed.
  // Pages FromPage..ToPage: on Prn (whose job stays open), on the job OpenPrint opened, or as a
  // job of its own on the default printer. OnPrinting may cancel the run; OnPrinted follows it.
  void Print(int FromPage = 1, int ToPage = MaxPrintPage, ThtPrinter* Prn = nullptr);
  // One run of the paginator; the number of the last page processed (0: none).
  int Print(ThtPrinter* Prn, int FromPage, int ToPage, ThtPrintPreviewMode Mode);
  int PrintPreview(ThtPrinter* Prn, bool NoOutput = false, int FromPage = 1, int ToPage = MaxPrintPage);
  // How many pages printing would give, counted on a metafile printer of the default printer.
  int NumPrinterPages();
  int NumPrinterPages(double& WidthRatio);
  // The pages recorded into MFPrinter; Width and Height: the document's size as laid out for them.
  int NumPrinterPages(TMetaFilePrinter& MFPrinter, int& Width, int& Height);
  // Later Print calls add their pages to one job, until ClosePrint ends it or AbortPrint drops it.
  void OpenPrint();
  void ClosePrint();
  void AbortPrint();
  // The document laid out at FormatWidth, from document y YTop, as a Width × Height picture; none
  // while reading or for an empty document. Heights beyond 4000 are refused.
  std::unique_ptr<TBitmap> MakeBitmap(int YTop, int FormatWidth, int Width, int Height);
  std::unique_ptr<TMetafile> MakeMetaFile(int YTop, int FormatWidth, int Width, int Height);
  // The whole document on pages of Width × Height without margins, one metafile each; none while
  // reading or for an empty document. OnLinkDrawn hears of every link drawn.
  std::vector<std::unique_ptr<TMetafile>> MakePagedMetaFiles(int Width, int Height);
  // A hidden viewer with this one's default fonts, colours and code page, for header and footer
  // documents.
  std::unique_ptr<THtmlViewer> CreateHeaderFooter();
  // The document read again from its source with this viewer's settings, not laid out yet.
  std::unique_ptr<ThtDocument> CreatePrintCopy();
  // After a preview or a page count: the document's size as laid out for the page, and how much
  // wider than the page it is (1 when it fits).
  TPoint PrintedSize() const { return FPrintedSize; }
  // The layout width and page height of the same run, in the same units as PrintedSize.
  TPoint PrintedPageSize() const { return FPrintedPageSize; }
  double PrintWidthRatio() const { return FWidthRatio; }
  static constexpr int MaxPrintPage = 2147483647;
  THTMLViewPrinting OnPrinting;
  TNotifyEvent OnPrinted;
  TViewerPageEvent OnPageEvent;
  TPagePrinted OnPrintHeader, OnPrintFooter;
  ThtmlPagePrinted OnPrintHTMLHeader, OnPrintHTMLFooter;
  TLinkDrawnEvent OnLinkDrawn;

  // ---- Input, as the paint panel passes it on
  void KeyDown(int Key, unsigned Shift);
  // One wheel event from the paint panel; Handled tells whether the viewer could scroll.
  void HTMLMouseWheel(unsigned Shift, int WheelDelta, bool& Handled);
  virtual void HTMLMouseDown(Qt::MouseButton Button, unsigned Shift, int X, int Y);
  virtual void HTMLMouseMove(unsigned Shift, int X, int Y);
  virtual void HTMLMouseUp(Qt::MouseButton Button, unsigned Shift, int X, int Y);
  // A pan gesture moved from the previous point by (Dx, Dy).
  void HtmlGesture(int Dx, int Dy);

  // ---- Links and names
  ThtString HtmlExpandFilename(const ThtString& Filename) override;
  // Scrolls to the element named Dest ("#name" or "name"); false when there is none.
  bool PositionTo(ThtString Dest);
  // Follows the link FURL after the click that chose it has been handled: the application may
  // take it (OnHotSpotClick); otherwise another document is loaded or this one scrolled.
  void TriggerUrlAction();
  void UrlAction();
  // Follows Url as a click on a link to it would, after the current event.
  void FollowLink(const ThtString& Url);
  bool ShowFocusRect() const override { return !FOptions.Contains(htNoFocusRect); }
  void ControlMouseMove(unsigned Shift, int X, int Y) override;
  // A form control reports the mouse at (X, Y) in its own coordinates: its title is the hint.
  void ControlMouseMove(TFormControlObj* Control, unsigned Shift, int X, int Y);
  void htProgress(int Percent) override;
  void htProgressInit();
  void htProgressEnd();

  // The form control or image with that ID, or none.
  TIDObject* IDControl(const ThtString& ID) const;
  // The display value of the element with that ID (pdUnassigned when there is none); a change
  // takes effect with the next layout (Reformat).
  ThtDisplayStyle IDDisplay(const ThtString& ID) const;
  // Handles the links that expand and collapse parts of the page; false for any other link.
  bool ToggleIDExpand(const ThtString& URL);
  void SetIDDisplay(const ThtString& ID, ThtDisplayStyle Value);
  // A form control or a link at document y Y got the keyboard focus: the view follows it.
  void FormControlEnterEvent(int Y, bool IsLink);

  // ---- Form submission, delivered after the submitting click has been handled
  void SubmitForm(const ThtString& Action, const ThtString& Target, const ThtString& EncType, const ThtString& Method,
                  std::vector<ThtString> Results);

  // ---- Events of this control
  TMetaRefreshType OnMetaRefresh;
  THotSpotEvent OnHotSpotCovered;
  THotSpotClickEvent OnHotSpotClick;
  TFilenameExpanded OnFilenameExpanded;
  TFormSubmitEvent OnFormSubmit;
  TObjectClickEvent OnObjectClick;
  ThtObjectEvent OnObjectFocus, OnObjectBlur, OnObjectChange;
  TFileBrowseEvent OnFileBrowse;
  TPanelCreateEvent OnPanelCreate;
  TPanelDestroyEvent OnPanelDestroy;
  TPanelPrintEvent OnPanelPrint;
  // With a handler, OBJECT elements offer the host a panel (from the next document read on).
  TObjectTagEvent OnObjectTag;
  TGetStreamEvent OnhtStreamRequest, OnhtStreamRequested;
  TRightClickEvent OnRightClick;
  TImageClickEvent OnImageClick;
  TImageOverEvent OnImageOver;
  TMouseMoveEvent OnMouseMove;
  TSectionMouseClickEvent OnSectionClick;
  TSectionMouseMoveEvent OnSectionOver;
  TMouseDoubleEvent OnMouseDouble;
  TExpandNameEvent OnExpandName;
  THotSpotTargetClickEvent OnHotSpotTargetClick;
  THotSpotTargetEvent OnHotSpotTargetCovered;
  TViewerDragOverEvent OnDragOver;
  TViewerDragDropEvent OnDragDrop;
  std::function<std::unique_ptr<THtmlViewer>(THtmlViewer* Sender, QWidget* Owner)> OnCreateIFrameControl;
  // A link could not be followed (a missing file): the message to show. Without a handler the
  // viewer shows it in a message box itself, since nothing else would.
  std::function<void(THtmlViewer* Sender, const std::string& Message)> OnLinkError;
  // Checks, while a link is under the mouse, that the pointer is still over the window.
  QTimer* HTMLTimer() const { return FHTMLTimer; }
  // The pointer left the window: no link is under it any more.
  void MouseLeft();

 protected:
  void resizeEvent(QResizeEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
  void wheelEvent(QWheelEvent* E) override;
  bool event(QEvent* E) override;
  void dragEnterEvent(QDragEnterEvent* E) override;
  void dragMoveEvent(QDragMoveEvent* E) override;
  void dropEvent(QDropEvent* E) override;

  virtual void HandleMeta(const ThtString& HttpEq, const ThtString& Name, const ThtString& Content);
  virtual void InitLoad();
  virtual void LoadFile(const ThtString& FileName, ThtDocType DocType);

 private:
  friend class TPaintPanel;
  TScrollRoom Room() const;
  TLayoutPassResult LayoutPass(int Width, int Height);
  void DoScrollBars();
  void Parse(ThtDocType DocType);
  void Parsed(const ThtString& Title, const ThtString& Base, const ThtString& BaseTarget);
  void SetFonts(ThtDocument& D);
  void SetupBuilder(THtmlBuilder& Reader);
  // Reads the style sheets a document links, for one reading of it.
  TStyleSheetRequest LinkedSheetReader();
  void ScrollVert(int Position);
  void ScrollHorz(int Position);
  void ApplyVertical(int NewPos, int OldPos, bool OneLine);
  void WMMouseScroll();
  void AutoScrollStep();
  void EndMiddleScroll();
  void BackgroundChange(TColor C);
  // The vertical and horizontal small changes of the scroll bars.
  static constexpr int VSmallChange = 16, HSmallChange = 15;
  // The steps of creating a viewer, and of copying one's settings and events to another.
  void CreatePanels();
  void CreateDocument();
  void ConnectFormEvents();
  void ConnectPanelEvents();
  void ConnectImageRequests();
  void CreateTimers();
  void CopySettings(const THtmlViewer& Source);
  void CopyEvents(const THtmlViewer& Source);
  // What lies under a mouse that did not move is found again (a new document, a new layout).
  void RefreshPointer();
  // What lies under a point of the window: the link there becomes the viewer's.
  ThtguResultType LinkAt(int X, int Y, TUrlTarget& Target, TFormControlObj*& Control);
  // The link found under the mouse by a hit test (R, Target) becomes the viewer's.
  void SetLinkUnderMouse(ThtguResultType R, const TUrlTarget& Target);
  // A new document made from the current buffer, laid out at Width (painting and measuring
  // copies leave the shown document alone).
  std::unique_ptr<ThtDocument> ReadCopy(int Width, int Height, int& ScrollWidth, int& DocHeight);
  // Marks the links of D whose targets were visited.
  void MarkVisitedLinks(ThtDocument& D);
  std::unique_ptr<ThtPrinter> vwP;  // the job OpenPrint opened
  int FPage = 0;
  TPoint FPrintedSize, FPrintedPageSize;
  double FWidthRatio = 1.0;
  bool FInPrint = false;  // a run is going on: it lets events through and must not start again

  QFrame* FBorderPanel = nullptr;
  TPaintPanel* FPaintPanel = nullptr;
  std::unique_ptr<TControl> FPaintPanelControl;  // the paint panel as the window of form controls
  QTimer* FHTMLTimer = nullptr;
  QScrollBar* FHScrollBar = nullptr;
  QScrollBar* FVScrollBar = nullptr;
  int sbWidth = 16;
  QStringList FVisited;
  ThvHistory FHistory;
  // The full name a link is visited under: the file it names, with its "#name".
  ThtString LinkFullName(const ThtString& Url);
  // The picture under a point of the window, with the point inside it; null when none.
  void* ImageAt(int X, int Y, int& IX, int& IY);
  // The section under a point of the window, with the point inside it; null when none.
  TSectionBase* SectionAt(int X, int Y, int& IX, int& IY);
  // A name of the document made a full name: the application's expansion, else the viewer's.
  ThtString ExpandDocumentName(const ThtString& Name);
  ThtString FBase, FBaseEx, FBaseTarget;
  THTMLBorderStyle FBorderStyle = htFocused;
  TScrollStyle FScrollBars = ssBoth;
  THtmlViewerOptions FOptions{htPrintTableBackground, htPrintMonochromeBlack};
  THtmlViewerState FViewerState;
  // The pictures kept between documents; declared before the document, which uses them until it
  // is gone.
  std::unique_ptr<ThtImageCache> FImageCache = std::make_unique<ThtImageCache>();
  std::unique_ptr<ThtDocument> FSectionList;
  int FFrameDepth = 0;                                          // nesting of this viewer in frames
  std::shared_ptr<int> FFrameCount = std::make_shared<int>(0);  // nested viewers of the outermost
  ThtString FCurrentFile;
  ThtDocType FCurrentFileType = HTMLType;
  std::unique_ptr<TBuffer> FDocument;
  int FRefreshDelay = 0;
  ThtString FRefreshURL, FTitle;
  int FCaretPos = 0;
  int FMaxVertical = 0, FScrollWidth = 0;
  QTimer* FImagesInserted = nullptr;
  bool FImagesReformat = false;
  struct TInsertedImage {
    ThtString Src;
    std::vector<uint8_t> Data;
    const TBitmap* Bitmap = nullptr;  // a bitmap instead of data
    bool Transparent = false;
    TColor Color = clNone;
  };
  std::vector<TInsertedImage> FInsertedImages;
  void InsertOrQueue(TInsertedImage I);
  void InsertOne(const TInsertedImage& I, bool& Reformat);
  void InsertImages();
  ThtString FTarget, FURL, FTitleAttr;
  int FLinkID = 0;       // the link FURL comes from
  int FPressLinkID = 0;  // the link under the left button when it went down
  std::vector<ThtString> FLinkAttributes;
  ThtString FLinkText;
  QPoint FLinkStart;
  int MiddleY = 0;
  bool NoJump = false;
  int Sel1 = -1;
  std::istream* FImageStream = nullptr;
  TWheelAccumulator FWheel;
  QTimer* FAutoScroll = nullptr;  // the auto-scroll's steps
};

}  // namespace quillon
