// Forms read from HTML with the deterministic backend: which controls are made, what they submit,
// how they restore, reset and size, and how a print copy paints the shown controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "forms/FormControls.h"
#include "input/HtmlMath.h"
#include "layout/ImageObj.h"
#include "layout/Section.h"
#include "platform/fixed/FixedControl.h"
#include "platform/fixed/FixedMetrics.h"
#include "platform/fixed/FixedPlatform.h"
#include "reader/HtmlBuilder.h"

using namespace quillon;

namespace {

// The static_cast does no check, so every helper here assumes the fixed platform is the current
// one; the tests rely on its deterministic metrics and its recorded drawing.
TFixedPlatform& Fixed() { return static_cast<TFixedPlatform&>(CurrentPlatform()); }

// Filled by the document's submit handler; Count tells whether a submission happened at all, since
// Lines alone cannot show a second submission with the same lines.
struct Submitted {
  ThtString Action, Method;
  std::vector<ThtString> Lines;
  int Count = 0;
};

// A document read from HTML, laid out at 600 pixels, whose submissions are recorded.
struct Page {
  // The HTML bytes that THtmlBuilder reads; it is built first in the initializer list so the
  // constructor body can parse it.
  TBuffer Buf;
  // The panel handed to the document as PPanel. Members are destroyed in reverse order, so Doc
  // goes before the panel it points at.
  std::unique_ptr<TControl> Window = Fixed().CreateControl(ctPanel, nullptr);
  ThtDocument Doc;
  Submitted Sub;
  // IsCopy, PPanel and the submit handler are all set before ParseHtml because the builder makes
  // the controls while parsing. Layout then runs once so every control has a size and position
  // before a test asks for one.
  explicit Page(const std::string& Html, bool Copy = false)
      : Buf(std::vector<uint8_t>(Html.begin(), Html.end()), 65001, u"test.htm") {
    Doc.IsCopy = Copy;
    Doc.PPanel = Window.get();
    Doc.SetFonts(u"Times New Roman", u"Courier New", 12, clBlack, 0xFF0000, 0x800080, 0xFF0000, clWhite, false, true,
                 1252, 0, 8, 8);
    // The handler captures this, so a Page has to stay where it was built; tests that need a Page
    // with a shorter life allocate it with make_unique.
    Doc.FormEvents.SubmitForm = [this](const ThtString& Action, const ThtString&, const ThtString&,
                                       const ThtString& Method, std::vector<ThtString> Lines) {
      Sub.Action = Action;
      Sub.Method = Method;
      Sub.Lines = std::move(Lines);
      ++Sub.Count;
    };
    THtmlBuilder Builder(&Buf);
    Builder.ParseHtml(Doc);
    Layout();
  }
  // Lays the document out on the screen canvas at the given width with a height of 400; DoLogic's
  // scroll and cursor out-values are thrown away and its result is returned as is.
  int Layout(int Width = 600) {
    int Scroll = 0, Curs = 0;
    return Doc.DoLogic(CurrentPlatform().ScreenCanvas(), 0, Width, 400, 0, Scroll, Curs);
  }
  ThtDocumentForms& Forms() { return DocumentForms(Doc); }
  // Zero when parsing made no form at all, in which case Doc.Forms is null.
  int Count() { return Doc.Forms ? Doc.Forms->ControlCount() : 0; }
  // Controls are indexed in the order their elements appear in the HTML, across all forms.
  TFormControlObj& C(int I) { return *Doc.Forms->Control(I); }
  template <class T>
  T& As(int I) {
    auto* P = dynamic_cast<T*>(&C(I));
    EXPECT_NE(P, nullptr) << "control " << I;
    return *P;
  }
  // The platform control behind an object, as a fixed control so tests can type, click, focus and
  // press keys on it. Hidden inputs have no control, so this is not for them.
  TFixedControl& Live(int I) { return static_cast<TFixedControl&>(*C(I).GetControl()); }
  // A form's lines read straight from the form, with no button pressed, so no button line is ever
  // among them.
  std::vector<ThtString> FormLines(int Form = 0) { return Forms().htmlFormList[size_t(Form)]->GetFormSubmission(); }
};

// Turns a list of literals into the vector type the submission calls return, so expected lines can
// be written inline.
std::vector<ThtString> L(std::initializer_list<const char16_t*> Lines) {
  return std::vector<ThtString>(Lines.begin(), Lines.end());
}

// The fixed-metrics advance of 'x' at a 16-pixel em; the size tests set font-size:16px and expect
// edit widths as a count of this width plus a fixed border allowance.
const int AveX = fixedmetrics::Advance(u'x', fixedmetrics::EmSize(16), false, false);

}  // namespace

TEST(Forms, FactoryPicksTheClassByElementAndType) {
  Page P(
      "<form><input name=a><input type=PASSWORD name=b><input type=Submit><input type=reset><input type=button>"
      "<input type=radio name=r><input type=CheckBox name=c><input type=hidden name=h><input type=bogus name=e>"
      "<select name=s1><option>x</select><select name=s2 size=3><option>x</select>"
      "<select name=s3 multiple><option>x</select><textarea name=t></textarea></form>");
  // Thirteen elements make thirteen objects; the file input is the only one that makes two.
  ASSERT_EQ(P.Count(), 13);
  EXPECT_TRUE(dynamic_cast<TEditFormControlObj*>(&P.C(0)));
  // TYPE is matched without regard to case: PASSWORD, Submit and CheckBox all pick their classes.
  EXPECT_EQ(P.Live(1).Kind(), ctPassword);
  // Which tells the button kinds apart: 0 for submit, 1 for reset, 2 for a plain button; the file
  // test shows 3 for the browse button.
  EXPECT_EQ(P.As<TButtonFormControlObj>(2).Which, 0);
  EXPECT_EQ(P.As<TButtonFormControlObj>(3).Which, 1);
  EXPECT_EQ(P.As<TButtonFormControlObj>(4).Which, 2);
  // Buttons without VALUE take a default caption by kind.
  EXPECT_EQ(P.Live(2).Text(), u"Submit");
  EXPECT_EQ(P.Live(3).Text(), u"Reset");
  EXPECT_EQ(P.Live(4).Text(), u"Button");
  EXPECT_TRUE(dynamic_cast<TRadioButtonFormControlObj*>(&P.C(5)));
  EXPECT_TRUE(dynamic_cast<TCheckBoxFormControlObj*>(&P.C(6)));
  EXPECT_TRUE(P.C(7).IsHidden());
  EXPECT_EQ(P.C(7).GetControl(), nullptr);
  // An unknown TYPE falls back to a plain edit.
  EXPECT_TRUE(dynamic_cast<TEditFormControlObj*>(&P.C(8)));
  // A SELECT without SIZE or MULTIPLE becomes a drop-down; SIZE above one or MULTIPLE makes a list
  // box.
  EXPECT_TRUE(dynamic_cast<TComboFormControlObj*>(&P.C(9)));
  EXPECT_TRUE(dynamic_cast<TListBoxFormControlObj*>(&P.C(10)));
  EXPECT_TRUE(P.As<TListBoxFormControlObj>(11).MultiSelect());
  EXPECT_TRUE(dynamic_cast<TTextAreaFormControlObj*>(&P.C(12)));
  // Thirteen controls less the one hidden input.
  EXPECT_EQ(P.Forms().htmlFormList[0]->NonHiddenCount, 12);
}

TEST(Forms, SubmissionListsEnabledControlsInOrderWithThePressedButtonLast) {
  Page P(
      "<form action=go.cgi method=POST>"
      "<input type=hidden name=h value=H><input name=e value='one two'><input type=checkbox name=c>"
      "<input type=checkbox name=d checked><input type=radio name=r value=1><input type=radio name=r value=2 checked>"
      "<select name=s><option value=v1>One<option selected>Two</select>"
      "<select name=m multiple><option selected>a<option>b<option selected>c<option selected value=D>d</select>"
      "<textarea name=t>x&lt;y\nz</textarea><input name=off disabled value=no>"
      "<input type=submit name=go><input type=submit></form>");
  // Index 10 is the submit button named go and 11 the unnamed one.
  ASSERT_EQ(P.Count(), 12);
  P.As<TButtonFormControlObj>(10).ButtonClick();
  EXPECT_EQ(P.Sub.Action, u"go.cgi");
  EXPECT_EQ(P.Sub.Method, u"POST");
  // Lines follow document order. The unchecked box c is left out, while the checked d sends "on"
  // for lack of VALUE. Only the checked radio sends, options without VALUE send their text, the
  // textarea's entity is decoded and its newline becomes CR LF, the disabled edit is skipped, and
  // the pressed button sends its caption last.
  EXPECT_EQ(P.Sub.Lines,
            L({u"h=H", u"e=one two", u"d=on", u"r=2", u"s=Two", u"m=a", u"m=c", u"m=D", u"t=x<y\r\nz", u"go=Submit"}));
  // A submit button without a name adds no line; GetFormSubmission counts disabled controls.
  P.As<TButtonFormControlObj>(11).ButtonClick();
  EXPECT_EQ(P.Sub.Lines.back(), u"t=x<y\r\nz");
  // Unlike a button press, reading the form directly also lists the disabled edit, which comes
  // last in document order.
  EXPECT_EQ(P.FormLines().back(), u"off=no");
  // Without a submit handler nothing happens.
  P.Doc.FormEvents.SubmitForm = nullptr;
  P.As<TButtonFormControlObj>(10).ButtonClick();
  // Still two, from the two presses above; the third press with no handler records nothing.
  EXPECT_EQ(P.Sub.Count, 2);
}

TEST(Forms, DisabledValues) {
  Page P("<input disabled><input disabled=No><input disabled=0><input disabled=''><input disabled=yes>");
  ASSERT_EQ(P.Count(), 5);
  // A bare DISABLED, an empty value and "yes" disable; "No" and "0" do not.
  const bool Want[] = {true, false, false, true, true};
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(P.C(I).Disabled, Want[I]) << I;
    // The object's flag and the live control's Enabled state have to agree for each value.
    EXPECT_EQ(P.Live(I).Enabled(), !Want[I]) << I;
  }
}

TEST(Forms, ControlsOutsideAFormMakeOneAndFormsDoNotNest) {
  Page P(
      "<input name=a><form><input name=b><form><input name=c></form><input name=d></form>"
      "<pre><form><input name=e></form></pre>");
  auto& Forms = P.Forms().htmlFormList;
  // Five forms: one made for the stray input a, the outer FORM, the inner FORM, the one made for d
  // and the one inside PRE.
  ASSERT_EQ(Forms.size(), 5u);
  // An edit with no VALUE sends its name with an empty value.
  EXPECT_EQ(Forms[0]->GetFormSubmission(), L({u"a="}));
  EXPECT_EQ(Forms[1]->GetFormSubmission(), L({u"b="}));
  // After an inner FORM ends, the next control makes a form of its own.
  EXPECT_EQ(Forms[2]->GetFormSubmission(), L({u"c="}));
  EXPECT_EQ(Forms[3]->GetFormSubmission(), L({u"d="}));
  // GetFormcontrolData gives one list per form, in the same order as htmlFormList.
  EXPECT_EQ(P.Doc.GetFormcontrolData().size(), 5u);
  EXPECT_EQ(P.Doc.GetFormcontrolData()[4], L({u"e="}));
  // A document without controls gives an empty list, not a list holding an empty entry.
  EXPECT_EQ(Page("<p>no form").Doc.GetFormcontrolData().size(), 0u);
}

TEST(Forms, RadioGroupsIgnoreCaseAndStayInTheirForm) {
  Page P(
      "<form><input type=radio name=a value=1 checked><input type=radio name=A value=2>"
      "<input type=radio name=b value=3 checked><input type=radio name=b value=4 checked>"
      "<input type=radio name=b value=5></form>"
      "<form><input type=radio name=a value=6 checked></form>");
  // R(0) to R(4) are the five radios of the first form, with values 1 to 5; R(5) is the radio in
  // the second form.
  auto R = [&](int I) -> TRadioButtonFormControlObj& { return P.As<TRadioButtonFormControlObj>(I); };
  // Of several CHECKED the last wins; the earlier lose their tab stop.
  EXPECT_FALSE(R(2).Checked());
  EXPECT_FALSE(R(2).GetTabStop());
  EXPECT_TRUE(R(3).Checked());
  EXPECT_TRUE(R(3).GetTabStop());
  EXPECT_FALSE(R(4).GetTabStop()) << "an unchecked radio after the first of its group";
  // A, the unchecked radio, has no tab stop; a, the checked radio of the a/A group, keeps its tab
  // stop.
  EXPECT_TRUE(R(1).GetTabStop() == false && R(0).GetTabStop());
  P.Live(1).Click();
  EXPECT_TRUE(R(1).Checked());
  EXPECT_FALSE(R(0).Checked()) << "a and A are one group";
  EXPECT_TRUE(R(5).Checked()) << "the same name in another form is another group";
  P.Live(1).Click();
  EXPECT_TRUE(R(1).Checked()) << "clicking a checked radio leaves it on";
  // Each line uses the name as the radio itself spells it, so the group's checked member sends
  // "A", not "a".
  EXPECT_EQ(P.FormLines(), L({u"A=2", u"b=4"}));
}

TEST(Forms, ArrowKeysMoveWithinARadioGroupWithoutWrapping) {
  // Control 0 is radio g, 1 an edit, 2 radio G, 3 radio other and 4 radio g, so the arrow keys
  // have to pass over both an edit and a radio of another group.
  Page P(
      "<form><input type=radio name=g value=1 checked><input name=x><input type=radio name=G value=2>"
      "<input type=radio name=other><input type=radio name=g value=3></form>");
  int ViewerKeys = 0;
  // Counts the keys the controls hand on to the viewer.
  P.Doc.FormEvents.KeyDown = [&](int, unsigned) { ++ViewerKeys; };
  P.Live(0).SetFocus();
  // The right arrow moves focus to the next radio of the group and checks it, so the selection
  // follows the focus.
  P.Live(0).PressKey(39);
  EXPECT_TRUE(P.Live(2).Focused());
  EXPECT_TRUE(P.As<TRadioButtonFormControlObj>(2).Checked());
  EXPECT_FALSE(P.As<TRadioButtonFormControlObj>(0).Checked());
  P.Live(2).PressKey(40);
  EXPECT_TRUE(P.Live(4).Focused()) << "radios of other names are passed over";
  P.Live(4).PressKey(40);
  EXPECT_TRUE(P.Live(4).Focused()) << "no wrapping at the end";
  // Keys the radio group handles itself are not passed to the viewer.
  EXPECT_EQ(ViewerKeys, 0);
  P.Live(4).PressKey(34);
  EXPECT_EQ(ViewerKeys, 1) << "other keys go to the viewer";
  P.Live(4).PressKey(32);
  EXPECT_EQ(ViewerKeys, 1) << "space is the control's";
}

TEST(Forms, EnterInASingleLineEditSubmitsButNotInAMemo) {
  Page P("<form><input name=a value=1><textarea name=t>m</textarea><input type=submit name=s></form>");
  // Enter in a single-line edit submits the form through its first submit button's absence: the
  // lines hold no button line, even though the form has a submit button named s.
  EXPECT_FALSE(P.Live(0).PressKey(13)) << "the edit swallows Enter";
  EXPECT_EQ(P.Sub.Count, 1);
  EXPECT_EQ(P.Sub.Lines, L({u"a=1", u"t=m"}));
  // In a text area Enter is left to the control as a newline, and the submission count stays at
  // one.
  EXPECT_TRUE(P.Live(1).PressKey(13));
  EXPECT_EQ(P.Sub.Count, 1);
}

TEST(Forms, ResetRestoresEveryControlOfItsForm) {
  Page P(
      "<form><input name=e value=E><textarea name=t>T</textarea><input type=checkbox name=c checked>"
      "<input type=radio name=r value=1 checked><input type=radio name=r value=2>"
      "<select name=s><option>a<option selected>b</select>"
      "<select name=m multiple><option selected>x<option>y</select><input type=reset></form>"
      "<form><input name=other value=O></form>");
  // Control 7 is the reset button and 8 the edit in the second form; every other control belongs
  // to the first form.
  const auto Before = P.Doc.GetFormcontrolData();
  P.Live(0).Type(u"changed");
  P.Live(1).Type(u"changed");
  P.Live(2).Click();
  P.Live(4).Click();
  P.Live(5).SetItemIndex(0);
  P.Live(6).SetSelected(1, true);
  // Type replaces the whole text, as the "other=kept" line below shows.
  P.Live(8).Type(u"kept");
  EXPECT_NE(P.Doc.GetFormcontrolData()[0], Before[0]);
  P.Live(7).Click();
  // Reset brings the first form's data back to exactly what it was, including the checkbox, the
  // radio pair, the drop-down and the multiple list.
  EXPECT_EQ(P.Doc.GetFormcontrolData()[0], Before[0]);
  // Reset touches only its own form.
  EXPECT_EQ(P.FormLines(1), L({u"other=kept"}));
}

TEST(Forms, RestoringGivesEachControlItsOwnLines) {
  Page P(
      "<form><input name=e><input type=checkbox name=c value=X checked><input type=radio name=r value=1 checked>"
      "<input type=radio name=r value=2><select name=m multiple><option>a<option>b<option>c<option>d</select>"
      "<select name=s><option value=v>first<option value=V>second<option>third</select>"
      "<textarea name=t></textarea><input type=hidden name=h></form>");
  // Lines of other controls stand between a control's own; lines without "=" are passed over.
  P.Doc.SetFormcontrolData(
      {L({u"m=b", u"E=text", u"junk", u"m=D", u"r=2", u"s=v", u"t=a\r\nb", u"h=hid", u"nobody=1"})});
  // Names match without regard to case, and a line applies to the control whose name matches.
  // Option text matches the same way, so m=D selects "d", and the result follows control order,
  // not line order. The checkbox c, whose "c=X" line is absent, ends up unchecked.
  EXPECT_EQ(P.FormLines(), L({u"e=text", u"r=2", u"m=b", u"m=d", u"s=V", u"t=a\r\nb", u"h=hid"}));
  EXPECT_FALSE(P.As<TRadioButtonFormControlObj>(2).Checked()) << "the restored radio replaces the checked one";
  // Both V and v match "v" without regard to case, and the later option wins, so the drop-down
  // sends "s=V".
  EXPECT_EQ(P.Live(5).ItemIndex(), 1) << "equal values: the last";
  // What GetFormcontrolData gives, SetFormcontrolData takes back exactly.
  const TFormData Saved = P.Doc.GetFormcontrolData();
  P.Live(4).SetSelected(0, true);
  P.Live(1).Click();
  P.Doc.SetFormcontrolData(Saved);
  EXPECT_EQ(P.Doc.GetFormcontrolData(), Saved);
  // More lists than forms: the extra ones are ignored.
  P.Doc.SetFormcontrolData({Saved[0], L({u"e=x"})});
  // Only the first list was applied, so the result equals Saved.
  EXPECT_EQ(P.Doc.GetFormcontrolData(), Saved);
}

TEST(Forms, ControlsWithoutANameKeepTheirValuesWhenRestored) {
  // None of the first three controls has a name, so each of their saved lines starts with "=";
  // matching by name alone would give the unnamed edit the lines meant for the checkbox or the
  // list.
  Page P("<form><input value=text><select><option>one<option>two</select><input type=checkbox checked>"
         "<input name=n value=named></form>");
  P.Live(0).Type(u"typed");
  P.Live(3).Type(u"changed");
  const ThtString Typed = P.Live(0).Text(), Named = P.Live(3).Text();
  const TFormData Saved = P.Doc.GetFormcontrolData();
  P.Live(3).Type(u"again");
  P.Doc.SetFormcontrolData(Saved);
  EXPECT_EQ(P.Doc.GetFormcontrolData(), Saved);
  EXPECT_EQ(P.Live(0).Text(), Typed) << "not the checkbox's 'on' or the list's 'one'";
  EXPECT_EQ(P.Live(1).ItemIndex(), 0);
  EXPECT_TRUE(P.Live(2).Checked());
  // The named edit gets its saved text back, replacing the "again" typed after saving.
  EXPECT_EQ(P.Live(3).Text(), Named);
}

TEST(Forms, TextAreaContentIsReadRaw) {
  Page P(
      "<textarea name=a>a&lt;b\nc <b>bold</b> &amp; <!-- no comment --></textarea>"
      "<textarea name='b' /><textarea name=c>x\n<x");
  ASSERT_EQ(P.Count(), 3);
  // Entities are decoded and the newline becomes CR LF, but tags and comments inside stay as plain
  // text.
  EXPECT_EQ(P.As<TTextAreaFormControlObj>(0).TheText, u"a<b\r\nc <b>bold</b> & <!-- no comment -->");
  EXPECT_EQ(P.As<TTextAreaFormControlObj>(1).TheText, u"") << "an XHTML empty element has no content";
  EXPECT_EQ(P.As<TTextAreaFormControlObj>(2).TheText, u"x\r\n<x") << "content to the end of the input";
}

TEST(Forms, HardWrappedTextAreaSubmitsItsShownLines) {
  // 5-unit characters of a 13-pixel em are 7 pixels wide: "aaaa bbbb cccc" breaks at 56 pixels.
  Page P(
      "<textarea name=h wrap=hard style='width:64px; font-family:Arial; font-size:16px'>aaaa bbbb cccc\ndd"
      "</textarea><textarea name=s style='width:64px'>aaaa bbbb cccc\ndd</textarea>");
  ThtString S;
  // GetSubmission returns true for index 0, the one line a text area has; a false return, as for
  // index 1 below, ends the lines.
  ASSERT_TRUE(P.C(0).GetSubmission(0, S));
  // WRAP=HARD sends each shown line with its trailing space, joined by CR LF, while the typed
  // newline stays as it was.
  EXPECT_EQ(S, u"h=aaaa \r\nbbbb \r\ncccc\r\ndd");
  ASSERT_TRUE(P.C(1).GetSubmission(0, S));
  // Without WRAP the text goes as typed, whatever the shown breaks.
  EXPECT_EQ(S, u"s=aaaa bbbb cccc\r\ndd");
  EXPECT_FALSE(P.C(1).GetSubmission(1, S));
}

TEST(Forms, OptionsTakeTheirValuesAndSelections) {
  Page P(
      "<select name=s><option value=''>empty value<option>  spaced  <option></select>"
      "<select name=n></select><select name=p multiple><option selected>x<option selected>y</select>"
      "<select name=one><option selected>a<option selected>b</select><table><tr><td>"
      "<select name=cut><option>in<td>after</table>");
  auto& S = P.As<TComboFormControlObj>(0);
  // The three options of the first list; the other lists follow as controls 1 to 4.
  ASSERT_EQ(S.FOptions.Count(), 3);
  EXPECT_EQ(S.FOptions.GetValue(0), u"empty value") << "an empty VALUE submits the text";
  // Surrounding spaces are trimmed from option text.
  EXPECT_EQ(S.FOptions.Text(1), u"spaced");
  EXPECT_EQ(S.FOptions.Text(2), u" ") << "an empty option shows a blank";
  // Indexes out of range give an empty value and no selection rather than failing.
  EXPECT_EQ(S.FOptions.GetValue(7), u"");
  EXPECT_FALSE(S.FOptions.GetSelected(-1));
  ThtString L0;
  // GetSubmission still reports a line, but the line is empty and so is left out of FormLines
  // below.
  EXPECT_TRUE(P.C(1).GetSubmission(0, L0));
  EXPECT_EQ(L0, u"") << "a list without options submits nothing";
  EXPECT_EQ(P.Live(1).ItemIndex(), -1);
  EXPECT_EQ(P.Live(3).ItemIndex(), 1) << "a single-select list: the last selected is current";
  // The drop-down s selects nothing and still sends its first option, the one it shows; n sends
  // nothing, and p sends both of its selected options.
  EXPECT_EQ(P.FormLines(), L({u"s=empty value", u"p=x", u"p=y", u"one=b", u"cut=in"}));
  // The cell that ended the options is read as a cell.
  EXPECT_EQ(P.As<TComboFormControlObj>(4).FOptions.Count(), 1);
}

TEST(Forms, AListClosedInItsOwnTagIsEmptyAndReadingGoesOn) {
  // Once, "<select/>" left the reader on the list's tag for ever.
  Page P("<form><select name=a/><input name=b value=after><select name=c /><option>kept out</form>");
  // The two lists and the edit between them; the OPTION after the second list does not become a
  // control.
  ASSERT_EQ(P.Count(), 3);
  EXPECT_EQ(P.As<TComboFormControlObj>(0).FOptions.Count(), 0);
  EXPECT_EQ(P.FormLines(), L({u"b=after"})) << "lists without options submit nothing";
}

TEST(Forms, NaturalSizes) {
  std::string Options12, Options3;
  for (int I = 0; I < 12; ++I) Options12 += "<option>o";
  for (int I = 0; I < 3; ++I) Options3 += "<option>o";
  Page P(
      "<div style='font-family:Arial; font-size:16px'><input><input size=40><input size='20,1'><input size='x,1'>"
      "<select multiple>" +
      Options12 + "</select><select multiple>" + Options3 +
      "</select><select multiple></select><select size=0 multiple><option>a</select>"
      "<input style='width:150%'><input style='width:50%; margin:0 5px'><input type=checkbox>"
      "<textarea rows=2 cols=3></textarea></div>");
  TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
  Canvas.SetFont(P.C(0).FFont);
  const int LineH = Canvas.TextExtent(u"A").cy;
  // The default width is 15 average characters, SIZE sets the count, and "20,1" uses its first
  // number. A SIZE whose first part is not a number gives 20, and 23 pixels go on each width for
  // the frame.
  EXPECT_EQ(P.C(0).GetClientWidth(), 15 * AveX + 23);
  EXPECT_EQ(P.C(1).GetClientWidth(), 40 * AveX + 23);
  EXPECT_EQ(P.C(2).GetClientWidth(), 20 * AveX + 23);
  EXPECT_EQ(P.C(3).GetClientWidth(), 20 * AveX + 23);
  EXPECT_EQ(P.C(0).GetClientHeight(), P.Live(0).NaturalHeight());
  // A multiple list shows as many rows as it has options, 8 at most and 1 at least, plus 4 pixels;
  // 12 options give 8 rows.
  EXPECT_EQ(P.C(4).GetClientHeight(), 8 * LineH + 4);
  EXPECT_EQ(P.C(5).GetClientHeight(), 3 * LineH + 4);
  EXPECT_EQ(P.C(6).GetClientHeight(), 1 * LineH + 4);
  EXPECT_EQ(P.C(7).GetClientHeight(), 0) << "SIZE=0";
  EXPECT_EQ(P.C(8).GetClientWidth(), 15 * AveX + 23) << "a width above 100% is ignored";
  // The layout width of 600 less 8 pixels on each side gives 584.
  const int Avail = 600 - 2 * 8;
  // Half of 584 is 292, and 584 less the two 5-pixel margins is 574, so the percentage width wins
  // at 292.
  EXPECT_EQ(P.C(9).GetClientWidth(), std::min(MulDiv(50, Avail, 100), Avail - 10));
  EXPECT_EQ(P.C(10).GetClientWidth(), 13);
  Canvas.SetFont(P.C(11).FFont);
  // Text area height is rows times line height plus 5 pixels and the frame on both sides; its
  // width is columns times the width of 's' plus 5.
  EXPECT_EQ(P.C(11).GetClientHeight(), 2 * Canvas.TextExtent(u"A").cy + 5 + 2 * P.Live(11).FrameWidth());
  EXPECT_EQ(P.C(11).GetClientWidth(), 3 * Canvas.TextExtent(u"s").cx + 5);
}

TEST(Forms, CheckBoxesAndRadiosSitLowerThanTheirAlignment) {
  Page P(
      "<p style='font-family:Arial; font-size:16px'>x<input type=checkbox><input type=radio><input "
      "type=button style='vertical-align:baseline'>");
  TFixedCanvas Canvas(Fixed(), 600, 400);
  // Positions are only set by painting, so the page is drawn before any client top is read.
  P.Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
  // All three sit on the baseline; the check box 1 and the radio 2 pixels lower.
  const int Bottom = P.C(2).GetClientTop() + P.C(2).GetClientHeight();
  EXPECT_EQ(P.C(0).GetClientTop() + P.C(0).GetClientHeight(), Bottom + 1);
  EXPECT_EQ(P.C(1).GetClientTop() + P.C(1).GetClientHeight(), Bottom + 2);
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(P.C(I).ShowIt && P.Live(I).Visible()) << I;
}

TEST(Forms, TabIndexOrdersTheControlsFirst) {
  Page P(
      "<input name=a><input name=b tabindex=2><input name=c tabindex=1><input name=d tabindex=2>"
      "<input name=e tabindex=0><input type=hidden tabindex=1>");
  // Positive TABINDEX values come first, ascending and stable among equals; zero and missing
  // values follow in document order, and the hidden input takes no place at all.
  EXPECT_EQ(P.C(2).GetTabOrder(), 0);
  EXPECT_EQ(P.C(1).GetTabOrder(), 1);
  EXPECT_EQ(P.C(3).GetTabOrder(), 2) << "equal values keep their order";
  EXPECT_EQ(P.C(0).GetTabOrder(), 3);
  EXPECT_EQ(P.C(4).GetTabOrder(), 4);
  // TabAfter names the control that comes just before in tab order: b follows c, and a follows d.
  EXPECT_EQ(P.Live(1).TabAfter(), P.C(2).GetControl());
  EXPECT_EQ(P.Live(0).TabAfter(), P.C(3).GetControl());
}

TEST(Forms, ControlsScrolledOutOfViewAreParked) {
  Page P("<input name=a><div style='height:2000px'></div><input name=b>");
  TFixedCanvas Canvas(Fixed(), 600, 400);
  // Only the top of the page is drawn: a is on screen and b, 2000 pixels down, is not.
  P.Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
  EXPECT_GE(P.C(0).GetClientLeft(), 0);
  EXPECT_EQ(P.C(1).GetClientLeft(), TControl::ParkedX) << "never painted";
  EXPECT_TRUE(P.Live(1).Visible()) << "parked controls stay in the tab order";
  P.Doc.SetYOffset(1900);
  P.Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
  // Scrolling and drawing again swap the two: a is parked and b placed.
  EXPECT_EQ(P.C(0).GetClientLeft(), TControl::ParkedX);
  EXPECT_GE(P.C(1).GetClientLeft(), 0);
  P.Doc.HideControls();
  // HideControls hides them all, parked or not.
  EXPECT_FALSE(P.Live(0).Visible() || P.Live(1).Visible());
}

TEST(Forms, EventsOfControls) {
  Page P(
      "<form><input name=a onfocus=F onblur=B onchange=C onclick=K><input type=checkbox name=c onchange=CC>"
      "<input name=quiet></form>");
  std::vector<std::string> Log;
  // Each recorder logs kind, control name and the handler text attached to the control.
  auto Rec = [&](const char* Kind) {
    return [&Log, Kind](TFormControlObj* Obj, const ThtString& M) {
      Log.push_back(std::string(Kind) + ":" + std::string(Obj->FName.begin(), Obj->FName.end()) + ":" +
                    std::string(M.begin(), M.end()));
    };
  };
  P.Doc.FormEvents.ObjectFocus = Rec("focus");
  P.Doc.FormEvents.ObjectBlur = Rec("blur");
  P.Doc.FormEvents.ObjectChange = Rec("change");
  P.Doc.FormEvents.ObjectClick = Rec("click");
  int Entered = 0;
  P.Doc.FormEvents.ControlEnterEvent = [&](TFormControlObj*, int) { ++Entered; };
  P.Live(0).SetFocus();
  EXPECT_TRUE(P.C(0).Active);
  // Leaving a unchanged raises blur but no change.
  P.Live(2).SetFocus();  // no change yet
  P.Live(0).SetFocus();
  P.Live(0).Type(u"new");
  P.Live(0).Click();
  P.Live(1).SetFocus();
  P.Live(1).Click();
  P.Live(2).SetFocus();
  // a's change is raised when it loses focus, before its blur. c logs a click with empty text,
  // since it has no onclick, and its change at once; moving on from c and into quiet adds nothing.
  EXPECT_EQ(Log, (std::vector<std::string>{"focus:a:F", "blur:a:B", "focus:a:F", "click:a:K", "change:a:C", "blur:a:B",
                                           "click:c:", "change:c:CC"}));
  // One enter event for each of the five SetFocus calls.
  EXPECT_EQ(Entered, 5);
  EXPECT_FALSE(P.C(0).Active);
}

TEST(Forms, ImageInputSubmitsTheClickedPoint) {
  Page P(
      "<form><input name=t value=1><input type=image name=pos src=none.gif width=40 height=30>"
      "<input type=image src=none.gif width=40 height=30></form>");
  ASSERT_EQ(P.Count(), 3);
  auto& Img = P.As<TImageFormControlObj>(1);
  ASSERT_NE(Img.MyImage, nullptr);
  TFixedCanvas Canvas(Fixed(), 600, 400);
  // The image gets its DrawRect only when painted, so the hit test below needs this draw.
  P.Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
  // The hit test finds the button over its picture and keeps the point.
  TUrlTarget Target;
  TFormControlObj* Hit = nullptr;
  ThtString Title;
  const TRect R = Img.MyImage->DrawRect;
  // The point lies 12 pixels right and 7 down inside the picture; the hit test keeps that offset
  // for the click.
  const ThtguResultType G = P.Doc.GetURL(Canvas, R.Left + 12, R.Top + 7, Target, Hit, Title);
  EXPECT_TRUE(G & guControl);
  ASSERT_EQ(Hit, &Img);
  Img.ImageClick();
  // A named image sends its name with .x and .y and the offset from the hit test.
  EXPECT_EQ(P.Sub.Lines, L({u"t=1", u"pos.x=12", u"pos.y=7"}));
  EXPECT_EQ(P.FormLines(), L({u"t=1"})) << "the click was consumed";
  // The keyboard presses the hidden button: the last hit test's point, unnamed.
  auto& Other = P.As<TImageFormControlObj>(2);
  P.Doc.GetURL(Canvas, Other.MyImage->DrawRect.Left + 3, Other.MyImage->DrawRect.Top + 4, Target, Hit, Title);
  P.Live(2).Click();
  // An unnamed image sends bare x and y; here they come from the last hit test, at offset 3,4 on
  // this image.
  EXPECT_EQ(P.Sub.Lines, L({u"t=1", u"x=3", u"y=4"}));
}

TEST(Forms, FileInputIsAnEditAndABrowseButton) {
  Page P("<form><input type=file name=f id=pick value=ignored><input type=submit></form>");
  // The file input makes an edit and a browse button, and the submit button is the third control.
  ASSERT_EQ(P.Count(), 3);
  auto& Edit = P.As<TEditFormControlObj>(0);
  auto& Browse = P.As<TButtonFormControlObj>(1);
  EXPECT_EQ(Browse.Which, 3);
  EXPECT_EQ(P.Live(1).Text(), u"Browse...");
  // VALUE is ignored for a file input, so the edit starts empty.
  EXPECT_EQ(Edit.GetText(), u"");
  // The ID maps to the edit, not to the button.
  EXPECT_EQ(P.Doc.IDNameList.Find(u"pick"), &Edit);
  int Clicks = 0;
  P.Doc.FormEvents.ObjectClick = [&](TFormControlObj*, const ThtString&) { ++Clicks; };
  P.Live(1).Click();
  EXPECT_EQ(Clicks, 1);
  // With no FileBrowse handler the click raises only ObjectClick and the edit stays empty.
  EXPECT_EQ(Edit.GetText(), u"");
  P.Doc.FormEvents.FileBrowse = [](TFormControlObj*, ThtString& S) { S = u"/tmp/a.txt"; };
  P.Live(1).Click();
  P.As<TButtonFormControlObj>(2).ButtonClick();
  // The handler's string fills the edit, which then sends it under the input's name.
  EXPECT_EQ(P.Sub.Lines, L({u"f=/tmp/a.txt"}));
}

TEST(Forms, EditAttributesReachTheControl) {
  Page P(
      "<input maxlength=3 readonly placeholder=hint value=abcdef><textarea maxlength=2 placeholder=p readonly>"
      "xyz</textarea><input maxlength=-5 style='border:2px solid red; background-color:#00ff00'>");
  EXPECT_EQ(P.Live(0).MaxLength(), 3);
  // MAXLENGTH cuts the initial VALUE to three characters.
  EXPECT_EQ(P.Live(0).Text(), u"abc");
  EXPECT_TRUE(P.Live(0).ReadOnly());
  EXPECT_EQ(P.Live(0).TextHint(), u"hint");
  P.Live(0).Type(u"zz");
  EXPECT_EQ(P.Live(0).Text(), u"abc") << "read-only";
  EXPECT_EQ(P.Live(1).MaxLength(), 2);
  EXPECT_TRUE(P.Live(1).ReadOnly());
  EXPECT_EQ(P.Live(1).TextHint(), u"p");
  // A negative MAXLENGTH leaves the length unlimited, shown as 0.
  EXPECT_EQ(P.Live(2).MaxLength(), 0);
  EXPECT_FALSE(P.Live(2).Border()) << "the document draws the style's border";
  EXPECT_EQ(P.Live(2).Color(), TColor(0x00FF00));
  // The style's 2-pixel border is added to the control's top spacing.
  EXPECT_EQ(P.C(2).VSpaceT, 1 + 2);
}

TEST(Forms, HostileMarkupStaysBounded) {
  std::string Many = "<form><select name=s multiple>";
  for (int I = 0; I < 5000; ++I) Many += "<option selected>" + std::to_string(I);
  Many +=
      "</select><input size=2147483647 maxlength=99999999999><textarea rows=999999999 cols=999999999>"
      "</textarea><select size=2147483647><option>x</select><input tabindex=99999999999>"
      "<table><tr><td><form><input name=in-table><pre><input name=in-pre><select><option>a</select></pre>"
      "<textarea>never ends <b";
  // Huge SIZE, ROWS, COLS, MAXLENGTH and TABINDEX values, 5000 selected options and a text area
  // left open at the end of the input.
  Page P(Many);
  ASSERT_GE(P.Count(), 8);
  // The options, and a line of each unnamed control but the last text area, which is in a form of
  // its own.
  EXPECT_EQ(P.FormLines().size(), 5000u + 4);
  for (int I = 0; I < P.Count(); ++I) {
    // Every control's size is capped at MaxControlSize however large the attributes are, and no
    // height goes negative.
    EXPECT_LE(P.C(I).GetClientWidth(), MaxControlSize) << I;
    EXPECT_LE(P.C(I).GetClientHeight(), MaxControlSize) << I;
    EXPECT_GE(P.C(I).GetClientHeight(), 0) << I;
  }
  auto* Last = dynamic_cast<TTextAreaFormControlObj*>(&P.C(P.Count() - 1));
  ASSERT_NE(Last, nullptr);
  // The unfinished tag stays in the text area's content.
  EXPECT_EQ(Last->TheText, u"never ends <b");
}

TEST(Forms, PrintCopyPaintsTheShownControls) {
  const std::string Html =
      "<form><input name=e value=start><input type=checkbox name=c><select name=s><option>one<option>two</select>"
      "<input type=radio name=r><input type=password name=p value=secret></form>";
  Page Shown(Html);
  Page Copy(Html, true);
  // A copy's controls have no window and are never shown.
  for (int I = 0; I < Copy.Count(); ++I) {
    EXPECT_EQ(Copy.Live(I).Parent(), nullptr);
    EXPECT_FALSE(Copy.Live(I).Visible());
  }
  // All five controls pair up between the copy and the shown document, one for one.
  EXPECT_EQ(Copy.Doc.ShareFormControls(Shown.Doc), 5);
  Shown.Live(0).Type(u"typed");
  Shown.Live(1).Click();
  Shown.Live(2).SetItemIndex(1);
  TFixedCanvas Canvas(Fixed(), 600, 400);
  // After pairing, the copy paints the values the shown controls hold now: the typed text, the
  // second option, and stars for the password.
  Copy.Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
  std::string All;
  for (const auto& Line : Canvas.Lines()) All += Line + "\n";
  EXPECT_NE(All.find("\"typed\""), std::string::npos) << All;
  EXPECT_NE(All.find("\"two\""), std::string::npos) << All;
  EXPECT_EQ(All.find("\"start\""), std::string::npos) << All;
  EXPECT_EQ(All.find("secret"), std::string::npos) << "a password prints as stars";
  EXPECT_NE(All.find("\"******\""), std::string::npos) << All;
  for (int I = 0; I < Copy.Count(); ++I) EXPECT_FALSE(Copy.Live(I).Visible());
  EXPECT_FALSE(Copy.C(0).ShowIt);
  // The shown document emptied first: the copy paints its own controls again.
  {
    Page Shown2(Html);
    Copy.Doc.ShareFormControls(Shown2.Doc);
    Shown2.Live(0).Type(u"gone");
    // Clearing the shown document undoes the pairing, so the copy falls back on its own controls
    // and their initial values.
    Shown2.Doc.Clear();
    Canvas.ClearLines();
    Copy.Doc.Draw(Canvas, TRect{0, 0, 600, 400}, 600, 0, 0, 0, 0);
    std::string Own;
    for (const auto& Line : Canvas.Lines()) Own += Line + "\n";
    EXPECT_NE(Own.find("\"start\""), std::string::npos) << Own;
    // And a copy that goes first leaves the shown document alone.
    Page Shown3(Html);
    auto Short = std::make_unique<Page>(Html, true);
    Short->Doc.ShareFormControls(Shown3.Doc);
    // The copy is destroyed while still paired; clearing the shown document afterwards must not
    // reach it.
    Short.reset();
    Shown3.Doc.Clear();
  }
  // Pairs stop where the documents differ.
  Page Other("<form><input name=e><select name=s></select></form>", true);
  // Only the first control pairs: the second is a checkbox in Shown and a list in Other, so
  // pairing stops there.
  EXPECT_EQ(Other.Doc.ShareFormControls(Shown.Doc), 1);
  Page NoForms("<p>x", true);
  EXPECT_EQ(NoForms.Doc.ShareFormControls(Shown.Doc), 0);
}

TEST(Forms, MemosAndListsShowEveryRowWhole) {
  // Each control's printed picture: every row of text lies inside the control and inside the
  // clip it is drawn with, whether the control has its own frame or the style draws one.
  struct Case {
    const char* Html;
    std::vector<std::string> Rows;
  };
  // Each case lists the rows the picture has to show: as many as fit, whether the size comes from
  // ROWS, SIZE or the option count.
  const Case Cases[] = {
      {"<textarea rows=3>one\ntwo\nthree</textarea>", {"one", "two", "three"}},
      {"<textarea rows=2 style='border:1px solid black'>one\ntwo\nthree</textarea>", {"one", "two"}},
      {"<select size=3><option>a<option>b<option>c<option>d</select>", {"a", "b", "c"}},
      {"<select multiple style='border:1px solid black'><option>a<option>b</select>", {"a", "b"}},
      {"<textarea rows=1 style='font-size:30px'>big</textarea>", {"big"}},
  };
  for (const Case& K : Cases) {
    Page Copy(K.Html, true);
    TFormControlObj& Ctl = Copy.C(0);
    TFixedCanvas Canvas(Fixed(), 600, 400);
    Canvas.SetFont(Ctl.FFont);
    const int Ascent = Canvas.GetTextMetrics().tmAscent, LineH = Canvas.TextExtent(u"A").cy;
    const int X = 10, Y = 20, Bottom = Y + Ctl.GetClientHeight();
    Ctl.PaintPicture(Canvas, X, Y, *Ctl.GetControl());
    std::vector<std::string> Rows;
    // A large number stands for no clip, until a clip line sets one.
    int ClipBottom = 1 << 30;
    for (const std::string& Line : Canvas.Lines()) {
      int L, T, R, B, Tx, Base;
      // The recorded lines are parsed by their prefix: clip lines set or clear the current clip
      // bottom, and text lines give the x and baseline of a row.
      if (std::sscanf(Line.c_str(), "clip %d,%d,%d,%d", &L, &T, &R, &B) == 4) ClipBottom = B;
      if (Line == "clip none") ClipBottom = 1 << 30;
      if (std::sscanf(Line.c_str(), "text %d,%d", &Tx, &Base) != 2) continue;
      const size_t Q = Line.find('"');
      Rows.push_back(Line.substr(Q + 1, Line.find('"', Q + 1) - Q - 1));
      // The row's bottom is its baseline less the ascent, which gives its top, plus the line
      // height.
      const int RowBottom = Base - Ascent + LineH;
      EXPECT_LE(RowBottom, Bottom) << K.Html << ": " << Line;
      EXPECT_LE(RowBottom, ClipBottom) << K.Html << ": " << Line;
    }
    EXPECT_EQ(Rows, K.Rows) << K.Html;
  }
}

TEST(Forms, WindowlessControlsLookLikeTheirWindows) {
  // A document without windows for its controls (pictures, printing from the command line) draws
  // each control whole: in its own font, with a frame whose every edge shows on white paper, the
  // drop-down arrow, the scroll bar of a list longer than its rows, solid marks.
  Page P(
      "<p style='font-family:Courier New; font-size:30px'>big "
      "<input type=button value=Go style='font-family:Arial; font-size:10px'><input name=e value=text>"
      "<select><option>one<option>two</select><select size=2><option>a<option>b<option>c<option>d</select>"
      "<select size=4><option>a<option>b</select><input type=checkbox checked><input type=radio checked>",
      true);
  TFixedCanvas Canvas(Fixed(), 900, 400);
  P.Doc.Draw(Canvas, TRect{0, 0, 900, 400}, 900, 0, 0, 0, 0);
  // The rectangle each control was painted in, from its draw position and client size.
  auto Box = [&](int I) {
    TFormControlObj& C = P.C(I);
    return TRect{C.DrawXX, C.DrawYY, C.DrawXX + C.GetClientWidth(), C.DrawYY + C.GetClientHeight()};
  };
  // Returns -1 as soon as a point of the line lies outside R, else the number of points; a line
  // with no points counts 0.
  auto PointsIn = [](const std::string& Line, const TRect& R) {
    static const std::regex Pt(R"(\((-?\d+),(-?\d+)\))");
    int N = 0;
    for (auto It = std::sregex_iterator(Line.begin(), Line.end(), Pt); It != std::sregex_iterator(); ++It) {
      const int X = std::stoi((*It)[1]), Y = std::stoi((*It)[2]);
      if (X < R.Left || X > R.Right || Y < R.Top || Y > R.Bottom) return -1;
      ++N;
    }
    return N;
  };
  // Counts recorded lines of one kind that carry a given mark and have at least MinPoints points,
  // all inside control I's box.
  auto Count = [&](int I, const std::string& Kind, const std::string& Has, int MinPoints) {
    int N = 0;
    for (const std::string& L : Canvas.Lines())
      if (L.rfind(Kind, 0) == 0 && L.find(Has) != std::string::npos && PointsIn(L, Box(I)) >= MinPoints) ++N;
    return N;
  };
  std::string Caption;
  for (const std::string& L : Canvas.Lines())
    if (L.find("\"Go\"") != std::string::npos) Caption = L;
  // The caption is drawn in the button's own font, not the paragraph's 30-pixel Courier New.
  EXPECT_NE(htLowerCase(FromUtf8(Caption)).find(u"arial -10"), ThtString::npos) << Caption;
  // A white pen would make a frame edge vanish on white paper, so no polyline may use one.
  for (const std::string& L : Canvas.Lines())
    EXPECT_TRUE(L.rfind("polyline", 0) != 0 || L.find("pen #FFFFFF") == std::string::npos)
        << "a frame edge lost: " << L;
  // Control 2 is the drop-down, 3 the list of four options in two rows, 4 the list of two in four
  // rows and 5 the checkbox.
  EXPECT_EQ(Count(2, "polygon", "fill #000000", 3), 1) << "the drop-down arrow";
  EXPECT_EQ(Count(3, "polygon", "fill #000000", 3), 2) << "the scroll bar's arrows";
  EXPECT_EQ(Count(4, "polygon", "fill #000000", 3), 0) << "a list that fits has no scroll bar";
  EXPECT_GE(Count(5, "polyline", "pen #000000", 3), 2) << "a tick two pixels thick";
  std::string Dot;
  for (const std::string& L : Canvas.Lines())
    if (L.rfind("ellipse", 0) == 0 && L.find("fill #000000") != std::string::npos) Dot = L;
  int L0, T0, R0, B0;
  // The last black-filled ellipse is the radio's dot.
  ASSERT_EQ(std::sscanf(Dot.c_str(), "ellipse %d,%d,%d,%d", &L0, &T0, &R0, &B0), 4) << Dot;
  EXPECT_GE(R0 - L0, 6) << "the radio's dot";
}

TEST(Forms, MonoPrintOfACheckedCheckBox) {
  Page Copy("<input type=checkbox checked>", true);
  TFixedBitmap Mono(Fixed(), 100, 100, pf1bit);
  TFixedCanvas Canvas(Fixed(), 100, 100, 96, &Mono);
  // A checkbox painted at 10,20 fills a 12-pixel square, 10 to 22 by 20 to 32.
  Copy.C(0).PaintPicture(Canvas, 10, 20, *Copy.C(0).GetControl());
  std::string All;
  for (const auto& Line : Canvas.Lines()) All += Line + "\n";
  // White box, black left and top edges, silver right and bottom edges, black check mark.
  EXPECT_EQ(All,
            "fillrect 10,20,22,32 #FFFFFF\n"
            "polyline (10,32) (10,20) pen #000000/1/insideframe\n"
            "polyline (10,20) (22,20) pen #000000/1/insideframe\n"
            "polyline (22,20) (22,32) pen #C0C0C0/1/insideframe\n"
            "polyline (22,32) (10,32) pen #C0C0C0/1/insideframe\n"
            "polyline (13,26) (15,28) pen #000000/1/solid\n"
            "polyline (15,28) (19,24) pen #000000/1/solid\n");
}

TEST(Forms, MonoPrintOfAListLeavesOutItsGreyScrollBar) {
  // Grey on a one-bit page comes out black: the scroll bar would be a black block over the list.
  Page Copy("<select size=2><option>a<option>b<option>c</select>", true);
  TFixedBitmap Mono(Fixed(), 100, 100, pf1bit);
  TFixedCanvas Canvas(Fixed(), 100, 100, 96, &Mono);
  Copy.C(0).PaintPicture(Canvas, 10, 20, *Copy.C(0).GetControl());
  // The polygons are the scroll bar's arrows, as the windowless test counts them, so none may
  // appear on a one-bit page.
  for (const std::string& L : Canvas.Lines()) EXPECT_EQ(L.rfind("polygon", 0), std::string::npos) << L;
}

TEST(Forms, ManyRadiosOfOneGroupKeepOneChecked) {
  std::string Html = "<form>";
  for (int I = 0; I < 1000; ++I) Html += "<input type=radio name=g value=" + std::to_string(I) + " checked>";
  Page P(Html + "<input tabindex=1></form>");
  // The last checked radio wins among all 1000; the unnamed edit sends "=" with its empty value.
  EXPECT_EQ(P.FormLines(), L({u"g=999", u"="}));
  // Control 1000 is the edit, first in tab order through its TABINDEX.
  EXPECT_EQ(P.C(1000).GetTabOrder(), 0);
}

TEST(Forms, LinksTakeTheKeyboardFocus) {
  Page P("<p><a href=a.htm>one <b>bold</b> two</a> text <a href=b.htm target=t>b</a>");
  std::vector<TFontObj*>& Links = P.Doc.LinkList;
  // The bold part splits the first link into three font objects, so two links give four entries.
  ASSERT_EQ(Links.size(), 4u);
  EXPECT_TRUE(Links[0]->TabControl() && !Links[1]->TabControl() && !Links[2]->TabControl() && Links[3]->TabControl())
      << "one tab stop per link";
  int EnteredY = -1, Keys = 0;
  ThtString Followed, Target;
  P.Doc.FormEvents.LinkEnter = [&](int Y) { EnteredY = Y; };
  P.Doc.FormEvents.LinkAction = [&](const TUrlTarget& L) {
    Followed = L.Url;
    Target = L.Target;
  };
  P.Doc.FormEvents.KeyDown = [&](int, unsigned) { ++Keys; };
  auto& Tab = static_cast<TFixedControl&>(*Links[0]->TabControl());
  // A link's tab control is parked, off the page, yet stays visible and a tab stop so that the
  // keyboard can reach it.
  EXPECT_EQ(Tab.Bounds().Left, TControl::ParkedX);
  EXPECT_TRUE(Tab.Visible() && Tab.TabStop());
  Tab.SetFocus();
  EXPECT_EQ(EnteredY, Links[0]->YValue());
  // Focus hovers every part of the focused link, and only that link.
  EXPECT_TRUE(Links[0]->Hover() && Links[1]->Hover() && Links[2]->Hover() && !Links[3]->Hover());
  // A key the link does not handle returns false and goes to the viewer.
  EXPECT_FALSE(Tab.PressKey(34));
  EXPECT_EQ(Keys, 1) << "other keys scroll the viewer";
  EXPECT_TRUE(Followed.empty());
  Tab.PressKey(13);
  EXPECT_EQ(Followed, u"a.htm");
  static_cast<TFixedControl&>(*Links[3]->TabControl()).SetFocus();
  // Moving the focus to another link clears the first link's hover.
  EXPECT_FALSE(Links[1]->Hover());
  static_cast<TFixedControl&>(*Links[3]->TabControl()).PressKey(13);
  EXPECT_EQ(Followed, u"b.htm");
  EXPECT_EQ(Target, u"t");
  // A copy, and a document with more links than get tab stops, make none.
  Page Copy("<a href=a.htm>one</a>", true);
  EXPECT_FALSE(Copy.Doc.LinkList.at(0)->TabControl());
  std::string Many;
  for (int I = 0; I < 450; ++I) Many += "<a href=x.htm>x</a> ";
  Page Crowded(Many);
  // With 450 links none gets a tab control, not even the first.
  EXPECT_FALSE(Crowded.Doc.LinkList.at(0)->TabControl());
  // The focus leaving a document being emptied raises nothing.
  Tab.SetFocus();
  EnteredY = -1;
  // Clearing while a link's tab control has the focus must not raise LinkEnter.
  P.Doc.Clear();
  EXPECT_EQ(EnteredY, -1);
}
