// The result pages of a search: a grid of books, or the places in books' text where a sentence is.
#include "pages/AppCall.h"
#include "pages/AssetLinks.h"
#include "pages/BookCard.h"
#include "pages/Branding.h"
#include "pages/Breadcrumb.h"
#include "pages/CatalogueHeader.h"
#include "pages/JsonValues.h"
#include "pages/ListRowHeading.h"
#include "pages/PageFile.h"
#include "pages/PageFiles.h"
#include "pages/PageHeads.h"
#include "pages/PageScripts.h"
#include "pages/RenderGuard.h"
#include "pages/SafeMarkup.h"
#include "service/RuvasaLib.h"
#include "web/BrowserView.h"
#include "web/HtmlText.h"

namespace {

// One link per page of ten results; the page shown is the active item without a call.
void pageRow(PageFile &file, const JsonDocument &results, int page, const std::string &keyword,
             std::string_view field) {
    // total_rows is read as a number here. The breadcrumb shows it through shownMember instead.
    const long long total = numberMember(results, "total_rows");
    // Ceiling division by ten: 25 rows give (25 + 9) / 10 = 3 pages. A total of 0 or less gives no
    // links at all, and the pager list stays empty.
    const long long pages = total > 0 ? (total + 9) / 10 : 0;
    // Pages are numbered from 1. Each link is its own piece, written in order after the pieces
    // before it.
    for (long long i = 1; i <= pages; ++i)
        file.piece([&](PageText &out) {
            const std::string number = std::to_string(i);
            // The page shown gets href "#" and no call, so clicking it does not run the search
            // again. A page outside 1..pages marks no link active. The other links call
            // searchResult with the same keyword and field and that link's number.
            if (i == page)
                out.line("<li class=\"active\"><a href=\"#\">", number, "</a></li>");
            else
                out.line("<li><a href=\"javascript:void(0);\" onClick=\"",
                         appCall("searchResult", {textArg(keyword), textArg(field), numberArg(i)}), "\">",
                         number, "</a></li>");
        });
}

// The leading "</div>" closes the element that held the results. The pagination list and its
// wrappers are left open for the caller's closing piece.
void pagerOpening(PageText &out) {
    out.lines(
        {"</div>", "", "<div class=\"row\">", "<div class=\"text-center\">", "<ul class=\"pagination\">"});
}

// Writes the whole head and the top of the body for the title search. That is the metas, the List
// stylesheets, an inline style block, the catalogue header with the search form, and a breadcrumb
// giving the keyword and the row count.
void titleSearchOpening(PageText &out, const JsonDocument &client, const JsonDocument &results,
                        const std::string &base, const std::string &keyword) {
    out.lines({"<!DOCTYPE html>", "<html lang=\"en\">", "<head>"});
    headMetas(out);
    out.line("<title>Index</title>");
    styleSheetLinks(out, AssetSet::List);
    // The style block opened here stays open while brandingRules and listRules add their rules,
    // and is closed below.
    out.lines({"<style>", ".section-wrapper{", "", "margin-top:85px;", "}"});
    brandingRules(out, client);
    listRules(out);
    out.lines({"</style>", "</head>", ""});
    catalogueHeader(out, client, base, {HeaderForm::List, "Semua", &keyword});
    out.lines({"", "<div class=\"section-wrapper\">", "<div class=\"container\">", "", "<div id=\"myBooks\">",
               "", "", "<div class=\"row\">", "<ol class=\"breadcrumb\">"});
    out.line(homeCrumbItem);
    // The keyword is HTML-encoded before it goes into the markup, while the count goes through
    // shownMember.
    out.line("<li class=\"breadcrumb-item active\">Hasil Pencarian : ", htmlEncode(keyword),
             " ( Ditemukan : ", shownMember(results, "total_rows"), " Data )</li>");
    // The contents row is left open: the book cards go inside it, and pagerOpening's leading
    // "</div>" closes it.
    out.lines({"</ol>", "</div>", "<div class=\"row small-gutters multiple-items\" id=\"contents\">"});
}

// Closes the pagination list and the page's wrappers, then writes the List scripts and an inline
// script from listPageScript and headerScript before ending the document.
void titleSearchClosing(PageText &out) {
    out.lines({"</ul>", "</div>", "</div>", "", "</div>", "</div>", "</div>"});
    scriptIncludes(out, AssetSet::List, true);
    out.lines({"", "<script>"});
    listPageScript(out);
    headerScript(out);
    out.lines({"</script>", "</body>", "", "</html>"});
}

// One hit is a heading from listRowHeading that calls detailFromSearch, its page from "halaman",
// and its text from "hal_txt" through safeMarkup. A BACA button then calls bacaKalimat with the
// hit's id and "hal_idx".
void sentenceHit(PageText &out, const JsonDocument &hit, const std::string &base) {
    // The id is read once and used by both the heading and the button, so both refer to the same
    // book.
    const std::string id = textMember(hit, "id");
    listRowHeading(out, hit, base, "detailFromSearch", id);
    out.line("<h4 class=\"author\">Halaman : ", shownMember(hit, "halaman"), "</h4>");
    out.line("<h4 class=\"author\">Isi Buku : </h4>");
    out.line("<span class=\"more\">");
    out.line(safeMarkup(textMember(hit, "hal_txt")));
    out.line("</span>");
    // Leaves the hit's text column and opens a col-sm-2 column for the button.
    out.lines({"</div>", "</div>", "<div class=\"col-sm-2\">"});
    out.line("<button type=\"button\" class=\"btn btn-primary btn-block\" onClick=\"",
             appCall("bacaKalimat", {textArg(id), textArg(textMember(hit, "hal_idx"))}), "\">BACA</button>");
    out.lines({"</div>", "</div>", "</div>", "</div>"});
}

// Writes only the body's top for the sentence search. The head is written by the pieces
// renderSearchKalimatResult puts before it.
void sentenceSearchOpening(PageText &out, const JsonDocument &results, const std::string &keyword) {
    out.lines({"<div class=\"section-wrapper\">", "<div class=\"container\">", "<div class=\"row\">",
               "<ol class=\"breadcrumb\">"});
    out.line(homeCrumbItem);
    out.line("<li class=\"breadcrumb-item active\">Hasil Pencarian Kalimat : ", htmlEncode(keyword),
             " ( Ditemukan ", shownMember(results, "total_rows"), " Data)</li>");
    out.lines({"</ol>", "</div>", "<div class=\"row\">",
               "<div id=\"listChart\" class=\"col-sm-10 col-sm-offset-1 list-chart\">"});
}

// Uses the Catalogue asset set, not List as the title search does, and writes an empty
// document-ready handler before the header script.
void sentenceSearchClosing(PageText &out) {
    out.lines({"</div>", "</div>"});
    scriptIncludes(out, AssetSet::Catalogue, true);
    out.lines({"<script>", "$(document).ready(function() {", "});"});
    headerScript(out);
    out.lines({"</script>", "</body>", "", "</html>"});
}

} // namespace

// The whole build runs inside renderGuarded, so an exception at any step goes to OnRenderError
// with this message prefix. view.navigate is the lambda's last step, so a build that throws never
// shows the page.
void TRuvasaLib::renderSearchResult(BrowserView &view, int page, const std::string &keyword,
                                    const std::string &field, const JsonPtr &received) {
    renderGuarded(OnRenderError, "Error Exception #3216 : ", [&] {
        const JsonPtr clientReply = replyDocument(FClientJson, "FClientJson");
        const JsonPtr results = replyDocument(received, FSearchContentJson, "FSearchContentJson");
        const JsonDocument &client = objectMember(*clientReply, "data");
        const std::string &base = serviceEndpoint().baseUrl;
        const std::string path = pagePath(FPath, PageFiles::TitleSearch);
        PageFile file(path);
        // Pieces are written to the file in the order they are added here: head and breadcrumb,
        // cards, pager, closing.
        file.piece([&](PageText &out) { titleSearchOpening(out, client, *results, base, keyword); });
        // Each element of "data" gives one card. An empty array leaves the grid empty but still
        // writes the pager.
        for (const JsonDocument &book : arrayMember(*results, "data"))
            file.piece([&](PageText &out) { bookCard(out, book, base, {"detailFromSearch"}); });
        file.piece(pagerOpening);
        // The field is passed through, so each page link repeats the same search field.
        pageRow(file, *results, page, keyword, field);
        file.piece(titleSearchClosing);
        file.close();
        view.navigate(pageUrl(path));
    });
}

// Builds the same kind of page as renderSearchResult, but from smaller pieces: one row per hit
// instead of a card grid, and a fixed field "Kalimat" for the pager.
void TRuvasaLib::renderSearchKalimatResult(BrowserView &view, int page, const std::string &keyword,
                                           const JsonPtr &received) {
    renderGuarded(OnRenderError, "Error Exception #3391 : ", [&] {
        const JsonPtr clientReply = replyDocument(FClientJson, "FClientJson");
        const JsonPtr results = replyDocument(received, FSearchContentJson, "FSearchContentJson");
        const JsonDocument &client = objectMember(*clientReply, "data");
        const std::string &base = serviceEndpoint().baseUrl;
        const std::string path = pagePath(FPath, PageFiles::SentenceSearch);
        PageFile file(path);
        file.piece([](PageText &out) { catalogueHead(out); });
        // This piece closes the style and head elements, so it relies on catalogueHead ending
        // inside an open style element.
        file.piece([&](PageText &out) {
            brandingRules(out, client);
            listRules(out);
            out.lines({"</style>", "</head>"});
        });
        file.piece([&](PageText &out) {
            catalogueHeader(out, client, base, {HeaderForm::List, "Kalimat", &keyword});
        });
        file.piece([&](PageText &out) { sentenceSearchOpening(out, *results, keyword); });
        for (const JsonDocument &hit : arrayMember(*results, "data"))
            file.piece([&](PageText &out) { sentenceHit(out, hit, base); });
        // The marker is written after the last hit even when there are no hits.
        file.piece([](PageText &out) { out.line("<!--LAST-->"); });
        file.piece([](PageText &out) { out.lines({"</div>", "</div>"}); });
        file.piece(pagerOpening);
        // The field is fixed as "Kalimat", so the page links of this page call searchResult with
        // that field.
        pageRow(file, *results, page, keyword, "Kalimat");
        file.piece([](PageText &out) { out.lines({"</ul>", "</div>", "</div>"}); });
        file.piece(sentenceSearchClosing);
        file.close();
        view.navigate(pageUrl(path));
    });
}
