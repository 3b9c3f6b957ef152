// The reader toolbar's navigation, zoom and scroll-mode controls, and the toolbar following the page in
// front.
#include "annotations/PageLabel.h"
#include "pdfview/PdfControl.h"
#include "prompts/MessageBoxes.h"
#include "reader/BookSidePanel.h"
#include "reader/ReaderController.h"
#include "reader/ReaderPanel.h"
#include "reader/ZoomList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// The prefix is Latin-1 text and the exception's message is taken as UTF-8.
void showFailure(const char *prefix, const std::exception &error) {
    showError(QString::fromLatin1(prefix) + QString::fromUtf8(error.what()));
}

} // namespace

void TReaderController::btnNextClick() {
    // Acts only on a visible view; an exception from the view is shown to the member rather than
    // passed on.
    try {
        TPdfControl *view = activeView();
        if (view && view->isVisible())
            view->SetPageIndex(view->PageIndex() + 1);
    } catch (const std::exception &error) {
        showFailure("Failed Going Next Page : ", error);
    }
}

void TReaderController::btnPreviousClick() {
    try {
        TPdfControl *view = activeView();
        // The check on PageIndex keeps the view from being sent below the first page.
        if (view && view->isVisible() && view->PageIndex() > 0)
            view->SetPageIndex(view->PageIndex() - 1);
    } catch (const std::exception &error) {
        showFailure("Failed Going Previous Page : ", error);
    }
}

void TReaderController::edPageReturnPressed() {
    TPdfControl *view = activeView();
    const TDetailBook *book = activeBook();
    const TReaderSettings *settings = activeSettings();
    if (!view || !book || !settings)
        return;
    const QString typed = panel.edPage->text();
    // The typed text is resolved against the book's halaman_romawi and the view's page count; an
    // empty result means no such page.
    const std::optional<int> page =
        pageIndexOfTyped(typed.toStdString(), book->halaman_romawi, view->GetPageCount());
    if (!page) {
        // The box goes back to the current page's text before the warning, so it never keeps a
        // page that does not exist.
        panel.edPage->setText(settings->CurrentPage);
        showWarning(QStringLiteral("Halaman \"%1\" tidak ada di buku ini").arg(typed.trimmed()));
        return;
    }
    view->SetPageIndex(*page);
    panel.edPage->setText(settings->CurrentPage);
    // The keyboard goes back to the view, so the next keys turn pages instead of editing the box.
    view->setFocus();
}

// Every page change of a view, whatever caused it: the page box and the page's record follow. While a
// page is being set up its book is not yet known, and nothing changes.
void TReaderController::PDFViewPageChange(TPdfControl *sender) {
    // The sheet is looked up from the sender, not taken as the active one, since views in other
    // tabs change pages too.
    QWidget *sheet = tabOfView(sender);
    const TDetailBook *book = bookOfTab(sheet);
    TReaderSettings *settings = settingsOf(sheet);
    if (!book || !settings)
        return;
    settings->CurrentPage =
        QString::fromStdString(pageBoxText(sender->PageIndex(), book->halaman_romawi, book->halaman_total));
    // PageRead moves only to a valid page, while the page box text follows every page index.
    if (sender->IsPageValid())
        settings->PageRead = sender->PageIndex();
    // Every tab's record is kept, but the shared toolbar and side panel follow only the sheet in
    // front.
    if (sheet != activeSheet())
        return;
    panel.edPage->setText(settings->CurrentPage);
    // The side panel's mark is queued by showPage, so fast page turns mark only the last page.
    if (settings->SidePanelShown)
        panel.sidePanel->showPage(sender->PageIndex());
}

void TReaderController::cmbZoomChange() {
    TPdfControl *view = activeView();
    TReaderSettings *settings = settingsOf(activeSheet());
    if (!view || !settings)
        return;
    const int index = panel.cmbZoom->currentIndex();
    // The index is stored only when the zoom item applied, so a tab switch restores only a zoom
    // that worked.
    if (applyZoomItem(*view, index))
        settings->CurrentZoomIndex = index;
}

void TReaderController::CheckAutoPageClick() {
    TPdfControl *view = activeView();
    TReaderSettings *settings = settingsOf(activeSheet());
    if (!view || !settings)
        return;
    // The view and the saved setting both take the box's state, so a tab switch restores it.
    view->SetAutoPageChange(panel.CheckAutoPage->isChecked());
    settings->AutoPageChange = panel.CheckAutoPage->isChecked();
}

void TReaderController::AnnotViewClick() {
    TPdfControl *view = activeView();
    TReaderSettings *settings = settingsOf(activeSheet());
    if (!view || !settings)
        return;
    settings->CurrentAnnotViewState = panel.AnnotView->isChecked();
    // Repaints the view so its annotations appear or vanish at once.
    view->update();
}

// Pointer movement over a page counts as reading that page's book.
void TReaderController::PDFViewMouseMove(TPdfControl *sender) {
    bookUsed(tabOfView(sender));
}

// The member read or worked on the book of `sheet`: its idle clock starts over.
void TReaderController::bookUsed(QWidget *sheet) {
    TReaderSettings *settings = settingsOf(sheet);
    if (!settings)
        return;
    settings->IdleTime = 0;
    // The notice is found by the sheet's objectName; the clock is redrawn only for the sheet in
    // front.
    hideIdleNotice(sheet->objectName());
    if (sheet == activeSheet())
        showIdleClock();
}

void TReaderController::PageControl1Change() {
    // On a tab switch, the toolbar is reloaded from the newly active sheet's settings and view.
    try {
        TPdfControl *view = activeView();
        TReaderSettings *settings = settingsOf(activeSheet());
        if (view && settings)
            restoreToolbar(*settings, *view);
    } catch (const std::exception &error) {
        showFailure("Error Exception #1336 : ", error);
    }
}

// The shared toolbar shows the state of the page now in front. Setting the two boxes runs their
// handlers, which write the same values back.
void TReaderController::restoreToolbar(const TReaderSettings &settings, TPdfControl &view) {
    panel.edPage->setText(settings.CurrentPage);
    panel.cmbZoom->setCurrentIndex(settings.CurrentZoomIndex);
    panel.edSearch->setText(settings.CurrentSearchKeyWord);
    panel.AnnotView->setChecked(settings.CurrentAnnotViewState);
    showToolIndicator(panel.btnAnnotText, settings.CurrentTextAnnotState);
    showToolIndicator(panel.btnAnnotRect, settings.CurrentRectAnnotState);
    showToolIndicator(panel.btnAnnotHighlight, settings.CurrentHighlightAnnotState);
    showToolIndicator(panel.btnAnnotPen, settings.CurrentPenAnnotState);
    showToolIndicator(panel.btnAnnotDelete, settings.CurrentAnnotDeleteState);
    showToolIndicator(panel.btnTextSelect, settings.CurrentTextSelectState);
    // Text selection is on whenever either the highlight tool or the text-select tool is active.
    view.SetAllowUserTextSelection(settings.CurrentHighlightAnnotState || settings.CurrentTextSelectState);
    view.SetAutoPageChange(settings.AutoPageChange);
    panel.CheckAutoPage->setChecked(settings.AutoPageChange);
    showIdleClock();
    showUndoState();
    // Placed near the end, after the toolbar state is loaded. It creates the side panel's contents
    // for this book the first time it is shown, and shows its current page.
    showSidePanel();
    view.update();
}
