// ThtDocument: the laid-out document, the root of the section tree, and the lists that belong to
// the whole document (styles, IDs, positions for scrolling).
#pragma once

#include <functional>
#include <optional>
#include <unordered_map>

#include "images/ImageCache.h"
#include "layout/DocumentForms.h"
#include "layout/ImageMaps.h"
#include "layout/ImageRequester.h"
#include "layout/SectionBase.h"
#include "style/Lengths.h"
#include "style/PropStack.h"
#include "style/StyleList.h"

namespace quillon {

class TFontObj;
class TImageObj;
class THtmlTable;
struct TTablePartRec;

// ---- Text sections: selected-text sinks
// Receives the selected text, section by section. This one only counts; marker characters
// (placeholders 2, 4 and 8) are not text.
class TSelTextCount {
 public:
  virtual ~TSelTextCount() = default;
  virtual void AddText(ThtStringView S);
  // The text, then a line end.
  virtual void AddTextCR(ThtStringView S);
  virtual int Terminate() { return Leng; }
  int Leng = 0;
};

// Collects the selected text.
class TSelTextBuf : public TSelTextCount {
 public:
  void AddText(ThtStringView S) override;
  void AddTextCR(ThtStringView S) override;
  ThtString Text;
};

// An inline element with a border style: where it starts and ends, and its box values.
struct ThtInlineRec {
  int StartB = 0, EndB = 0;        // document positions, converted after each layout
  int64_t ID = 0;                  // the element's property set
  int StartBDoc = 0, EndBDoc = 0;  // source positions
  ThtMarginArray MargArray;        // background colour, border widths, colours and styles
};

class ThtDocument;
class TFloatingObj;
class TTimer;
class TControl;

// Painting goes in passes so that what browsers show on top is on top: the backgrounds and borders
// of the flow's blocks, then the flow's content (text, pictures, controls, tables whole), then
// the positioned boxes met in it, each as a layer of its own.
enum TPaintPhase { ppAll, ppBackgrounds, ppContent };

// A positioned block met while its layer's flow was painted: it is painted after that flow, in
// the origin, clip and band it was met in.
struct TDeferredBlock {
  TBlock* Block;
  TIndentManager* IMgr;
  int LfEdge;
  const void* CurrentID;
  TPoint Org;
  std::optional<TRegion> Clip;
  TRect ARect;
  int X, XRef, YRef;
  int TableNestLevel;
};

// What the document asks of an animated picture: animated GIF images answer it.
class TAnimatedImage {
 public:
  virtual ~TAnimatedImage() = default;
  // Taken off the screen until painted again.
  virtual void Hide() = 0;
  virtual void StopAnimation() = 0;
  virtual void StartAnimation() = 0;
  // Whether it was painted since it was last hidden.
  virtual bool Showing() const = 0;
  // Moves to the frame whose time has come; true when the frame changed.
  virtual bool CheckTime() = 0;
};

class TInlineList {
 public:
  explicit TInlineList(ThtDocument& Owner) : FOwner(Owner) {}
  int Count() const { return int(FItems.size()); }
  ThtInlineRec& operator[](int I) { return FItems[size_t(I)]; }
  void Add(ThtInlineRec R) { FItems.push_back(std::move(R)); }
  void Clear() { FItems.clear(); }
  // The document positions of record I; 99999999 outside the list. The source positions are
  // converted once after each layout.
  int GetStartB(int I);
  int GetEndB(int I);
  bool NeedsConverting = true;

 private:
  void Convert();
  ThtDocument& FOwner;
  std::vector<ThtInlineRec> FItems;
};

// What the application answers when asked for a picture by name.
enum TRequestAnswer {
  raNotHandled,  // the application does not supply pictures: the file system is asked
  raGiven,       // here it is
  raWait,        // it comes later, through InsertImage
  raError        // there is none
};
// A bitmap the application keeps (it must outlive the document's use of it) and its transparent
// colour (clNone: none).
using TGetBitmapEvent = std::function<TRequestAnswer(const ThtString& Src, const TBitmap*& Bitmap, TColor& Color)>;
using TGottenBitmapEvent = std::function<void(const ThtString& Src, const TBitmap* Bitmap, TColor Color)>;
// The bytes of a picture.
using TGetImageEvent = std::function<TRequestAnswer(const ThtString& Src, std::vector<uint8_t>& Data)>;
using TGottenImageEvent = std::function<void(const ThtString& Src)>;

class ThvPanel;
class TControlObj;
class TPanelObj;
class TBitmap;
class TNestedViewer;

// The events of embedded panels, set by the viewer (which passes itself as their sender).
struct TPanelEvents {
  // A PANEL element's panel was made: the host may fill, resize or hide it.
  std::function<void(const ThtString& AName, const ThtString& AType, const ThtString& SRC, ThvPanel* Panel)>
      PanelCreateEvent;
  // The panel goes; the engine frees it afterwards.
  std::function<void(ThvPanel* Panel)> PanelDestroyEvent;
  // Printing: the host paints the panel into Bitmap, which has the panel's size on the page.
  std::function<void(ThvPanel* Panel, TBitmap& Bitmap)> PanelPrintEvent;
  // An OBJECT element: its attributes and PARAMs as name=value lines; the host sets WantPanel
  // to keep the panel (the element's content is then skipped).
  std::function<void(ThvPanel* Panel, const std::vector<ThtString>& Attributes, const std::vector<ThtString>& Params,
                     bool& WantPanel)>
      ObjectTagEvent;
  // An IFRAME needs a nested viewer; none past the viewer's nesting bound.
  std::function<std::unique_ptr<TNestedViewer>()> CreateIFrameControl;
};

class ThtDocument : public TCell, public TImageRequester {
 public:
  explicit ThtDocument(bool AUseQuirksMode = false);
  ~ThtDocument() override;

  // Discards the document's content and everything built for it.
  void Clear();
  // The default fonts and colours, which make the default style sheet.
  void SetFonts(const ThtString& Name, const ThtString& PreName, double ASize, TColor AColor, TColor AHotSpot,
                TColor AVisitedColor, TColor AActiveColor, TColor ABackground, bool LnksActive, bool LinkUnderLine,
                int ACodePage, int ACharSet, int MarginHeight, int MarginWidth);
  void SetBackground(TColor C);
  void SetQuirksMode(bool Value);

  int DoLogic(TCanvas& Canvas, int Y, int Width, int AHeight, int BlHt, int& ScrollWidth, int& Curs) override;
  int Draw(TCanvas& Canvas, const TRect& ARect, int ClipWidth, int X, int Y, int XRef, int YRef) override;
  // What lies under a point; the link under it lights up (all its runs) when hover effects are on.
  ThtguResultType GetURL(TCanvas& Canvas, int X, int Y, TUrlTarget& UrlTarg, TFormControlObj*& FormControl,
                         ThtString& ATitle) override;
  // The mouse left the document: no link stays lit.
  void CancelActives();
  // Makes Looks the hovered ones (the others lose the state), repainting when that changes.
  void SetHoveredLooks(std::vector<THoverLook*> Looks);

  // The last section of the position list that starts at or above Pos, with its top in TopPos.
  TSectionBase* FindSectionAtPosition(int Pos, int& TopPos, int& Index) const;
  int FindDocPos(int SourcePos, bool Prev);
  // A position at or after the end reports the last character's place, 15 pixels further right.
  bool CursorToXY(TCanvas& Canvas, int Cursor, int& X, int& Y);
  // A named place at a source position (an anchor that is not an element).
  void AddChPosObjectToIDNameList(const ThtString& S, int Pos);
  void SetYOffset(int Y);
  TRect GetViewPort() const { return Printing ? FPageArea : FViewPort; }
  int NextSectionNumber() { return ++SectionCount; }
  // An inline element with a border style starts (Start) or ends at source position SIndex.
  void ProcessInlines(int SIndex, const TProperties& Prop, bool Start);

  // Mode and owner
  bool FUseQuirksMode;
  bool IsCopy = false, NoOutput = false, Printing = false, ShowImages = true;
  // Which parts of the host's controls follow the desktop style: painting themes system colours
  // by it, and form controls take it.
  TStyleElements FStyleElements = AllStyleElements;
  // Stores a changed set and passes it on (UpdateStyleElements).
  void SetStyleElements(TStyleElements Value);
  virtual void UpdateStyleElements();
  // Reading
  TStyleList Styles;
  // The root element's font size in points once it is read (what rem refers to), 0 before; and
  // the width and height of the last layout, the viewport of vw and vh while the next is read.
  double RootPoints = 0;
  int LastLayoutWidth = 0, LastLayoutHeight = 0;
  // What rem, vw and vh refer to in this document now.
  TRelativeBases RelativeBases() const;
  // Page and scrolling
  TRect FPageArea, FViewPort;
  int YOff = 0;
  bool YOffChange = false, XOffChange = false;
  int PageBottom = 0;
  bool PageShortened = false, FirstPageItem = true, SkipDraw = false;
  // The floats printed on the page being drawn, top and bottom: a page that ends higher than
  // planned ends above those it would cut, which go to the next page whole.
  std::vector<std::pair<int, int>> PageFloats;
  int PageTop = 0;  // where the page being drawn starts
  // The page ends at Y, or higher where a float printed on it would be cut.
  void EndPageAt(int Y);
  int* FirstLineHtPtr = nullptr;
  // The marker of a list item whose marker stands inside its box, while the item is laid out: the
  // first section with text inside the item makes room for it at the start of its first line and
  // says where it went.
  struct TInsideMarker {
    int Width = 0;  // the marker and the gap after it
    bool Placed = false;
    int X = 0;  // where it starts, in layout coordinates, once placed
  };
  TInsideMarker* InsideMarker = nullptr;
  // Selection
  int SelB = 0, SelE = 0;
  bool ShowDummyCaret = false;
  // Colours and fonts
  TColor LinkVisitedColor = 0x800080, LinkActiveColor = 0xFF0000, HotSpotColor = 0xFF0000, BackGround = clWhite;
  ThtString PreFontName = u"Courier New";
  bool LinksActive = false;
  std::function<void(TColor)> OnBackgroundChange;
  // The paint window must be painted again (a link lit or went dark).
  std::function<void()> OnInvalidate;
  // Receives each SCRIPT element's name, type, source and raw text as the document is read;
  // nothing is executed.
  std::function<void(void* Sender, const ThtString& Name, const ThtString& ContentType, const ThtString& Src,
                     const ThtString& Script)>
      ScriptEvent;
  // Lists
  TIDObjectList IDNameList;
  std::vector<TSectionBase*> PositionList;         // not owned: the sections in document order, for scrolling
  std::vector<std::unique_ptr<TMapItem>> MapList;  // the client-side image maps read, in document order
  // The map of that name (upper case), or none; the first of equal names.
  const TMapItem* FindMap(ThtStringView Name) const;
  // ---- Painting passes
  TPaintPhase PaintPhase = ppAll;
  TBlock* PaintingLayer = nullptr;  // the positioned block painted as its own layer now
  std::vector<TDeferredBlock> DeferredBlocks;
  // A positioned block met in the flow: put aside for its layer (once, in the first pass).
  void DeferBlock(TBlock& B, TCanvas& Canvas, const TRect& ARect, TIndentManager& IMgr, int X, int XRef, int YRef);
  // Paints DrawFlow as one layer whose root is Root (none for the document): the flow in passes,
  // then the positioned blocks met in it by z-index, those below zero under the flow's content.
  void PaintLayer(TCanvas& Canvas, TBlock* Root, const std::function<void()>& DrawFlow);
  // Animated pictures (not owned: the image objects and the background own them) and the timer
  // that moves them on; the background's animation, when it has one, is also in the list.
  std::vector<TAnimatedImage*> AniList;
  TAnimatedImage* BackgroundAnimation = nullptr;
  std::unique_ptr<TTimer> Timer;
  // The animation timer's work: every showing animation moves on; a background whose frame changed
  // makes the paint window be painted again.
  void CheckGIFList();
  TInlineList InlineList{*this};
  ThtImage* FBackgroundImage = nullptr;       // one use of the cache's picture
  std::unique_ptr<ThtImage> FBackgroundCopy;  // the copy the document animates
  std::unique_ptr<TAnimatedImage> FBackgroundAnimationObj;
  std::vector<std::unique_ptr<ThtImage>> FOwnImages;  // pictures kept without an image cache
  void ReleaseBackgroundImage();
  // A picture supplied later: Make builds it for the transparency asked for (null: it failed),
  // when it is neither cached nor already there; then everything waiting for it is served.
  void InsertArrived(const ThtString& Src, bool& Reformat,
                     const std::function<std::unique_ptr<ThtImage>(ThtImageTransparency)>& Make);
  // Keeps a picture that arrived for those waiting for it; none of its uses are taken yet.
  ThtImage* KeepForWaiting(const ThtString& Name, std::unique_ptr<ThtImage> Image);
  // Gives every requester waiting for Name its picture (Fresh when there is no cache) or the error.
  void ServeMissing(const ThtString& Name, ThtImage* Fresh, bool Error, bool& Reformat);
  // Layout state
  int SectionCount = 0, CycleNumber = 0, TableNestLevel = 0;
  bool InDoLogic = false;  // a layout pass (CycleNumber) is running
  int ProgressStart = 75;
  bool InLogic2 = false;

  // ---- Pictures
  ThtImageCache* ImageCache = nullptr;  // the viewer's; pictures outlive documents there
  TGetBitmapEvent GetBitmap;
  TGottenBitmapEvent GottenBitmap;
  TGetImageEvent GetImage;
  TGottenImageEvent GottenImage;
  // A picture's name made a file path (relative names against the document).
  std::function<ThtString(const ThtString& Name)> ExpandName;
  struct TMissingImage {
    ThtString Name;
    TImageRequester* Requester;
  };
  std::vector<TMissingImage> MissingImages;  // names waiting for data, in the order asked
  bool IsMissing(const ThtString& Name) const;
  void AddMissing(const ThtString& Name, TImageRequester* Requester);
  void RemoveMissing(TImageRequester* Requester);
  // A picture by name: from the cache, the application, a data URL or a file. FromCache tells that
  // the cache had it; Delay that it comes later (the name should be put in MissingImages). Null
  // when there is none. A picture returned has one use taken for the caller.
  ThtImage* GetTheImage(const ThtString& BMName, ThtImageTransparency& Transparent, bool& FromCache, bool& Delay);
  // A picture the application was waiting to supply; Reformat: the document must be laid out
  // again.
  void InsertImage(const ThtString& Src, std::span<const uint8_t> Data, bool& Reformat);
  void InsertImage(const ThtString& Src, const TBitmap* Bitmap, TColor Color, bool Transparent, bool& Reformat);
  // The document's own background picture.
  void SetBackgroundImage(const ThtString& Name, const PtPositionRec& APRec);
  // Fetched when pictures are shown, the name is set and none is held yet.
  ThtImage* GetBackgroundImage();
  ThtString BackgroundImageName;
  PtPositionRec BackgroundImagePosition;
  bool InsertImage(ThtImage* Image, bool Error) override;

  // ---- Text sections: reading state, links, hover, printing colours and selected text
  TPropStack FPropStack;            // the open elements while reading
  bool FNoBreak = false;            // inside NOBR
  bool StopTab = false;             // too many links for each to get a tab stop
  std::vector<TFontObj*> LinkList;  // not owned: the link font runs, in document order
  // The link ID ends at source position Last: its runs, the last ones of LinkList, say so.
  void SetLinkLast(int ID, int Last);
  TFontObj* ActiveLink = nullptr;    // the link run under the mouse
  TImageObj* ActiveImage = nullptr;  // the picture under the mouse, whose hover state follows it
  // The boxes with a hovered look under the mouse (their looks are Hovered), and those a hit test
  // is finding.
  std::vector<THoverLook*> HoveredLooks, HoverHits;
  bool FLeftButtonDown = false;
  // The left mouse button went down or up: the picture under the mouse shows it pressed or not.
  void LButtonDown(bool Down);
  bool PrintMonoBlack = true, PrintTableBackground = false;
  // Printed pages show the colours and pictures of block backgrounds.
  bool PrintBackground = false;

  // ---- Printing: a print copy is drawn one page area at a time.
  // The page area of a printed page, in the canvas's logical units.
  void SetPageArea(const TRect& R) { FPageArea = R; }
  // The table being printed across pages, and the paged state it hands the paginator (the
  // paginator reads it after each draw; none when no table crosses the page).
  THtmlTable* PrintingTable = nullptr;
  TTablePartRec* TablePartRec = nullptr;
  // For a section of many lines, whether they stand in order down the document and how far the
  // tallest reaches below its top: a printed page then looks only at the lines near it instead of
  // all of them. Worked out once per layout, for the sections printing asks about.
  struct TLineOrder {
    bool InOrder = false;
    int Reach = 0;
  };
  const TLineOrder& LineOrderOf(const void* Section, const std::function<TLineOrder()>& Work);
  // For a block of many items, in painting order: the furthest down any item up to each ends, and
  // the furthest up any item from each on starts (PrintExtent). Worked out once per layout, for the
  // blocks printing asks about.
  struct TListReach {
    std::vector<int64_t> Bot, Top;
  };
  const TListReach& ListReachOf(const void* Block, const std::function<TListReach()>& Work);

 private:
  // Forgets what an earlier layout worked out for LineOrderOf and ListReachOf.
  void KeepPrintOrdersOfThisLayout();
  std::unordered_map<const void*, TLineOrder> FLineOrders;
  std::unordered_map<const void*, TListReach> FListReaches;
  int FPrintOrdersCycle = -1;

 public:
  // The page being drawn, reported with every link drawn while LinkDrawnEvent is set.
  int LinkPage = 0;
  std::function<void(int Page, const ThtString& Url, const ThtString& Target, const TRect& R)> LinkDrawnEvent;
  TSelTextCount* CB = nullptr;  // the sink CopyToClipboard writes to, while it runs
  // Runs CopyToClipboard over the selection into Sink; returns its Terminate.
  int CopyToBuffer(TSelTextCount& Sink);
  ThtString GetSelText();
  int GetSelLength();

  // ---- Forms
  // The window live form controls are made in (not owned); none: they are made without one.
  TControl* PPanel = nullptr;
  // The forms and their controls, made by the reader when the first form or control comes.
  std::unique_ptr<TDocumentForms> Forms;
  TFormEvents FormEvents;
  // Every form's current values, for the history; empty when the document has no form.
  TFormData GetFormcontrolData();
  // Gives the forms values got from GetFormcontrolData, one list per form in order.
  void SetFormcontrolData(const TFormData& Data);
  // Parks every live control out of sight (before the layout changes under them).
  void HideControls();
  // A print copy (IsCopy) read from the same source as Shown paints Shown's controls as they
  // are now: each control is paired with Shown's at the same index of the control list.
  // Returns the number of pairs.
  int ShareFormControls(const ThtDocument& Shown);

  // ---- Panels, progress bars and meters
  // Not owned (their sections own them): the panels, and every embedded control in the order
  // read.
  std::vector<TPanelObj*> PanelList;
  std::vector<TControlObj*> ControlObjList;
  TPanelEvents PanelEvents;
  // Embedded controls not drawn since the view moved leave the screen.
  void HideControlObjs(bool OnlyNotShown);
  // A print copy pairs its embedded controls with Shown's of the same kind at the same index, so
  // that it paints them as they are now; returns the pairs made.
  int ShareControlObjs(const ThtDocument& Shown);
  // What the OBJECT handler answered for each OBJECT read (WantPanel), so that a print copy read
  // again keeps the same objects without asking the host.
  std::vector<bool> ObjectTagAnswers;
  // Lives as long as this document's embedded controls: copies check it before using them.
  std::shared_ptr<int> ControlObjsAlive = std::make_shared<int>(0);
};

}  // namespace quillon
