// Large inputs for the benchmarks, made on the fly so that nothing big is committed.
#pragma once

#include <cstddef>
#include <string>

namespace quillon::bench {

// A UTF-8 HTML document of about Bytes bytes: paragraphs, lists, tables, links, entities,
// comments and some non-ASCII text, in a fixed pseudo-random mix (the same on every run).
std::string GenerateHtml(size_t Bytes);

// A UTF-8 HTML document of about Bytes bytes for layout: headings, paragraphs with b, i, a and
// span, divisions nested up to four deep, and lists, nested at times. Same on every run.
std::string GenerateLayoutHtml(size_t Bytes);

// A UTF-8 HTML document of about Bytes bytes of tables: header rows, numbers and short texts,
// cells spanning columns, paragraphs and tables inside cells, captions. Same on every run.
std::string GenerateTableHtml(size_t Bytes);

}  // namespace quillon::bench
