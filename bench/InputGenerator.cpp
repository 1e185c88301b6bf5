/*
 * Builds HTML benchmark input that is the same on every run. Each Generate function starts its own
 * Lcg at the same seed, appends randomly chosen blocks until the text reaches Bytes, then closes
 * the body. Sentence is the leaf that every block uses. Paragraph, List, Division and Table wrap
 * it and recurse, each with a depth bound. Because the sequence never changes, a smaller
 * document's body is a prefix of a larger one's from the same generator; only the closing tags
 * differ.
 */
#include "bench/InputGenerator.h"

#include <cstdint>

namespace quillon::bench {

namespace {

// A small linear congruential generator: the same sequence on every machine.
struct Lcg {
  // The seed is fixed, so two Lcg objects always yield identical sequences; the uint32_t
  // arithmetic wraps modulo 2^32 by the language's rules.
  uint32_t State = 12345;
  uint32_t Next() {
    State = State * 1103515245u + 12345u;
    // Keeps bits 16 to 30, so every draw lies in 0..32767.
    return (State >> 16) & 0x7FFF;
  }
};

const char* const Words[] = {"the",    "quick",  "brown",  "fox",     "jumps", "over",   "lazy",  "dog",
                             "viewer", "engine", "layout", "section", "block", "inline", "float", "table",
                             "café",   "naïve",  "Grüße",  "日本語",  "текст", "λόγος",  "a",     "of"};

void Sentence(std::string& Out, Lcg& R) {
  // Each sentence has between 5 and 16 items.
  int N = 5 + int(R.Next() % 12);
  for (int I = 0; I < N; ++I) {
    if (I) Out += ' ';
    // 35 draws in 40 give a plain word; each of the five markup cases gets one draw in 40.
    switch (R.Next() % 40) {
      case 0: Out += "&amp;"; break;
      case 1: Out += "&copy;"; break;
      case 2: Out += "&#8212;"; break;
      case 3: Out += "<b>bold</b>"; break;
      // The page number takes an extra draw, which shifts every later choice.
      case 4: Out += "<a href=\"page" + std::to_string(R.Next() % 100) + ".html#top\">link</a>"; break;
      // The count comes from sizeof, so adding words needs no other change. The non-ASCII words
      // take several bytes each, so Bytes counts bytes, not characters.
      default: Out += Words[R.Next() % (sizeof Words / sizeof Words[0])];
    }
  }
  // Every sentence ends with ". ", including those inside li, td and i elements.
  Out += ". ";
}

}  // namespace

std::string GenerateHtml(size_t Bytes) {
  Lcg R;
  std::string Out;
  // Leaves room beyond Bytes, because the last block and the closing tags are appended after the
  // size check.
  Out.reserve(Bytes + 4096);
  Out +=
      "<!DOCTYPE html>\n<html>\n<head><title>Benchmark document</title>\n"
      "<style>p { margin: 0 0 1em 0 } .note { color: #336699 }</style></head>\n<body>\n";
  // The size is checked only between blocks, so the result is at least Bytes long plus the closing
  // tags. With Bytes 0, only the head and closing tags are written.
  while (Out.size() < Bytes) {
    // Half of the draws give a paragraph; a heading, a list, a table and a comment get one in
    // eight each.
    switch (R.Next() % 8) {
      // The id is the current length, which grows with each block, so no two headings share an id.
      case 0: Out += "<h2 id=\"s" + std::to_string(Out.size()) + "\">Heading</h2>\n"; break;
      case 1: {
        Out += "<ul class=\"list\">\n";
        for (int I = 0, N = 2 + int(R.Next() % 5); I < N; ++I) {
          Out += "  <li>";
          Sentence(Out, R);
          Out += "</li>\n";
        }
        Out += "</ul>\n";
        break;
      }
      case 2: {
        Out += "<table border=1 cellpadding=\"2\" width=\"80%\">\n";
        for (int Row = 0, N = 1 + int(R.Next() % 4); Row < N; ++Row) {
          Out += "<tr>";
          // Each cell holds a raw draw between 0 and 32767.
          for (int Col = 0; Col < 3; ++Col) Out += "<td align=center>" + std::to_string(R.Next()) + "</td>";
          Out += "</tr>\n";
        }
        Out += "</table>\n";
        break;
      }
      case 3: Out += "<!-- a comment that the reader drops -->\n"; break;
      default:
        Out += "<p class=\"note\" style=\"text-indent: 2em\">";
        for (int I = 0, N = 1 + int(R.Next() % 4); I < N; ++I) Sentence(Out, R);
        Out += "</p>\n";
    }
  }
  Out += "</body>\n</html>\n";
  return Out;
}

namespace {

void Paragraph(std::string& Out, Lcg& R) {
  Out += "<p>";
  for (int I = 0, N = 1 + int(R.Next() % 4); I < N; ++I) {
    switch (R.Next() % 6) {
      case 0:
        Out += "<i>";
        Sentence(Out, R);
        Out += "</i>";
        break;
      case 1:
        Out += "<span class=\"note\">";
        Sentence(Out, R);
        Out += "</span>";
        break;
      default: Sentence(Out, R);
    }
  }
  Out += "</p>\n";
}

void List(std::string& Out, Lcg& R, int Depth) {
  // One list in three is ordered.
  const bool Ordered = R.Next() % 3 == 0;
  Out += Ordered ? "<ol>\n" : "<ul>\n";
  for (int I = 0, N = 2 + int(R.Next() % 5); I < N; ++I) {
    Out += "<li>";
    Sentence(Out, R);
    // Nesting stops at Depth 2, so there are at most three list levels; each item has a 1 in 6
    // chance of holding a sublist.
    if (Depth < 2 && R.Next() % 6 == 0) List(Out, R, Depth + 1);
    Out += "</li>\n";
  }
  Out += Ordered ? "</ol>\n" : "</ul>\n";
}

void Division(std::string& Out, Lcg& R, int Depth) {
  Out += "<div class=\"box\">\n";
  for (int I = 0, N = 1 + int(R.Next() % 4); I < N; ++I) {
    // The else-if branch makes a second draw, so how many draws a division consumes depends on
    // which branch ran.
    if (Depth < 4 && R.Next() % 4 == 0)
      Division(Out, R, Depth + 1);
    else if (R.Next() % 3 == 0)
      List(Out, R, 0);
    else
      Paragraph(Out, R);
  }
  Out += "</div>\n";
}

}  // namespace

std::string GenerateLayoutHtml(size_t Bytes) {
  Lcg R;
  std::string Out;
  Out.reserve(Bytes + 8192);
  Out +=
      "<!DOCTYPE html>\n<html>\n<head><title>Layout benchmark</title>\n"
      "<style>p { margin: 0 0 0.8em 0 } .note { color: #336699 } div.box { margin-left: 12px }</style>"
      "</head>\n<body>\n";
  while (Out.size() < Bytes) {
    switch (R.Next() % 6) {
      // Three draws in six give a paragraph.
      case 0: Out += "<h2>Heading " + std::to_string(Out.size()) + "</h2>\n"; break;
      case 1: List(Out, R, 0); break;
      case 2: Division(Out, R, 0); break;
      default: Paragraph(Out, R);
    }
  }
  Out += "</body>\n</html>\n";
  return Out;
}

namespace {

// A table of data: a header row, rows of short cells, now and then a cell spanning columns or
// rows, a paragraph in a cell, or a small table inside a cell.
void Table(std::string& Out, Lcg& R, int Depth) {
  // Each table has between 3 and 8 columns.
  const int Cols = 3 + int(R.Next() % 6);
  Out += R.Next() % 2 ? "<table border=1 cellpadding=3>\n" : "<table width=\"90%\" cellspacing=0>\n";
  if (R.Next() % 3 == 0) Out += "<caption>Table " + std::to_string(Out.size()) + "</caption>\n";
  Out += "<tr>";
  for (int C = 0; C < Cols; ++C) Out += "<th>Column " + std::to_string(C + 1) + "</th>";
  Out += "</tr>\n";
  for (int Row = 0, N = 4 + int(R.Next() % 12); Row < N; ++Row) {
    Out += "<tr>";
    for (int C = 0; C < Cols; ++C) {
      const unsigned K = R.Next() % 20;
      // A span is never placed in the last column, and ++C skips the column it covers, so each row
      // fills exactly Cols columns.
      if (K == 0 && C + 1 < Cols) {
        Out += "<td colspan=2>";
        Sentence(Out, R);
        ++C;
      } else if (K == 1 && Depth < 1) {
        Out += "<td>";
        Table(Out, R, Depth + 1);
      } else if (K == 2) {
        Out += "<td>";
        Paragraph(Out, R);
      } else {
        // Reuses K for alignment: an odd K means a right-aligned cell.
        Out += K % 2 ? "<td align=right>" : "<td>";
        Out += std::to_string(R.Next() % 100000);
      }
      Out += "</td>";
    }
    Out += "</tr>\n";
  }
  Out += "</table>\n";
}

}  // namespace

std::string GenerateTableHtml(size_t Bytes) {
  Lcg R;
  std::string Out;
  Out.reserve(Bytes + 8192);
  Out += "<!DOCTYPE html>\n<html>\n<head><title>Table benchmark</title></head>\n<body>\n";
  while (Out.size() < Bytes) {
    // One block in three is a paragraph between tables.
    if (R.Next() % 3 == 0)
      Paragraph(Out, R);
    else
      Table(Out, R, 0);
  }
  Out += "</body>\n</html>\n";
  return Out;
}

}  // namespace quillon::bench
