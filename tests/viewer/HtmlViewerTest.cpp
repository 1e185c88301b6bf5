// The viewer widget on the offscreen platform: loading and its events, errors, scrolling and
// painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <sstream>

#include "layout/Section.h"
#include "platform/qt/QtPlatform.h"
#include "tests/viewer/ViewerFixture.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

namespace quillon {
namespace {

// Converts a QString to the viewer's ThtString through FromQString, so paths built with Qt and
// QTemporaryDir can be passed to LoadFromFile and compared with CurrentFile.
ThtString U(const QString& S) { return FromQString(S); }

// Paragraphs enough to fill many windows, each with an id.
QByteArray LongDocument(int Paragraphs = 200) {
  // The title "Long one" is what the history test reads back from its entries. Each paragraph gets
  // the id "pN", so the fragment tests can look up "p120" or "p150" in IDNameList. The default of
  // 200 paragraphs makes the document tall enough for KeysAndWheelScroll's assert that the range
  // is over 1000.
  QByteArray S = "<html><head><title>Long one</title></head><body>";
  for (int I = 0; I < Paragraphs; ++I)
    S += "<p id=\"p" + QByteArray::number(I) + "\">Paragraph " + QByteArray::number(I) + "</p>";
  return S + "</body></html>";
}

// Adds only a key helper to ViewerFixture; V, Dir and Write, which every test uses, belong to the
// fixture.
class ViewerTest : public ViewerFixture {
 protected:
  // sendEvent delivers the press straight to the viewer and returns after it is handled, so the
  // next line can already check the scroll position. No key release is sent.
  void Key(int Key, Qt::KeyboardModifiers M = Qt::NoModifier) {
    QKeyEvent E(QEvent::KeyPress, Key, M);
    QApplication::sendEvent(V.get(), &E);
  }
};

// Each event is recorded as a string and the whole list is compared at once, so a missing, extra
// or reordered event fails the test. prRunning reports are skipped because how many come and with
// what numbers is not fixed; only the 0 and 100 stages are expected.
TEST_F(ViewerTest, LoadingRaisesItsEventsInOrder) {
  std::vector<std::string> Events;
  V->OnProcessing = [&](THtmlViewer*, bool On) { Events.push_back(On ? "processing on" : "processing off"); };
  V->OnProgress = [&](THtmlViewer*, ThtProgressStage S, int P) {
    if (S != prRunning) Events.push_back("progress " + std::to_string(P));
  };
  V->OnParseBegin = [&](THtmlViewer*, std::unique_ptr<TBuffer>& B) {
    Events.push_back(B ? "parse begin" : "no buffer");
  };
  V->OnParseEnd = [&](THtmlViewer*) { Events.push_back("parse end"); };
  // Only a stop request with an empty source is logged. The document has no background sound, yet
  // a stop still comes before parsing begins.
  V->OnSoundRequest = [&](THtmlViewer*, const ThtString& Src, int, bool Terminate) {
    if (Src.empty() && Terminate) Events.push_back("sound off");
  };
  V->LoadFromString(u"<title>Hello</title><p>Text</p>", u"mem.htm");
  // The order wanted: processing on, progress 0, the sound stop, parse begin and end, progress
  // 100, and processing off last.
  const std::vector<std::string> Expected = {"processing on", "progress 0",   "sound off",     "parse begin",
                                             "parse end",     "progress 100", "processing off"};
  EXPECT_EQ(Events, Expected);
  EXPECT_EQ(V->DocumentTitle(), u"Hello");
  EXPECT_EQ(V->CurrentFile(), u"mem.htm");
  EXPECT_GT(V->MaxVertical(), 0);
  EXPECT_FALSE(V->IsProcessing());
}

// OnParseEnd runs while the first load is still going. The nested LoadFromString and Clear must
// both be refused: the handler runs once, the file stays first.htm and the source is not cleared.
TEST_F(ViewerTest, LoadsAreRefusedWhileOneRuns) {
  int Loads = 0;
  V->OnParseEnd = [&](THtmlViewer* Sender) {
    ++Loads;
    Sender->LoadFromString(u"<p>nested</p>", u"other.htm");  // ignored: a load is running
    Sender->Clear();                                         // likewise
  };
  V->LoadFromString(u"<p>first</p>", u"first.htm");
  EXPECT_EQ(Loads, 1);
  EXPECT_EQ(V->CurrentFile(), u"first.htm");
  // A non-empty source shows that the Clear inside the handler did nothing.
  EXPECT_FALSE(V->DocumentSource().empty());
}

// Each call must throw; the FAIL after it is reached only if the call returns normally. Messages
// are compared exactly, including the quoted path and the final full stop.
TEST_F(ViewerTest, ErrorsCarryTheirMessages) {
  const QString Missing = Dir.filePath("missing.htm");
  try {
    V->LoadFromFile(U(Missing));
    FAIL() << "no exception";
  } catch (const EhtLoadError& E) {
    EXPECT_EQ(std::string(E.what()), "Can't locate '" + Missing.toStdString() + "'.");
  }
  try {
    // LoadDocument accepts no picture type; the buffer holds one character under a dummy name.
    V->LoadDocument(std::make_unique<TBuffer>(ThtStringView(u"x"), u"x"), u"x.gif", ImgType);
    FAIL() << "no exception";
  } catch (const EhtException& E) {
    EXPECT_STREQ(E.what(), "LoadDocument with DocType = 'ImgType' not supported.");
  }
  try {
    V->LoadDocument(nullptr, u"x.htm", HTMLType);
    FAIL() << "no exception";
  } catch (const EhtException& E) {
    EXPECT_STREQ(E.what(), "LoadDocument requires document to load. Parameter 'Document' must not be nil.");
  }
  // Nothing is left half done: the viewer loads the next document.
  EXPECT_FALSE(V->IsProcessing());
  // After three failed calls, a plain load must still lay out content. So every error path has to
  // leave the viewer able to load again, not stuck as processing.
  V->LoadFromString(u"<p>fine</p>");
  EXPECT_GT(V->MaxVertical(), 0);
}

// Loads a long page at a fragment, then checks that Reload restores the exact offset and that a
// new file starts at the top.
TEST_F(ViewerTest, FragmentScrollsToItsTargetAndReloadKeepsThePosition) {
  const QString Page = Write("page.htm", LongDocument());
  // The "#p120" suffix is split off the path. CurrentFile holds the path alone, and the view is
  // scrolled so its position equals the top of the element with that id.
  V->LoadFromFile(U(Page + "#p120"));
  EXPECT_EQ(V->CurrentFile(), U(Page));
  const int Target = V->SectionList().IDNameList.Find(u"p120")->GetYPosition();
  EXPECT_GT(Target, 0);
  EXPECT_EQ(V->VScrollBarPosition(), Target);
  // The extra 37 pixels match no paragraph top. Reload must therefore restore the exact pixel
  // position, not scroll to the fragment target again.
  V->SetVScrollBarPosition(Target + 37);
  V->Reload();
  EXPECT_EQ(V->VScrollBarPosition(), Target + 37);
  // Another file without a fragment starts at the top.
  const QString Other = Write("other.htm", LongDocument(100));
  // The previous position was non-zero, so 0 here shows that a new file without a fragment resets
  // the scroll.
  V->LoadFromFile(U(Other));
  EXPECT_EQ(V->VScrollBarPosition(), 0);
}

// A picture file opens as a document of that one picture; pages show their pictures and their
// background picture, tiled over the window.
TEST_F(ViewerTest, PicturesAndBackgroundPicturesShow) {
  // A 30 by 20 red picture saved as PNG and opened with ImgType. Exactly 600 red pixels means it
  // is drawn once, at its own size, unscaled, and nothing else on screen is pure red.
  QImage Red(30, 20, QImage::Format_RGB32);
  Red.fill(QColor(255, 0, 0));
  const QString Png = Dir.filePath("red.png");
  ASSERT_TRUE(Red.save(Png, "PNG"));
  V->LoadFromFile(U(Png), ImgType);
  QImage Shot = V->grab().toImage();
  int RedPixels = 0;
  for (int Y = 0; Y < Shot.height(); ++Y)
    for (int X = 0; X < Shot.width(); ++X) RedPixels += Shot.pixel(X, Y) == qRgb(255, 0, 0);
  EXPECT_EQ(RedPixels, 30 * 20);

  // A 4 by 4 blue tile used as the body's background picture.
  QImage Tile(4, 4, QImage::Format_RGB32);
  Tile.fill(QColor(0, 0, 255));
  ASSERT_TRUE(Tile.save(Dir.filePath("tile.png"), "PNG"));
  V->LoadFromFile(U(Write("bg.htm", "<body background=tile.png><p>text</p>")));
  Shot = V->grab().toImage();
  // The pixel checked is at half the width and 30 pixels above the bottom, well below the single
  // line of text. Blue there shows the tile is repeated over the window, not only behind the text.
  EXPECT_EQ(Shot.pixel(V->width() / 2, V->height() - 30), qRgb(0, 0, 255)) << "far below the text";
}

// The application promises a picture and delivers it later; the page is laid out again for its
// size and shows it.
TEST_F(ViewerTest, PicturesSuppliedLaterAppear) {
  // The PNG is encoded into memory, so its bytes can be handed over later through InsertImage
  // rather than read from a file.
  QImage Red(30, 20, QImage::Format_RGB32);
  Red.fill(QColor(255, 0, 0));
  QByteArray Png;
  QBuffer Buffer(&Png);
  Buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Red.save(&Buffer, "PNG"));
  std::vector<ThtString> Asked;
  // Returning raWait leaves the byte vector empty and tells the viewer the picture comes later.
  // The source asked for is recorded to check that it was requested once, by its name as written.
  V->OnImageRequest = [&](THtmlViewer*, const ThtString& Src, std::vector<uint8_t>&) {
    Asked.push_back(Src);
    return raWait;
  };
  V->LoadFromString(u"<body style='margin:0'><img src=later.png>");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0], u"later.png");
  auto CountRed = [&] {
    const QImage Shot = V->grab().toImage();
    int N = 0;
    for (int Y = 0; Y < Shot.height(); ++Y)
      for (int X = 0; X < Shot.width(); ++X) N += Shot.pixel(X, Y) == qRgb(255, 0, 0);
    return N;
  };
  // Before the bytes arrive, no red is shown.
  EXPECT_EQ(CountRed(), 0);
  V->InsertImage(u"later.png", std::vector<uint8_t>(Png.begin(), Png.end()));
  QElapsedTimer T;
  T.start();
  while (CountRed() != 30 * 20 && T.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(CountRed(), 30 * 20);
}

// Find's second argument turns on case matching; FindEx's third argument searches backwards.
TEST_F(ViewerTest, SelectingFindingAndCopying) {
  V->LoadFromString(u"<body style='margin:0'><p>alpha beta gamma</p><p>delta beta café1 end</p>");
  ThtDocument& D = V->SectionList();
  // Find moves on from the caret; backwards it stops at the start of each match.
  EXPECT_TRUE(V->Find(u"BETA", false));
  EXPECT_EQ(V->SelText(), u"beta");
  // SelB is the selection's start as a document position; First keeps the first match's place for
  // the comparisons below.
  const int First = D.SelB;
  EXPECT_TRUE(V->Find(u"beta", true));
  EXPECT_GT(D.SelB, First);
  // The failed third search leaves the selection on the second match.
  EXPECT_FALSE(V->Find(u"beta", true)) << "no third one; nothing changes";
  EXPECT_GT(D.SelB, First);
  // The caret is after the second match, so the first backward search finds that same match again;
  // only the second backward search reaches the first.
  EXPECT_TRUE(V->FindEx(u"beta", true, true));
  EXPECT_GT(D.SelB, First) << "the caret was after the second match: it is found again";
  EXPECT_TRUE(V->FindEx(u"beta", true, true));
  EXPECT_EQ(D.SelB, First);

  // A double click takes the whole word, digits and letters above 191 included.
  int X, Y;
  // Selects "caf" with case matching. SelB + 1 is a position inside that word, which
  // DisplayPosToXy turns into coordinates.
  ASSERT_TRUE(V->Find(u"caf", true));
  ASSERT_TRUE(V->DisplayPosToXy(D.SelB + 1, X, Y));
  // YOff is subtracted to turn document Y into window Y. The offsets 1 and 3 put the point inside
  // the glyph, not on its edge.
  V->HTMLMouseDblClk(X + 1, Y + 3 - V->SectionList().YOff);
  // "café1" comes back whole, so é and the digit 1 both count as word characters.
  EXPECT_EQ(V->SelText(), u"café1");

  // A drag selects the same text either way; the selection length says where the caret is.
  int X1, Y1, X2, Y2;
  // Positions 0 and 5 are the start and end of "alpha". The first drag runs right to left and the
  // second left to right; both must select the same text.
  ASSERT_TRUE(V->DisplayPosToXy(0, X1, Y1));
  ASSERT_TRUE(V->DisplayPosToXy(5, X2, Y2));
  V->HTMLMouseDown(Qt::LeftButton, 0, X2 + 1, Y2 + 3);
  V->HTMLMouseMove(0, X1 + 1, Y1 + 3);
  V->HTMLMouseUp(Qt::LeftButton, 0, X1 + 1, Y1 + 3);
  EXPECT_EQ(V->SelText(), u"alpha");
  V->HTMLMouseDown(Qt::LeftButton, 0, X1 + 1, Y1 + 3);
  V->HTMLMouseMove(0, X2 + 1, Y2 + 3);
  V->HTMLMouseUp(Qt::LeftButton, 0, X2 + 1, Y2 + 3);
  EXPECT_EQ(V->SelText(), u"alpha");

  // SelectAll covers both paragraphs, from "alpha" to "end".
  V->SelectAll();
  EXPECT_NE(V->SelText().find(u"gamma"), ThtString::npos);
  EXPECT_NE(V->SelText().find(u"end"), ThtString::npos);
  // With NoSelect on, a caret at 0 and SelectAll yield no selected text.
  V->SetNoSelect(true);
  V->SetSelStart(0);
  V->SelectAll();
  EXPECT_TRUE(V->SelText().empty());
}

// The HTML fragment's offsets count the bytes of its UTF-8 data, whatever the document's encoding.
TEST_F(ViewerTest, FindIgnoresCaseInEveryScript) {
  // The text mixes Cyrillic, Greek and accented Latin, one character outside the basic plane that
  // is stored as a surrogate pair, U+01C5, and the word Straße.
  V->LoadFromString(
      u"<p>Ein Straße \u041C\u043E\u0441\u043A\u0432\u0430 \u0391\u0398\u0397\u039D\u0391 "
      u"\u00C9t\u00C9 \U00010400 \u01C5</p>");
  // Each case gives the search text and the text that must be selected, or nullptr when nothing
  // must be found.
  struct Case {
    const char16_t* What;
    const char16_t* Found;
  } Cases[] = {
      {u"\u043C\u043E\u0441\u043A\u0432\u0430", u"\u041C\u043E\u0441\u043A\u0432\u0430"},
      {u"\u041C\u041E\u0421\u041A\u0412\u0410", u"\u041C\u043E\u0441\u043A\u0432\u0430"},
      {u"\u03B1\u03B8\u03B7\u03BD\u03B1", u"\u0391\u0398\u0397\u039D\u0391"},
      {u"\u00E9t\u00E9", u"\u00C9t\u00C9"},
      {u"\U00010428", u"\U00010400"},
      {u"\u01C6", u"\u01C5"},
      {u"STRASSE", nullptr},
  };
  // STRASSE must not find Straße, so ß is never matched by SS. The lowercase U+01C6 must find
  // U+01C5, and the surrogate pair U+10428 must find U+10400.
  for (const Case& C : Cases) {
    // The selection and caret are reset before each case, so every search starts at the top of the
    // document, not after the previous match.
    V->SectionList().SelB = V->SectionList().SelE = 0;
    V->SetCaretPos(0);
    EXPECT_EQ(V->Find(C.What, false), C.Found != nullptr) << ToUtf8(C.What);
    if (C.Found) EXPECT_EQ(V->SelText(), C.Found) << ToUtf8(C.What);
  }
  // With case matching on, the lowercase Cyrillic word does not find its capitalised form.
  EXPECT_FALSE(V->Find(u"\u043C\u043E\u0441\u043A\u0432\u0430", true)) << "matching case";
}

TEST_F(ViewerTest, CopiedFragmentsHaveExactOffsets) {
  // The guillemets take two bytes each in UTF-8, so "«two»" is 7 bytes but 5 characters. Offsets
  // counted in characters would cut the fragment in the wrong place.
  V->LoadFromString(
      u"<html><head><meta charset=utf-8><title>t</title></head><body><p>one «two» three</p></body></html>");
  ASSERT_TRUE(V->Find(u"«two»", true));
  const std::string Data = V->SelectionAsHtmlFragment();
  // Reads up to 10 characters after a label; stoul stops at the first non-digit, so a line ending
  // after the number does no harm.
  auto Number = [&](const std::string& Label) { return std::stoul(Data.substr(Data.find(Label) + Label.size(), 10)); };
  const size_t StartHtml = Number("StartHTML:"), EndHtml = Number("EndHTML:");
  const size_t StartFragment = Number("StartFragment:"), EndFragment = Number("EndFragment:");
  // EndHTML must equal the whole data size, and StartHTML must point at "<!DOCTYPE".
  EXPECT_EQ(EndHtml, Data.size());
  EXPECT_EQ(Data.compare(StartHtml, 9, "<!DOCTYPE"), 0);
  EXPECT_EQ(Data.substr(StartFragment, EndFragment - StartFragment), "«two»");
  // The document's meta element is left out of the copied HTML. The source URL used for a document
  // loaded from a string is the fixed unsaved name.
  EXPECT_EQ(Data.find("<meta"), std::string::npos);
  EXPECT_NE(Data.find("SourceURL:unsaved:///THtmlViewer.htm"), std::string::npos);
  EXPECT_NE(Data.find("<style> body {font-size: "), std::string::npos);
  V->CopyToClipboard();
  // The plain-text clipboard gets only the selected text, decoded from UTF-8.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("«two»"));
}

TEST_F(ViewerTest, HistoryGoesBackAndForwardAndForgetsWhatWasAhead) {
  // At most six entries are kept, as the check after the six extra loads shows.
  V->SetHistoryMaxCount(6);
  int Changes = 0;
  V->OnHistoryChange = [&](THtmlViewer*) { ++Changes; };
  std::vector<QString> Pages;
  for (int I = 0; I < 3; ++I) Pages.push_back(Write(QString("p%1.htm").arg(I), LongDocument()));
  // Three loads give three entries. Item(0) is the newest one (Pages[2]), and each entry keeps its
  // document's title.
  for (const QString& P : Pages) V->LoadFromFile(U(P));
  EXPECT_EQ(V->History().Count(), 3);
  EXPECT_EQ(V->History().Item(0)->Url, U(Pages[2]));
  EXPECT_EQ(V->History().Item(1)->Title, u"Long one");
  EXPECT_GT(Changes, 0);
  // Back keeps the place each document was left at.
  V->SetVScrollBarPosition(300);
  V->HistoryBack();
  EXPECT_EQ(V->CurrentFile(), U(Pages[1]));
  V->HistoryBack();
  EXPECT_EQ(V->CurrentFile(), U(Pages[0]));
  V->HistoryForward();
  V->HistoryForward();
  EXPECT_EQ(V->CurrentFile(), U(Pages[2]));
  EXPECT_EQ(V->VScrollBarPosition(), 300);
  // Going back, then somewhere new, drops what was ahead.
  V->HistoryBack();
  V->LoadFromFile(U(Write("new.htm", LongDocument())));
  EXPECT_EQ(V->History().Count(), 3);
  EXPECT_EQ(V->History().Item(1)->Url, U(Pages[1]));
  // At most six documents are kept.
  for (int I = 0; I < 6; ++I) V->LoadFromFile(U(Write(QString("more%1.htm").arg(I), "<p>x")));
  EXPECT_EQ(V->History().Count(), 6);
  // A link already followed shows as visited in the next document that has it.
  const QString Target = Write("target.htm", "<p>t");
  // The visited link is added by full path. The relative href "target.htm" must resolve against
  // links.htm's folder to match it; other.htm was never added.
  V->AddVisitedLink(U(Target));
  V->LoadFromFile(U(Write("links.htm", "<a href=target.htm>seen</a> <a href=other.htm>not</a>")));
  ASSERT_EQ(V->SectionList().LinkList.size(), 2u);
  EXPECT_TRUE(V->SectionList().LinkList[0]->Visited());
  EXPECT_FALSE(V->SectionList().LinkList[1]->Visited());
}

// The "IDEXPAND_" prefix is matched in either case. The rest of the name, "menu", chooses the pair
// of ids menuPlus and menuMinus.
TEST_F(ViewerTest, ExpandLinksSwapTheirPairOfElements) {
  V->LoadFromString(u"<div id=menuPlus>more</div><div id=menuMinus style='display:none'>less</div>");
  // The display menuPlus has at first is kept as Shown, so the test does not rely on which value a
  // visible div gets.
  const ThtDisplayStyle Shown = V->IDDisplay(u"menuPlus");
  EXPECT_TRUE(V->ToggleIDExpand(u"IDEXPAND_menu"));
  EXPECT_EQ(V->IDDisplay(u"menuPlus"), pdNone);
  EXPECT_EQ(V->IDDisplay(u"menuMinus"), Shown);
  EXPECT_TRUE(V->ToggleIDExpand(u"idexpand_menu"));
  EXPECT_EQ(V->IDDisplay(u"menuPlus"), Shown);
  // A name without the prefix is not an expand link, and the call returns false.
  EXPECT_FALSE(V->ToggleIDExpand(u"menu.htm"));
}

TEST_F(ViewerTest, PicturesUnderTheMouseAreReported) {
  QImage Red(30, 20, QImage::Format_RGB32);
  Red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(Red.save(Dir.filePath("red.png"), "PNG"));
  V->LoadFromFile(U(Write("img.htm", "<body style='margin:0'><img src=red.png>")));
  // The pictures get their place when painted, so the page is grabbed once before any mouse event.
  V->grab();  // pictures know their place once painted
  std::vector<std::string> Seen;
  // The handler logs the coordinates and whether an object came with them. Moving off the picture
  // must add no entry at all, not even one with a null object.
  V->OnImageOver = [&](THtmlViewer*, void* Obj, unsigned, int IX, int IY) {
    Seen.push_back("over " + std::to_string(IX) + "," + std::to_string(IY) + (Obj ? "" : " none"));
  };
  V->OnImageClick = [&](THtmlViewer*, void*, Qt::MouseButton, unsigned, int IX, int IY) {
    Seen.push_back("click " + std::to_string(IX) + "," + std::to_string(IY));
  };
  // The body has no margin, so the picture sits at the origin and the reported coordinates equal
  // the mouse coordinates.
  V->HTMLMouseMove(0, 5, 6);
  V->HTMLMouseMove(0, 200, 200);  // beside the picture: nothing
  V->HTMLMouseDown(Qt::LeftButton, 0, 7, 8);
  V->HTMLMouseUp(Qt::LeftButton, 0, 7, 8);
  EXPECT_EQ(Seen, (std::vector<std::string>{"over 5,6", "click 7,8"}));
}

TEST_F(ViewerTest, ScrollBarsFollowTheDocument) {
  V->LoadFromString(u"<p>short</p>");
  EXPECT_FALSE(V->VScrollBar()->isVisible());
  EXPECT_FALSE(V->HScrollBar()->isVisible());
  // With no bars, the panel is 398 pixels wide. With the vertical bar it loses the bar's width, as
  // the check below expects.
  EXPECT_EQ(V->PaintPanel()->width(), 398);  // the border's room only

  V->LoadFromString(FromQString(QString::fromUtf8(LongDocument())));
  EXPECT_TRUE(V->VScrollBar()->isVisible());
  EXPECT_FALSE(V->HScrollBar()->isVisible());
  EXPECT_EQ(V->PaintPanel()->width(), 398 - V->VScrollBar()->width());
  // The vertical range is the document's height less the panel's height.
  EXPECT_EQ(V->VScrollBarRange(), V->MaxVertical() - V->PaintPanel()->height());

  V->LoadFromString(u"<div style=\"width: 3000px\">wide</div>");
  EXPECT_TRUE(V->HScrollBar()->isVisible());
  // A position far past the end is clamped to the scroll width less the panel width.
  V->SetHScrollBarPosition(100000);
  EXPECT_EQ(V->HScrollBarPosition(), V->ScrollWidth() - V->PaintPanel()->width());
}

TEST_F(ViewerTest, KeysAndWheelScroll) {
  V->LoadFromString(FromQString(QString::fromUtf8(LongDocument())));
  const int Range = V->VScrollBarRange();
  ASSERT_GT(Range, 1000);
  Key(Qt::Key_Down);
  // One Down arrow scrolls 16 pixels.
  EXPECT_EQ(V->VScrollBarPosition(), 16);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(V->VScrollBarPosition(), 16 + V->VScrollBar()->pageStep());
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(V->VScrollBarPosition(), Range);
  // At the end, PageDown is clamped and the position stays at Range.
  Key(Qt::Key_PageDown);
  EXPECT_EQ(V->VScrollBarPosition(), Range);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(V->VScrollBarPosition(), 0);

  // One notch down scrolls the system's lines × 16 pixels; a touchpad's thirds add up to a notch.
  const int Step = 16 * QApplication::wheelScrollLines();
  bool Handled = false;
  V->HTMLMouseWheel(0, -120, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(V->VScrollBarPosition(), Step);
  for (int I = 0; I < 3; ++I) V->HTMLMouseWheel(0, -40, Handled);
  EXPECT_EQ(V->VScrollBarPosition(), 2 * Step);
  // The document follows the bar.
  EXPECT_EQ(V->SectionList().YOff, 2 * Step);

  // A document shorter than the window takes no wheel.
  V->LoadFromString(u"<p>short</p>");
  // When the document is shorter than the window, Handled stays false and nothing scrolls, which
  // leaves the wheel to other handlers.
  V->HTMLMouseWheel(0, -120, Handled);
  EXPECT_FALSE(Handled);
  EXPECT_EQ(V->VScrollBarPosition(), 0);
}

// Middle-button mode scrolls on its own, a step every 100 ms, faster the farther the mouse is.
TEST_F(ViewerTest, MiddleButtonModeScrollsWhileTheMouseIsAway) {
  V->LoadFromString(FromQString(QString::fromUtf8(LongDocument())));
  // A middle press at (10, 20) turns the mode on.
  V->HTMLMouseDown(Qt::MiddleButton, 0, 10, 20);
  // The cursor is placed 56 pixels below the press. The step this gives is 10 pixels, which the
  // Pos % 10 check below relies on.
  QCursor::setPos(V->PaintPanel()->mapToGlobal(QPoint(10, 20 + 16 + 4 * 10)));  // 10 pixels a step
  // If the platform did not move the cursor, the test cannot run and is skipped.
  if (V->PaintPanel()->mapFromGlobal(QCursor::pos()).y() != 20 + 16 + 40) GTEST_SKIP() << "no cursor here";
  // The move starts the timed scrolling, marked by vsMouseScrolling.
  V->HTMLMouseMove(0, 10, 20 + 16 + 40);
  EXPECT_TRUE(V->ViewerState().Contains(vsMouseScrolling));
  // The first step comes at once, then one per 100 ms; a busy machine only makes them later.
  QElapsedTimer T;
  T.start();
  while (V->VScrollBarPosition() < 30 && T.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  const int Pos = V->VScrollBarPosition();
  EXPECT_GE(Pos, 30);
  // A position that is a multiple of 10 shows each step is the same 10 pixels.
  EXPECT_EQ(Pos % 10, 0);
  // Back near the press point: the steps stop, the mode stays.
  QCursor::setPos(V->PaintPanel()->mapToGlobal(QPoint(10, 25)));
  T.restart();
  while (V->ViewerState().Contains(vsMouseScrolling) && T.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  const int Stopped = V->VScrollBarPosition();
  EXPECT_FALSE(V->ViewerState().Contains(vsMouseScrolling));
  EXPECT_TRUE(V->ViewerState().Contains(vsMiddleScrollOn));
  T.restart();
  while (T.elapsed() < 250) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(V->VScrollBarPosition(), Stopped);
}

TEST_F(ViewerTest, MiddleButtonModeEndsOnAKey) {
  V->LoadFromString(FromQString(QString::fromUtf8(LongDocument())));
  V->HTMLMouseDown(Qt::MiddleButton, 0, 10, 100);
  // A release at the press point leaves the mode on.
  V->HTMLMouseUp(Qt::MiddleButton, 0, 10, 100);  // released where pressed: the mode stays
  EXPECT_TRUE(V->ViewerState().Contains(vsMiddleScrollOn));
  // The key ends the mode and is not handled as a scroll; otherwise the position would be 16.
  Key(Qt::Key_Down);  // ends the mode and does not scroll
  EXPECT_FALSE(V->ViewerState().Contains(vsMiddleScrollOn));
  EXPECT_EQ(V->VScrollBarPosition(), 0);
}

// The darkest pixel's row in a band of the image, or -1 when the band is blank.
int InkRow(const QImage& Img, int Left, int Right) {
  // Scans rows from the top, and within the band [Left, Right) clipped to the width, returns the
  // first row holding a pixel with gray below 128.
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = Left; X < Right && X < Img.width(); ++X)
      if (qGray(Img.pixel(X, Y)) < 128) return Y;
  return -1;
}

TEST_F(ViewerTest, PaintingPutsInkWhereTheTextIs) {
  V->SetDefBackground(clWhite);
  V->SetFontColor(clBlack);
  // The 100-pixel div with no margins puts the X's just below row 100.
  V->LoadFromString(
      u"<body style=\"margin: 0\"><div style=\"height: 100px\"></div><p style=\"margin: 0\">"
      u"XXXXXXXX</p></body>");
  // Lets pending events run before the panel is grabbed.
  QApplication::processEvents();
  QImage Img = V->PaintPanel()->grab().toImage();
  ASSERT_FALSE(Img.isNull());
  // Columns 0 to 60 cover the first X's. The ink must start between rows 100 and 130: below the
  // empty div, within one line.
  const int Row = InkRow(Img, 0, 60);
  EXPECT_GE(Row, 100);
  EXPECT_LT(Row, 130);
  // The top hundred pixels are the background colour.
  EXPECT_EQ(Img.pixelColor(5, 50), QColor(Qt::white));

  // Scrolled by 50 pixels, the text moves up by 50.
  V->LoadFromString(
      u"<body style=\"margin: 0\"><div style=\"height: 100px\"></div><p style=\"margin: 0\">"
      u"XXXXXXXX</p><div style=\"height: 2000px\"></div></body>");
  // The 2000-pixel div makes the page tall enough to scroll by 50. The content above is the same,
  // so Row still applies.
  V->SetVScrollBarPosition(50);
  Img = V->PaintPanel()->grab().toImage();
  EXPECT_EQ(InkRow(Img, 0, 60), Row - 50);
}

TEST_F(ViewerTest, BodyBackgroundFillsTheWindow) {
  V->SetDefBackground(clWhite);
  V->LoadFromString(u"<body bgcolor=\"#336699\"><p>x</p></body>");
  QApplication::processEvents();
  QImage Img = V->PaintPanel()->grab().toImage();
  // Below the text, where the document paints nothing, the body's colour shows.
  EXPECT_EQ(Img.pixelColor(Img.width() - 5, Img.height() - 5), QColor(0x33, 0x66, 0x99));
  // The next document without one has the viewer's default again.
  V->LoadFromString(u"<p>x</p>");
  Img = V->PaintPanel()->grab().toImage();
  EXPECT_EQ(Img.pixelColor(Img.width() - 5, Img.height() - 5), QColor(Qt::white));
}

TEST_F(ViewerTest, ImageDocumentNameIsEscaped) {
  // A picture's name with a double quote and an ampersand stays one attribute value.
  std::istringstream Picture("not really a picture");
  // The stream holds no real picture. The viewer wraps the name in an img element, escaping the
  // quote as &quot; and the ampersand as &amp;, and treats the result as HTML.
  V->LoadFromStream(Picture, u"/tmp/a\"b&c.png", ImgType);
  EXPECT_EQ(V->CurrentFile(), u"/tmp/a\"b&c.png");
  EXPECT_EQ(V->DocumentSource(), u"<img src=\"/tmp/a&quot;b&amp;c.png\">");
  EXPECT_EQ(V->CurrentFileType(), HTMLType);
}

TEST_F(ViewerTest, SettingsAreClamped) {
  V->SetImageCacheCount(25);
  // The picture cache count is clamped to 0..20, and the print scale to 0.125..8.
  EXPECT_EQ(V->ImageCacheCount(), 20);
  V->SetImageCacheCount(-3);
  EXPECT_EQ(V->ImageCacheCount(), 0);
  V->SetPrintScale(10);
  EXPECT_EQ(V->PrintScale(), 8.0);
  V->SetPrintScale(0.1);
  EXPECT_EQ(V->PrintScale(), 0.125);
  // Spaces around the server root and its trailing slash are removed.
  V->SetServerRoot(u"  /srv/site/  ");
  EXPECT_EQ(V->ServerRoot(), u"/srv/site");
  // A name with a leading slash is taken from under the server root, with %20 decoded to a space.
  // A name with a scheme is left as it is.
  EXPECT_EQ(V->HtmlExpandFilename(u"/pics/a%20b.gif"), u"/srv/site/pics/a b.gif");
  EXPECT_EQ(V->HtmlExpandFilename(u"http://example.org/x"), u"http://example.org/x");
}

TEST_F(ViewerTest, MetaRefreshIsReportedAfterTheLoad) {
  int Delay = -1;
  ThtString Url;
  // The handler is called during LoadFromString, so Delay and Url can be checked right after it.
  V->OnMetaRefresh = [&](THtmlViewer*, int D, const ThtString& U) {
    Delay = D;
    Url = U;
  };
  V->LoadFromString(u"<meta http-equiv=\"Refresh\" content=\"0; URL=next.htm\"><p>x</p>");
  // A delay of 0 is reported as 1.
  EXPECT_EQ(Delay, 1);  // a delay of 0 waits one second
  EXPECT_EQ(Url, u"next.htm");
  Delay = -1;
  // A content with no number is not reported at all; Delay was reset to -1 to show that.
  V->LoadFromString(u"<meta http-equiv=\"refresh\" content=\"soon\"><p>x</p>");
  EXPECT_EQ(Delay, -1);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Text that wraps never makes the document wider than the window.
TEST_F(ViewerTest, WrappedTextNeedsNoHorizontalBar) {
  // The cases test body margins, list items, and a paragraph in a nested list with a left margin.
  const char16_t* Cases[] = {
      u"<body style=\"margin: 0 30px\"><p>The quick brown fox jumps over the lazy dog again and again and again and "
      u"again and again until the line must wrap more than once.</p></body>",
      u"<ul><li>The quick brown fox jumps over the lazy dog again and again and again and again and again until "
      u"the line wraps.</li><li>Short</li></ul>",
      u"<body style=\"margin-left: 50px\"><ol><li><p>Nested paragraph text that is long enough to wrap around "
      u"the width of the window at least once or twice.</p></li></ol></body>",
  };
  for (const char16_t* Html : Cases) {
    V->LoadFromString(Html);
    // Wrapped text may not make the scroll width larger than the panel's width.
    EXPECT_LE(V->ScrollWidth(), V->PaintPanel()->width()) << ToUtf8(Html);
    EXPECT_FALSE(V->HScrollBar()->isVisible()) << ToUtf8(Html);
  }
  // A word that cannot wrap still widens it, by its width and the indents before it.
  V->LoadFromString(u"<body style=\"margin: 0 0 0 30px\"><p>" + ThtString(200, u'W') + u"</p></body>");
  EXPECT_GT(V->ScrollWidth(), V->PaintPanel()->width());
  EXPECT_TRUE(V->HScrollBar()->isVisible());
  const int Wide = V->ScrollWidth();
  V->LoadFromString(u"<body style=\"margin: 0 0 0 130px\"><p>" + ThtString(200, u'W') + u"</p></body>");
  // Raising the left margin by 100 widens the document by exactly 100.
  EXPECT_EQ(V->ScrollWidth(), Wide + 100);
}

// Clicking a link: the application may take it; otherwise the viewer follows it once the click
// is over.
TEST_F(ViewerTest, ClickedLinksAreFollowedAfterTheClick) {
  const QString Target = Write("b.htm", LongDocument());
  Write("notes.txt", "plain <b>text</b>\n");
  const QString Start = Write("a.htm",
                              "<body style=\"margin: 0\"><a href=\"b.htm#p150\">LINKLINKLINK</a><br>"
                              "<a href=\"missing.htm\">MISSINGMISSING</a><br><a href=\"notes.txt\">NOTESNOTES</a>"
                              "</body>");
  std::vector<ThtString> Offered;
  bool TakeIt = false;
  // The handler gets the href as written and decides, through Handled, whether the viewer goes on.
  V->OnHotSpotClick = [&](THtmlViewer*, const ThtString& Src, bool& Handled) {
    Offered.push_back(Src);
    Handled = TakeIt;
  };
  std::string Error;
  V->OnLinkError = [&](THtmlViewer*, const std::string& Message) { Error = Message; };
  // Checks right after the release that no handler has run yet. The link is offered only once
  // processEvents runs the pending work, which is why Offered is cleared before each click.
  auto Click = [&](int Y) {
    V->HTMLMouseMove(0, 5, Y);
    V->HTMLMouseDown(Qt::LeftButton, 0, 5, Y);
    V->HTMLMouseUp(Qt::LeftButton, 0, 5, Y);
    EXPECT_EQ(Offered.size(), 0u) << "nothing happens inside the click";
    QApplication::processEvents();
  };
  V->LoadFromFile(U(Start));
  // Taken by the application: nothing more happens.
  TakeIt = true;
  // With no body margin, y = 5 falls on the first link.
  Click(5);
  EXPECT_EQ(Offered, std::vector<ThtString>{u"b.htm#p150"});
  EXPECT_EQ(V->CurrentFile(), U(Start));
  // Not taken: a missing file is reported and the document stays.
  TakeIt = false;
  Offered.clear();
  int Y = 5;
  // Moves down 2 pixels at a time, up to 200, until the URL under the mouse is missing.htm; Y is
  // then on the second link.
  V->HTMLMouseMove(0, 5, Y);
  while (V->URL() != u"missing.htm" && Y < 200) V->HTMLMouseMove(0, 5, Y += 2);
  ASSERT_EQ(V->URL(), u"missing.htm");
  Click(Y);
  // The error reaches OnLinkError, and the current document stays.
  EXPECT_NE(Error.find("Can't locate '"), std::string::npos);
  EXPECT_EQ(V->CurrentFile(), U(Start));
  // A text file opens as text.
  Offered.clear();
  while (V->URL() != u"notes.txt" && Y < 200) V->HTMLMouseMove(0, 5, Y += 2);
  Click(Y);
  EXPECT_EQ(V->CurrentFileType(), TextType);
  // The text file opens as TextType, and its source keeps "<b>" as plain characters.
  EXPECT_NE(V->DocumentSource().find(u"<b>"), ThtString::npos);
  // Another page, scrolled to its target.
  V->LoadFromFile(U(Start));
  Offered.clear();
  Click(5);
  EXPECT_EQ(V->CurrentFile(), U(Target));
  EXPECT_EQ(V->VScrollBarPosition(), V->SectionList().IDNameList.Find(u"p150")->GetYPosition());
}

TEST_F(ViewerTest, DisplayOfAnElementChangesByItsId) {
  V->LoadFromString(u"<p>Always</p><div id=\"more\" style=\"display: none\"><p>One</p><p>Two</p><p>Three</p></div>");
  EXPECT_EQ(V->IDDisplay(u"more"), pdNone);
  // An id that no element has gives pdUnassigned.
  EXPECT_EQ(V->IDDisplay(u"nothing"), pdUnassigned);
  const int Before = V->MaxVertical();
  V->SetIDDisplay(u"more", pdBlock);
  // Reformat lays out the page again after the display change; three paragraphs add more than 30
  // pixels.
  V->Reformat();
  EXPECT_GT(V->MaxVertical(), Before + 30);
  V->SetIDDisplay(u"more", pdNone);
  V->Reformat();
  // Hiding the block again gives back exactly the first height.
  EXPECT_EQ(V->MaxVertical(), Before);
}

TEST_F(ViewerTest, TheViewFollowsTheKeyboardFocus) {
  V->LoadFromString(FromQString(QString::fromUtf8(LongDocument())));
  const int H = V->PaintPanel()->height();
  // The second argument is false for a form control and true for a link. A y of 100 is already in
  // view, so nothing scrolls.
  V->FormControlEnterEvent(100, false);  // in view: stays
  EXPECT_EQ(V->VScrollBarPosition(), 0);
  V->FormControlEnterEvent(H - 10, false);  // too near the bottom: centred
  // Near the bottom, the target is centred: the position becomes y less half the panel height.
  EXPECT_EQ(V->VScrollBarPosition(), H - 10 - H / 2);
  V->FormControlEnterEvent(3000, true);  // a link below: centred too
  EXPECT_EQ(V->VScrollBarPosition(), 3000 - H / 2);
  V->FormControlEnterEvent(1000, true);  // a link above: at the top
  // A link above the current view goes to the top: the position becomes its y.
  EXPECT_EQ(V->VScrollBarPosition(), 1000);
}

// The head elements reach the application through the viewer's events, in document order.
TEST_F(ViewerTest, HeadElementsRaiseTheirEvents) {
  std::vector<std::string> Log;
  V->OnMeta = [&](THtmlViewer*, const ThtString& HttpEq, const ThtString& Name, const ThtString& Content) {
    Log.push_back("meta " + ToUtf8(HttpEq) + "|" + ToUtf8(Name) + "|" + ToUtf8(Content));
  };
  V->OnLink = [&](THtmlViewer*, const ThtString& Rel, const ThtString& Rev, const ThtString& Href) {
    Log.push_back("link " + ToUtf8(Rel) + "|" + ToUtf8(Rev) + "|" + ToUtf8(Href));
  };
  V->OnScript = [&](THtmlViewer*, const ThtString& Name, const ThtString& Type, const ThtString& Src,
                    const ThtString& Script) {
    Log.push_back("script " + ToUtf8(Name) + "|" + ToUtf8(Type) + "|" + ToUtf8(Src) + "|" + ToUtf8(Script));
  };
  V->OnSoundRequest = [&](THtmlViewer*, const ThtString& Src, int Loop, bool Terminate) {
    Log.push_back("sound " + ToUtf8(Src) + "|" + std::to_string(Loop) + "|" + (Terminate ? "stop" : "play"));
  };
  V->LoadFromString(
      u"<html><head><title>Head test</title><base href=\"file:///srv/docs/\">"
      u"<meta name=\"author\" content=\"Ann\"><link rel=\"next\" href=\"two.htm\">"
      u"<script type=\"text/javascript\">if (a < b) go();</script><bgsound src=\"tune.wav\" loop=\"2\">"
      u"</head><body><p>x</p></body></html>");
  // The stop for any previous sound comes first, then the head elements in order; bgsound plays
  // last, with loop 2. Empty fields are empty between the bars, and the script text keeps its "<".
  const std::vector<std::string> Expected = {"sound |0|stop", "meta |author|Ann", "link next||two.htm",
                                             "script |text/javascript||if (a < b) go();", "sound tune.wav|2|play"};
  EXPECT_EQ(Log, Expected);
  EXPECT_EQ(V->DocumentTitle(), u"Head test");
  // The base element sets Base.
  EXPECT_EQ(V->Base(), u"file:///srv/docs/");
  // Names are then relative to the base.
  EXPECT_EQ(V->HtmlExpandFilename(u"pic.gif"), u"/srv/docs/pic.gif");
}

// An inline frame's viewer starts with the settings and handlers of the one it is made from.
TEST_F(ViewerTest, CopiesShareSettingsAndHandlers) {
  V->SetFontName(u"DejaVu Sans");
  V->SetFontSize(15);
  V->SetDefBackground(0x123456);
  V->SetServerRoot(u"/srv/www");
  V->SetQuirksMode(qmQuirks);
  V->SetScrollBars(ssVertical);
  V->SetHtOptions(THtmlViewerOptions{htShowVScroll, htNoFocusRect});
  V->SetBase(u"file:///docs/");
  int Clicks = 0;
  V->OnHotSpotClick = [&](THtmlViewer*, const ThtString&, bool& Handled) {
    ++Clicks;
    Handled = true;
  };
  std::unique_ptr<THtmlViewer> Frame = V->CreateIFrameControl();
  ASSERT_TRUE(Frame);
  // The frame's viewer waits at x = -4000 until the document places it.
  EXPECT_EQ(Frame->x(), -4000);  // parked until the document places it
  EXPECT_EQ(Frame->DefFontName(), u"DejaVu Sans");
  EXPECT_EQ(Frame->DefFontSize(), 15);
  EXPECT_EQ(Frame->DefBackground(), TColor(0x123456));
  // The default background also reaches the paint panel's colour.
  EXPECT_EQ(Frame->PaintPanel()->Color(), TColor(0x123456));
  EXPECT_EQ(Frame->ServerRoot(), u"/srv/www");
  EXPECT_EQ(Frame->QuirksMode(), qmQuirks);
  EXPECT_EQ(Frame->ScrollBars(), ssVertical);
  EXPECT_EQ(Frame->HtOptions(), (THtmlViewerOptions{htShowVScroll, htNoFocusRect}));
  EXPECT_EQ(Frame->Base(), u"file:///docs/");
  bool Handled = false;
  // Calling the frame's handler increments the counter captured by V's lambda, so the handler
  // itself was copied.
  Frame->OnHotSpotClick(Frame.get(), u"x.htm", Handled);
  EXPECT_EQ(Clicks, 1);
  // The application may make the frame's viewer itself.
  V->OnCreateIFrameControl = [](THtmlViewer*, QWidget* Owner) { return std::make_unique<THtmlViewer>(Owner); };
  Frame = V->CreateIFrameControl();
  EXPECT_EQ(Frame->DefFontName(), u"Serif");
  EXPECT_EQ(Frame->x(), -4000);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(ViewerTest, SectionAndDoubleClickEventsAndNameExpansion) {
  std::vector<std::string> Names;
  // Called once for each picture source, in document order. Result is changed only for mapped.png.
  V->OnExpandName = [&](THtmlViewer*, const ThtString& Src, ThtString& Result) {
    Names.push_back(ToUtf8(Src));
    if (Src == u"mapped.png") Result = u"/nowhere/else.png";
  };
  V->LoadFromString(u"<body style='margin:0'><p>Some words here</p><img src='mapped.png'><img src='plain.png'>");
  EXPECT_EQ(Names, (std::vector<std::string>{"mapped.png", "plain.png"}));
  int X, Y;
  // Position 1 lies inside "Some".
  ASSERT_TRUE(V->DisplayPosToXy(1, X, Y));
  TSectionBase* Over = nullptr;
  TSectionBase* Clicked = nullptr;
  int Doubles = 0;
  // The section under the mouse is recorded, and the left click must report that same section.
  V->OnSectionOver = [&](THtmlViewer*, TSectionBase* Obj, unsigned, int, int, int, int) { Over = Obj; };
  V->OnSectionClick = [&](THtmlViewer*, TSectionBase* Obj, Qt::MouseButton B, unsigned, int, int, int, int) {
    if (B == Qt::LeftButton) Clicked = Obj;
  };
  V->OnMouseDouble = [&](THtmlViewer*, Qt::MouseButton B, unsigned Shift, int, int) {
    EXPECT_EQ(B, Qt::LeftButton);
    EXPECT_EQ(Shift, unsigned(ssShift));
    ++Doubles;
  };
  V->HTMLMouseMove(0, X + 2, Y + 4);
  ASSERT_NE(Over, nullptr);
  V->HTMLMouseDown(Qt::LeftButton, 0, X + 2, Y + 4);
  V->HTMLMouseUp(Qt::LeftButton, 0, X + 2, Y + 4);
  EXPECT_EQ(Clicked, Over);
  // The shift state ssShift must reach OnMouseDouble unchanged, and the double click also selects
  // the word "Some".
  V->HTMLMouseDblClk(X + 2, Y + 4, ssShift);
  EXPECT_EQ(Doubles, 1);
  EXPECT_EQ(V->SelText(), u"Some");
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// A frame's viewer is a copy of its owner: every handler comes along, whichever Part added it.
TEST_F(ViewerTest, CopiesCarryEveryHandler) {
  // Eight different handlers are set before the copy.
  V->OnImageRequest = [](THtmlViewer*, const ThtString&, std::vector<uint8_t>&) { return raNotHandled; };
  V->OnObjectClick = [](THtmlViewer*, TFormControlObj*, const ThtString&) {};
  V->OnFileBrowse = [](THtmlViewer*, TFormControlObj*, ThtString&) {};
  V->OnPrinting = [](THtmlViewer*, bool&) {};
  V->OnLinkDrawn = [](THtmlViewer*, int, const ThtString&, const ThtString&, const TRect&) {};
  V->OnSectionClick = [](THtmlViewer*, TSectionBase*, Qt::MouseButton, unsigned, int, int, int, int) {};
  V->OnExpandName = [](THtmlViewer*, const ThtString&, ThtString&) {};
  V->OnPanelPrint = [](THtmlViewer*, ThvPanel*, TBitmap&) {};
  // CreateCopy with a null owner copies from *V, and each of the eight handlers must be non-empty
  // in the copy.
  auto C = THtmlViewer::CreateCopy(nullptr, *V);
  EXPECT_TRUE(C->OnImageRequest && C->OnObjectClick && C->OnFileBrowse && C->OnPrinting && C->OnLinkDrawn &&
              C->OnSectionClick && C->OnExpandName && C->OnPanelPrint);
}

}  // namespace
}  // namespace quillon
