#pragma once
#include <optional>
#include <string>

// The printed label of page `pageIndex` (zero-based) of a book whose first `romanPages` pages are front
// matter numbered in upper-case Roman numerals: those pages are "I", "II", ...; the pages after them
// count from "1".
std::string printedPageLabel(int pageIndex, int romanPages);
std::string romanNumeral(int number);

// The page box's text for page `pageIndex` (zero-based) of a book of `total` pages: the position and the
// total, "11/15", preceded in a book with front matter by the printed label, "3 (11/15)" or "III (3/15)".
std::string pageBoxText(int pageIndex, int romanPages, int total);

// The zero-based page that a member's typed text names in a book of `pageCount` pages: a printed page
// number (after the front matter), the printed label of a front-matter page in Roman numerals in either
// case, or the page box's own text, whose position ("11/15") or leading label ("3 (11/15)") counts.
// Nothing when no page of the book has it.
std::optional<int> pageIndexOfTyped(const std::string &typed, int romanPages, int pageCount);
