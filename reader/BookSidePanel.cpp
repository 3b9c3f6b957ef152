/*
 * Builds the reader's side panel: a vertical splitter with a two-column outline tree above a
 * thumbnail strip, plus the per-book SidePanelBook contents it shows. makeBook reads a book's
 * outline and page count and starts its PageThumbnails renderer. Each rendered-page callback is
 * queued onto the book's `news` object, so it reaches the strip on the UI thread only while that
 * book still exists. showBook refills the tree and strip when the book changes, or only marks the
 * page when it does not. showPage folds quick page turns into one queued markPage, and clicks on
 * entries or thumbnails come out as pageChosen.
 */
#include "reader/BookSidePanel.h"

#include "annotations/PageLabel.h"
#include "pdf/PageThumbnails.h"
#include "pdf/PdfiumCore.h"
#include "reader/ThumbnailStrip.h"

#include <QHeaderView>
#include <QPointer>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Each item's page index is kept in column 0's data under this role; entries that lead to no page
// hold a negative index.
constexpr int PageRole = Qt::UserRole;

// Column 1 holds the printed page label; column 0 holds the title and takes the spare width.
constexpr int LabelColumn = 1;

// Each entry with the printed label of its page beside it.
void addEntries(const BookOutline &level, QTreeWidgetItem *parent, QTreeWidget *tree, int romanPages) {
    // Depth-first, so the items keep the outline's order and nesting; a null `parent` puts the
    // item at the top level of `tree`.
    for (const OutlineEntry &entry : level) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, entry.title);
        item->setToolTip(0, entry.title);
        item->setData(0, PageRole, entry.pageIndex);
        // An entry with no page gets no label, and choosing it emits nothing (see `choose`).
        if (entry.pageIndex >= 0) {
            item->setText(LabelColumn, QString::fromStdString(printedPageLabel(entry.pageIndex, romanPages)));
            item->setTextAlignment(LabelColumn, Qt::AlignRight | Qt::AlignVCenter);
        }
        addEntries(entry.children, item, tree, romanPages);
    }
}

} // namespace

// Defaulted here, where PageThumbnails is a complete type, because the header only
// forward-declares it and the unique_ptr member needs the full type to be destroyed.
SidePanelBook::SidePanelBook() = default;
SidePanelBook::~SidePanelBook() = default;

BookSidePanel::BookSidePanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BookSidePanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical, this);
    outlineTree = new QTreeWidget(split);
    outlineTree->setObjectName(QStringLiteral("outlineTree"));
    outlineTree->setAccessibleName(QStringLiteral("Daftar Isi"));
    outlineTree->setToolTip(QStringLiteral("Daftar Isi: klik untuk ke bagian itu"));
    outlineTree->setHeaderHidden(true);
    outlineTree->setColumnCount(2);
    // Without stretch-last, column 0 takes all spare width and the label column stays just wide
    // enough for its text.
    outlineTree->header()->setStretchLastSection(false);
    outlineTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    outlineTree->header()->setSectionResizeMode(LabelColumn, QHeaderView::ResizeToContents);
    thumbnailStrip = new ThumbnailStrip(split);
    thumbnailStrip->setObjectName(QStringLiteral("thumbnailStrip"));
    thumbnailStrip->setAccessibleName(QStringLiteral("Gambar Halaman"));
    split->addWidget(outlineTree);
    split->addWidget(thumbnailStrip);
    // Extra height is split 1:2, so the thumbnails get twice the outline's share.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    layout->addWidget(split);
    // Never narrower than a thumbnail; wider for long outline titles as the member drags it.
    setMinimumWidth(ThumbnailStrip::thumbnailBox().width() + 40);
    // A click on an entry or a thumbnail leaves the keyboard with the page; Tab still reaches both.
    outlineTree->setFocusPolicy(Qt::TabFocus);
    thumbnailStrip->setFocusPolicy(Qt::TabFocus);

    // Shared by click and activation, so both the mouse and the keyboard open an entry; items with
    // a negative page are ignored.
    const auto choose = [this](QTreeWidgetItem *item) {
        const int page = item->data(0, PageRole).toInt();
        if (page >= 0)
            emit pageChosen(page);
    };
    connect(outlineTree, &QTreeWidget::itemClicked, this, choose);
    connect(outlineTree, &QTreeWidget::itemActivated, this, choose);
    // The strip's choice is forwarded signal to signal, unchanged.
    connect(thumbnailStrip, &ThumbnailStrip::pageChosen, this, &BookSidePanel::pageChosen);
}

QSize BookSidePanel::sizeHint() const {
    // Starts 120 pixels wider than a thumbnail, against the minimum of 40 wider; the height is
    // left to the base widget.
    return {ThumbnailStrip::thumbnailBox().width() + 120, QWidget::sizeHint().height()};
}

std::shared_ptr<SidePanelBook> BookSidePanel::makeBook(const TPdfDocument &document, QByteArray bytes) {
    auto book = std::make_shared<SidePanelBook>();
    book->outline = readOutline(document);
    // An inactive document gives a book with no pages.
    book->pageCount = document.Active() ? document.PageCount() : 0;
    // The callback is called from the thumbnail worker, so it captures no widget state directly.
    // The queued call runs on `news`'s thread, and only while `news` lives. Because `news` is a
    // member of the same SidePanelBook, `owner` is alive whenever the call runs. The QPointer
    // covers the strip being destroyed first.
    QObject *news = &book->news;
    QPointer<ThumbnailStrip> strip = thumbnailStrip;
    book->thumbnails = std::make_unique<PageThumbnails>(
        std::move(bytes), ThumbnailStrip::thumbnailBox(), ThumbnailStrip::thumbnailByteCap(),
        [news, strip, owner = book.get()](int pageIndex) {
            QMetaObject::invokeMethod(
                news,
                [strip, owner, pageIndex] {
                    if (strip)
                        strip->thumbnailRendered(owner->thumbnails.get(), pageIndex);
                },
                Qt::QueuedConnection);
        });
    return book;
}

void BookSidePanel::showBook(const SidePanelBook *book, int pageIndex) {
    // The same book again only has its page marked, through the queued path; a null book shown
    // again does nothing.
    if (book == shown) {
        if (book)
            showPage(pageIndex);
        return;
    }
    shown = book;
    pageToMark = -1; // a mark still waiting was for the book shown before
    // A null book fills an empty outline, which also hides the tree.
    fillOutline(book ? book->outline : BookOutline(), book ? book->romanPages : 0);
    thumbnailStrip->showBook(book ? book->thumbnails.get() : nullptr, book ? book->pageCount : 0, pageIndex,
                             book ? book->romanPages : 0);
    // A new book is marked at once rather than queued, after both views are refilled.
    markPage(pageIndex);
}

void BookSidePanel::fillOutline(const BookOutline &outline, int romanPages) {
    outlineTree->clear();
    addEntries(outline, nullptr, outlineTree, romanPages);
    // With no outline the tree is hidden, so the strip takes the whole height.
    outlineTree->setVisible(!outline.empty());
}

void BookSidePanel::showPage(int pageIndex) {
    // `waiting` means a queued marking is already pending. Then only the target is replaced: turns
    // to 5, 6 and 7 before the event loop runs post one call, which marks 7.
    const bool waiting = pageToMark >= 0;
    pageToMark = pageIndex;
    if (!waiting)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Resetting to -1 lets the next showPage queue again. If showBook cleared the
                // target in the meantime, the queued call finds -1 and marks nothing.
                if (const int page = std::exchange(pageToMark, -1); page >= 0)
                    markPage(page);
            },
            Qt::QueuedConnection);
}

void BookSidePanel::markPage(int pageIndex) {
    if (!shown)
        return;
    thumbnailStrip->showPage(pageIndex);
    QTreeWidgetItem *item = nullptr;
    // Walks the child indices from the top level down. For example, {2, 0} is the third top-level
    // item's first child. An empty path leaves `item` null.
    for (int child : outlinePathOfPage(shown->outline, pageIndex))
        item = item ? item->child(child) : outlineTree->topLevelItem(child);
    if (item) {
        outlineTree->setCurrentItem(item);
        outlineTree->scrollToItem(item);
    } else {
        // Clearing both the current item and the selection leaves no entry of an earlier page
        // marked.
        outlineTree->setCurrentItem(nullptr);
        outlineTree->clearSelection();
    }
}
