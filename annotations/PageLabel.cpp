/*
 * Converts between zero-based page indexes and the labels shown to the member: upper-case Roman
 * numerals for the first romanPages pages, and numbers counting from 1 after them.
 * printedPageLabel and pageBoxText build labels from an index. pageIndexOfTyped parses typed text
 * back to an index, using the same romanNumeral, so a front-matter label made here compares equal
 * when it is typed back.
 */
#include "annotations/PageLabel.h"

#include <algorithm>
#include <cctype>
#include <utility>

std::string romanNumeral(int number) {
    // Works greedily from the largest value, subtractive pairs included: 14 gives "X", then "IV",
    // making "XIV". Zero or a negative number gives an empty string.
    static const std::pair<int, const char *> numerals[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    for (const auto &[value, text] : numerals)
        for (; number >= value; number -= value)
            out += text;
    return out;
}

std::string printedPageLabel(int pageIndex, int romanPages) {
    // Example with romanPages 3: index 2 gives "III" and index 3 gives "1".
    if (pageIndex < romanPages)
        return romanNumeral(pageIndex + 1);
    // Wide enough for any index and count a file or the service may give.
    return std::to_string(static_cast<long long>(pageIndex) + 1 - romanPages);
}

std::string pageBoxText(int pageIndex, int romanPages, int total) {
    // The position counts from 1 over all pages, whatever the front matter.
    const std::string position = std::to_string(pageIndex + 1) + "/" + std::to_string(total);
    return romanPages > 0 ? printedPageLabel(pageIndex, romanPages) + " (" + position + ")" : position;
}

namespace {

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int> pageNumber(const std::string &digits) {
    // At most nine digits, so std::stoi cannot overflow an int; signs, inner spaces and empty text
    // yield nothing.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoi(digits);
}

} // namespace

std::optional<int> pageIndexOfTyped(const std::string &typed, int romanPages, int pageCount) {
    std::string text = trimmed(typed);
    const auto bracket = text.find('(');
    const auto slash = text.find('/');
    if (bracket != std::string::npos) {
        // A bracket marks the page box's own text: only the label before it counts, so "3 (11/15)"
        // is read as "3".
        text = trimmed(text.substr(0, bracket));
    } else if (slash != std::string::npos) {
        // Without a bracket, the number before a slash is a 1-based position over all pages:
        // "11/15" gives index 10, and what follows the slash is ignored.
        const std::optional<int> position = pageNumber(trimmed(text.substr(0, slash)));
        return position && *position >= 1 && *position <= pageCount ? std::optional<int>(*position - 1)
                                                                    : std::nullopt;
    }
    // Clamped so a front-matter count beyond the book stays within it. Example: romanPages 4 and
    // pageCount 20 leave 16 numbered pages, so "3" gives index 6 and "17" gives nothing.
    const int frontPages = std::clamp(romanPages, 0, pageCount);
    if (const std::optional<int> number = pageNumber(text))
        return *number >= 1 && *number <= pageCount - frontPages
                   ? std::optional<int>(*number - 1 + frontPages)
                   : std::nullopt;
    std::string upper;
    // Upper-cased first, so a typed "iii" matches front-matter index 2.
    for (const unsigned char c : text)
        upper += static_cast<char>(std::toupper(c));
    for (int index = 0; index < frontPages; ++index)
        if (!upper.empty() && romanNumeral(index + 1) == upper)
            return index;
    return std::nullopt;
}
