// The row of page links and the keyword on the search result pages.
#include "PagesFixture.h"
#include "pages/PageFiles.h"

namespace {

// Returns the text between the opening pagination list tag (with its CRLF) and the next closing
// list tag; if either is absent it returns a marker that no expected row can equal, so the
// comparison fails instead of reading out of range.
std::string pageRowOf(const std::string &html) {
    const std::size_t start = html.find("<ul class=\"pagination\">\r\n");
    const std::size_t stop = html.find("</ul>", start);
    if (start == std::string::npos || stop == std::string::npos)
        return "<no page row>";
    const std::size_t from = start + std::string("<ul class=\"pagination\">\r\n").size();
    return html.substr(from, stop - from);
}

// Expected markup for a page link that is not the current page; the keyword 'kata' is fixed
// because every render call in this file searches for it.
std::string link(int number, const std::string &field) {
    const std::string n = std::to_string(number);
    return "<li><a href=\"javascript:void(0);\" onClick=\"app.searchResult('kata','" + field + "'," + n +
           ")\">" + n + "</a></li>\r\n";
}

// The current page is rendered as an active item pointing at "#" rather than as a call.
std::string active(int number) {
    return "<li class=\"active\"><a href=\"#\">" + std::to_string(number) + "</a></li>\r\n";
}

// totalRows is raw JSON text spliced into the reply, so quoted, negative and fractional counts can
// be tried.
struct RowCase {
    const char *totalRows; // JSON value
    int shownPage;
    int links;
};

TEST_F(PagesTest, PageRowHasOneLinkPerTenResults) {
    loadSampleCatalogue(lib);
    // Ten results per link: "95" gives 10 links, "10.9" gives 1, "11" given as a string gives 2,
    // and "-5" or "0" give none.
    const RowCase cases[] = {{"0", 1, 0},   {"10", 1, 1}, {"\"11\"", 2, 2},
                             {"95", 4, 10}, {"-5", 1, 0}, {"10.9", 1, 1}};
    for (const RowCase &c : cases) {
        setReply(lib.FSearchContentJson, std::string(R"({"data":[],"total_rows":)") + c.totalRows + "}");
        lib.renderSearchResult(view, c.shownPage, "kata", "ISBN");
        lib.renderSearchKalimatResult(view, c.shownPage, "kata");
        std::string titleRow, sentenceRow;
        // When shownPage exceeds the link count, as with zero rows, the expected row stays empty.
        for (int i = 1; i <= c.links; ++i) {
            titleRow += i == c.shownPage ? active(i) : link(i, "ISBN");
            sentenceRow += i == c.shownPage ? active(i) : link(i, "Kalimat");
        }
        EXPECT_EQ(pageRowOf(page(PageFiles::TitleSearch)), titleRow) << c.totalRows;
        EXPECT_EQ(pageRowOf(page(PageFiles::SentenceSearch)), sentenceRow) << c.totalRows;
    }
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(PagesTest, NoResultsShowZeroFoundAndAnEmptyGrid) {
    loadSampleCatalogue(lib);
    setReply(lib.FSearchContentJson, R"({"total_rows":0,"data":[]})");
    lib.renderSearchResult(view, 1, "kata", "Semua");
    const std::string html = page(PageFiles::TitleSearch);
    EXPECT_NE(html.find("Hasil Pencarian : kata ( Ditemukan : 0 Data )</li>"), std::string::npos);
    EXPECT_NE(html.find("id=\"contents\">\r\n</div>\r\n\r\n<div class=\"row\">"), std::string::npos);
}

TEST_F(PagesTest, KeywordIsEncodedInTheFieldAndTheBreadcrumb) {
    loadSampleCatalogue(lib);
    const std::string keyword = "<b>Tom & \"Jerry\"</b>";
    // The HTML-escaped form of the keyword, expected both in the input field's value and in the
    // breadcrumb.
    const std::string shown = "&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;";
    lib.renderSearchResult(view, 1, keyword, "Semua");
    lib.renderSearchKalimatResult(view, 1, keyword);
    for (const char *file : {PageFiles::TitleSearch, PageFiles::SentenceSearch}) {
        const std::string html = page(file);
        EXPECT_NE(html.find("placeholder=\"Cari...\" value=\"" + shown + "\">"), std::string::npos) << file;
        // The title page labels the breadcrumb with " : ", the sentence page with " Kalimat : ".
        EXPECT_NE(html.find("Hasil Pencarian" +
                            std::string(file == PageFiles::TitleSearch ? " : " : " Kalimat : ") + shown +
                            " ( Ditemukan"),
                  std::string::npos)
            << file;
    }
    EXPECT_NE(page(PageFiles::SentenceSearch).find("<span id=\"search_concept\">Kalimat</span>"),
              std::string::npos);
}

} // namespace
