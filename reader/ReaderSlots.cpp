// The reader's three pages, the records of the books they hold, and freeing them.
#include "bridge/LibraryController.h"
#include "bridge/ProgramState.h"
#include "pdf/BookText.h"
#include "pdfview/PdfControl.h"
#include "reader/BookSidePanel.h"
#include "reader/ReaderController.h"
#include "reader/ReaderPanel.h"
#include "reader/ReadingActivity.h"
#include "service/RuvasaLib.h"
#include "web/BrowserView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

// The controller shares the library controller's state, and its download request talks to the
// library client's service endpoint.
TReaderController::TReaderController(LibraryWindow &window, TLibraryController &library, ReaderPanel &panel,
                                     TRuvasaLib &lib, QObject *parent)
    : QObject(parent), state(library.state), window(window), library(library), panel(panel), lib(lib),
      netRequest(lib.serviceEndpoint()) {
    connect(&netRequest, &BookDownload::completed, this, &TReaderController::netRequestRequestCompleted);
    connect(&netRequest, &BookDownload::failed, this, &TReaderController::netRequestRequestError);
    connect(&netRequest, &BookDownload::progress, this, &TReaderController::downloadProgress);
    connectToolbar();
    connectKeys();
    startPendingWrites();
    // The callback asks for the page in front only when input arrives, so every key or click
    // counts for whichever book is in front at that moment.
    activity = std::make_unique<ReadingActivity>(panel, [this] { bookUsed(activeSheet()); });
    // Runs last, once the panel's signals are connected, so the toolbar starts disabled under the
    // no-book notice while no page holds a view.
    showReaderState();
}

TReaderController::~TReaderController() {
    // Pending documents are written and every page is freed before the members they use are
    // destroyed.
    releaseAll();
}

void TReaderController::connectToolbar() {
    connect(panel.btnNext, &QToolButton::clicked, this, &TReaderController::btnNextClick);
    connect(panel.btnPrevious, &QToolButton::clicked, this, &TReaderController::btnPreviousClick);
    connect(panel.edPage, &QLineEdit::returnPressed, this, &TReaderController::edPageReturnPressed);
    // A page number typed but not confirmed gives way to the page shown when the box loses the focus.
    connect(panel.edPage, &QLineEdit::editingFinished, this, [this] {
        // With no record for the page in front, whatever was typed stays in the box.
        if (const TReaderSettings *settings = activeSettings())
            panel.edPage->setText(settings->CurrentPage);
    });
    connect(panel.cmbZoom, &QComboBox::activated, this, &TReaderController::cmbZoomChange);
    connect(panel.CheckAutoPage, &QCheckBox::toggled, this, &TReaderController::CheckAutoPageClick);
    connect(panel.AnnotView, &QCheckBox::toggled, this, &TReaderController::AnnotViewClick);
    connect(panel.PageControl1, &QTabWidget::currentChanged, this, &TReaderController::PageControl1Change);
    connect(panel.btnReturn, &QToolButton::clicked, this, &TReaderController::btnReturnClick);
    connect(panel.btnSidePanel, &QToolButton::clicked, this, &TReaderController::setSidePanelShown);
    connect(panel.sidePanel, &BookSidePanel::pageChosen, this, &TReaderController::sidePanelPageChosen);
    connect(panel.btnAnnotUndo, &QToolButton::clicked, this, &TReaderController::undoAnnotation);
    connect(panel.btnAnnotRedo, &QToolButton::clicked, this, &TReaderController::redoAnnotation);
    connect(panel.btnSearchNext, &QToolButton::clicked, this, &TReaderController::btnSearchNextClick);
    connect(panel.btnSearchPrevious, &QToolButton::clicked, this, &TReaderController::btnSearchPreviousClick);
    // Enter in the search box takes the same path as the key handler, given key code 13.
    connect(panel.edSearch, &QLineEdit::returnPressed, this, [this] { edSearchKeyPress(13); });
    connect(panel.edSearch, &QLineEdit::textChanged, this, &TReaderController::edSearchChange);
}

TPdfControl *TReaderController::viewOf(QWidget *sheet) const {
    if (!sheet)
        return nullptr;
    // Only a direct child of the page counts, so a view nested deeper is not found; a null page
    // gives null.
    return sheet->findChild<TPdfControl *>(QString(), Qt::FindDirectChildrenOnly);
}

namespace {
// A page is taken exactly when it holds a control (the book's view).
bool holdsControl(const QWidget *sheet) {
    // Any direct child widget marks the page as taken, not only the view, which is why freeSlot
    // deletes every direct child.
    return !sheet->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}
} // namespace

// Gives the lowest free index, so with pages 0 and 2 taken it returns 1; it gives -1 when all
// three are taken.
int TReaderController::firstFreeSlot() const {
    for (int slot = 0; slot < ReaderPanel::SlotCount; ++slot)
        if (!holdsControl(panel.sheet(slot)))
            return slot;
    return -1;
}

bool TReaderController::anyBookOpen() const {
    for (int slot = 0; slot < ReaderPanel::SlotCount; ++slot)
        if (holdsControl(panel.sheet(slot)))
            return true;
    return false;
}

int TReaderController::slotOf(const QWidget *sheet) const {
    for (int slot = 0; slot < ReaderPanel::SlotCount; ++slot)
        if (panel.sheet(slot) == sheet)
            return slot;
    return -1;
}

// The page's object name is the key of readerState and the prefix of its timers' names, so this
// maps a timer or record back to its page.
int TReaderController::slotNamed(const QString &key) const {
    for (int slot = 0; slot < ReaderPanel::SlotCount; ++slot)
        if (panel.sheet(slot)->objectName() == key)
            return slot;
    return -1;
}

TDetailBook *TReaderController::bookOfTab(const QWidget *sheet) const {
    for (const auto &[id, book] : readDict)
        if (book->TabSheet == sheet)
            return book.get();
    return nullptr;
}

TReaderSettings *TReaderController::settingsOf(const QWidget *sheet) const {
    if (!sheet)
        return nullptr;
    auto found = readerState.find(sheet->objectName());
    return found == readerState.end() ? nullptr : found->second.get();
}

QWidget *TReaderController::activeSheet() const {
    // An index outside 0 to 2, such as -1 with no current tab, gives no page.
    const int slot = panel.PageControl1->currentIndex();
    return slot >= 0 && slot < ReaderPanel::SlotCount ? panel.sheet(slot) : nullptr;
}

TPdfControl *TReaderController::activeView() const {
    return viewOf(activeSheet());
}

QWidget *TReaderController::tabOfView(const TPdfControl *view) const {
    // The view is a direct child of its page, so its parent is the page.
    return view ? view->parentWidget() : nullptr;
}

void TReaderController::freeSlot(int slot) {
    QWidget *sheet = panel.sheet(slot);
    TPdfControl *view = viewOf(sheet);
    // Any search has to stop on the view before the view is deleted.
    stopSearchOn(view);
    // The page is free once it holds nothing: the view (its timers go with it) and whatever was shown
    // over it, such as a copy's notice.
    qDeleteAll(sheet->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    // Every entry on this page is erased and each one lowers the read count, so two entries for
    // one page lower it by two.
    for (auto entry = readDict.begin(); entry != readDict.end();) {
        if (entry->second->TabSheet == sheet) {
            entry = readDict.erase(entry);
            --state.readCount;
        } else {
            ++entry;
        }
    }
    hideIdleNotice(sheet->objectName());
    // The side panel lets go of the book's thumbnails, which go (queued work and all) with its state.
    if (const TReaderSettings *settings = settingsOf(sheet);
        settings && settings->SidePanel.get() == panel.sidePanel->shownBook())
        panel.sidePanel->showBook(nullptr, -1);
    // Dropping the record also drops its report handle, so a report still in flight finds no
    // record and changes nothing.
    readerState.erase(sheet->objectName());
    // The tab is hidden only after the book and its record are gone, so the panel's state is shown
    // from empty pages.
    panel.PageControl1->setTabVisible(slot, false);
    showReaderState();
    continueReturnAll();
}

void TReaderController::showReaderState() {
    panel.showBookOpen(anyBookOpen());
    showSidePanel();
}

void TReaderController::releaseAll() {
    // The callback for the end of a return of all books is dropped before the pages are freed,
    // since each freeSlot continues that return.
    afterAllReturned = {};
    // Documents are written while the records and views they come from still exist.
    writePendingDocuments();
    for (int slot = 0; slot < ReaderPanel::SlotCount; ++slot)
        if (viewOf(panel.sheet(slot)))
            freeSlot(slot);
    // Entries left after freeing, such as records or books whose page held no view, are cleared as
    // well.
    readDict.clear();
    readerState.clear();
}

// After "BACA" on a book's detail page, the detail page again. After a borrowing from a list, the page
// the detail view showed before it; when the borrowing failed, the list comes back to the front.
void TReaderController::reloadDetailPage(const BorrowRequest &borrow) {
    // When the borrowing came from a list, the loading page is left; otherwise the detail page is
    // loaded again.
    if (borrow.backTo)
        library.leaveLoadingPage(LibraryView::Chromium3);
    else
        window.chromium(LibraryView::Chromium3).navigate(library.localPageUrl("detail.html"));
}

void TReaderController::bringReaderToFront() {
    // Nothing happens unless the panel sits directly in a stacked widget.
    if (auto *areas = qobject_cast<QStackedWidget *>(panel.parentWidget()))
        areas->setCurrentWidget(&panel);
}
