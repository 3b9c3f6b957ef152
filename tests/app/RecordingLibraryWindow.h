/*
 * Stands in for the library window and records every request the library controller makes in plain
 * fields, so a test can drive the controller and then check what was asked. Seven RecordingViews
 * stand in for the browser views and keep each navigation and script in order. shows, showLastPage
 * and runScriptAfterLoad read and write those same per-view lists. Downloads, borrows and open
 * books are kept in lists and a set. returnAllBooks empties openBooks before running its
 * continuation, so showOpenBook then fails until a test adds books again.
 */
#pragma once
#include "bridge/BorrowRequest.h"
#include "bridge/LibraryWindow.h"
#include "service/ReplyValues.h"
#include "web/BrowserView.h"

#include <array>
#include <set>
#include <string>
#include <vector>

// A browser view that records what it was asked to do.
struct RecordingView : BrowserView {
    std::vector<std::string> navigations;
    std::vector<std::string> scripts;
    std::vector<std::string> awaitedPages; // the page each script after a load waits for
    void navigate(const std::string &url) override { navigations.push_back(url); }
    void reload() override {}
    void runScript(const std::string &script) override { scripts.push_back(script); }
    // Gives an empty string when nothing was navigated, so shows() is false for any non-empty url.
    std::string last() const { return navigations.empty() ? std::string() : navigations.back(); }
    // The last page asked for other than the loading page and the empty page.
    std::string lastPage() const {
        // Walks from the newest navigation back: for [a, b, x/loading.html, about:blank] it
        // returns b.
        for (auto url = navigations.rbegin(); url != navigations.rend(); ++url)
            if (!url->ends_with("/loading.html") && *url != "about:blank")
                return *url;
        return {};
    }
};

// The main window as the library controller sees it, recording every request.
struct RecordingLibraryWindow : LibraryWindow {
    std::array<RecordingView, 7> views;
    LibraryView front = LibraryView::Chromium1;
    int frontChanges = 0;
    bool headerVisible = false;
    int registrations = 0;
    int passwordResets = 0;
    std::vector<QString> opened;
    std::vector<std::string> downloads; // the books fetched, by "nama_pc_file"
    std::vector<BorrowRequest> borrows;
    std::set<std::string> openBooks;                     // books the reader holds
    std::vector<std::pair<std::string, int>> shownBooks; // open books brought to the front, with the page

    // Subtracts one from the view's value to index the seven views. A value outside 1 to 7 falls
    // outside the array.
    RecordingView &at(LibraryView view) { return views[static_cast<int>(view) - 1]; }
    BrowserView &chromium(LibraryView view) override { return at(view); }
    void bringBrowserToFront(LibraryView view) override {
        front = view;
        ++frontChanges;
    }
    LibraryView viewInFront() const override { return front; }
    bool shows(LibraryView view, const std::string &url) const override {
        return views[static_cast<int>(view) - 1].last() == url;
    }
    bool showLastPage(LibraryView view) override {
        const std::string page = at(view).lastPage();
        // The page is navigated again and so recorded once more. With no page it records
        // about:blank and returns false.
        at(view).navigate(page.empty() ? "about:blank" : page);
        return !page.empty();
    }
    // Records the script at once instead of waiting for a load. The awaited url sits at the same
    // index in awaitedPages.
    void runScriptAfterLoad(LibraryView view, const std::string &url, const std::string &script) override {
        at(view).scripts.push_back(script);
        at(view).awaitedPages.push_back(url);
    }
    void setHeaderVisible(bool visible) override { headerVisible = visible; }
    void showRegistration() override { ++registrations; }
    void showForgotPassword() override { ++passwordResets; }
    void openExternal(const QString &url) override { opened.push_back(url); }
    void startBookDownload(const BorrowRequest &borrow) override {
        // Keeps only the "nama_pc_file" text of the borrow's detail here, and the whole request in
        // borrows.
        downloads.push_back(replyText(replyData(borrow.detail), "nama_pc_file"));
        borrows.push_back(borrow);
    }
    int logins = 0;
    void memberLoggedIn() override { ++logins; }
    int returnAllRequests = 0;
    void returnAllBooks(std::function<void()> then) override {
        ++returnAllRequests;
        // Cleared before then() runs, so the continuation already sees no open books.
        openBooks.clear();
        then();
    }
    bool showOpenBook(const std::string &idKonten, int pageToJump) override {
        // An id not in openBooks leaves shownBooks unchanged.
        if (!openBooks.count(idKonten))
            return false;
        shownBooks.emplace_back(idKonten, pageToJump);
        return true;
    }

    // Counts navigations across all seven views, including about:blank and loading pages.
    std::size_t navigationCount() const {
        std::size_t count = 0;
        for (const RecordingView &view : views)
            count += view.navigations.size();
        return count;
    }
};
