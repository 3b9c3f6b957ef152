// Pointer input on a book view: a press and release inside the page make one highlight, rectangle, ink
// stroke or note with the tool that is on; double-click opens a note or deletes an annotation; a click
// marks the annotation under the pointer.
#include "annotation_tools/AnnotationTools.h"
#include "annotation_tools/FormNotes.h"
#include "annotation_tools/FormSticky.h"
#include "annotations/AnnotationHitTest.h"
#include "annotations/AnnotationValues.h"
#include "annotations/SelectionRectangles.h"
#include "bridge/ProgramState.h"
#include "pdfview/PdfControl.h"
#include "prompts/MessageBoxes.h"
#include "reader/ReaderController.h"

#include <algorithm>

namespace {

// Builds a page-space box in the left/top/right/bottom shape the annotation entries store under
// "point" and "point_data".
JsonDocument pageBox(const TPdfRect &r) {
    return {{"left", r.Left}, {"top", r.Top}, {"right", r.Right}, {"bottom", r.Bottom}};
}

JsonDocument pagePoint(const TPdfPoint &p) {
    return {{"x", p.X}, {"y", p.Y}};
}

// The returned function holds the view by reference, so it is only used during the call that
// builds it (the hit test and box lookups below).
PageToDeviceFn toDeviceOf(const TPdfControl &view) {
    return [&view](double x, double y) { return view.PageToDevice(x, y); };
}

// Only these types are removed by double-clicking with the delete tool; a NOTES entry is deleted
// from the note viewer instead.
bool isErasable(const std::string &type) {
    return type == "RECTANGLE" || type == "HIGHLIGHT" || type == "INK";
}

} // namespace

// Only the horizontal extent counts, with both edges included: with a page at left 100 and width
// 600, any x from 100 through 700 passes, whatever y is.
bool TAnnotationTools::insidePage(const TPdfControl &view, int x) const {
    const QRect page = view.GetPageRect();
    return page.left() <= x && x <= page.left() + page.width();
}

void TAnnotationTools::PDFViewMouseDown(TPdfControl *sender, Qt::MouseButton button, int x, int y) {
    try {
        TReaderSettings *settings = reader.activeSettings();
        if (!settings || !insidePage(*sender, x))
            return;
        // isDragging gates both PDFViewMouseMove and PDFViewMouseUp. A press outside the page or
        // without settings leaves it unset, so the release that follows does nothing.
        reader.state.isDragging = true;
        DrawRect = {x, y, x, y};
        StartX = x;
        StartY = y;
        // Any press drops the mark of a previously clicked annotation; PDFViewClick sets it again
        // when the click lands on one.
        focusMark.reset();
        if (settings->CurrentRectAnnotState && button == Qt::LeftButton)
            rubberBand = DrawRect.toQRect();
        if (settings->CurrentPenAnnotState && button == Qt::LeftButton) {
            // The stroke entry starts with the pen-down point in page coordinates under "point";
            // finishInk later merges the box of the drawn points into that same object.
            TempInkJSON =
                JsonDocument{{"page", sender->PageIndex()}, {"type", "INK"}, {"color", reader.state.clPen}};
            (*TempInkJSON)["point"] = pagePoint(sender->DeviceToPage(x, y));
            // Device points kept only for painting the stroke while it is drawn; the page points
            // go to TempInkJSON.
            strokeInProgress = {QPoint(x, y)};
        }
        sender->update();
    } catch (const std::exception &error) {
        // Failures are reported to the member here instead of leaving the view's input handler.
        showError(QStringLiteral("Error Exception #1479 : ") + QString::fromUtf8(error.what()));
    }
}

void TAnnotationTools::PDFViewMouseMove(TPdfControl *sender, Qt::MouseButtons buttons, int x, int y) {
    reader.PDFViewMouseMove(sender); // any movement counts as reading
    TReaderSettings *settings = reader.activeSettings();
    // Outside a drag, StartX and StartY follow the pointer. PDFViewClick and PDFViewDblClick
    // hit-test at that spot.
    if (!reader.state.isDragging || !settings || !insidePage(*sender, x)) {
        StartX = x;
        StartY = y;
        return;
    }
    // Rectangle is tested before pen; the tool table switches each drawing tool off when another
    // is switched on.
    if (settings->CurrentRectAnnotState) {
        DrawRect.Right = x;
        DrawRect.Bottom = y;
        rubberBand = DrawRect.toQRect();
        sender->update();
    } else if (settings->CurrentPenAnnotState) {
        // Points are added only while the left button is held, but DrawRect keeps following the
        // pointer either way.
        if (buttons & Qt::LeftButton) {
            strokeInProgress.emplace_back(x, y);
            // TempInkJSON is empty when the press was not a left press with the pen on; then only
            // the painted stroke grows. The first push turns the missing "draw_data" into an
            // array.
            if (TempInkJSON)
                (*TempInkJSON)["draw_data"].push_back(pagePoint(sender->DeviceToPage(x, y)));
            sender->update();
        }
        DrawRect.Right = x;
        DrawRect.Bottom = y;
    }
}

void TAnnotationTools::PDFViewMouseUp(TPdfControl *sender, Qt::MouseButton button, int x, int y) {
    TReaderSettings *settings = reader.activeSettings();
    // A release outside the page or with another button leaves the drag open, and the next left
    // release inside the page ends it.
    if (!reader.state.isDragging || button != Qt::LeftButton || !settings || !insidePage(*sender, x))
        return;
    reader.state.isDragging = false;
    // Exactly one tool is finished, tested in this order: highlight, rectangle, pen, note, text
    // selection.
    if (settings->CurrentHighlightAnnotState)
        finishHighlight(*sender, *settings, x, y);
    else if (settings->CurrentRectAnnotState)
        finishRectangle(*sender, *settings, x, y);
    else if (settings->CurrentPenAnnotState)
        finishInk(*sender, *settings);
    else if (settings->CurrentTextAnnotState)
        placeNote(*sender);
    else if (settings->CurrentTextSelectState)
        DrawRect = {StartX, StartY, x, y};
    // Reached for every branch, including text selection, where no entry was added.
    reader.annotationsChanged(sender->parentWidget());
    sender->update();
}

// The band covers the selected text; "point" is the box of the gesture and the text together, except
// that a single line of text gives the box its own height.
void TAnnotationTools::finishHighlight(TPdfControl &view, TReaderSettings &settings, int x, int y) {
    // Device-pixel rectangles of the selected text, one per line. With none, the loop does nothing
    // and the entry keeps only the gesture box in "point". Example: a drag from (100,200) to
    // (300,210) over one line at left 90, top 195, width 220, height 18 gives right 310 and bottom
    // 213, so DrawRect becomes 90,195,310,213.
    const std::vector<QRect> rects = selectionRectangles(view);
    DrawRect = {StartX, StartY, x, y};
    JsonDocument entry{
        {"page", view.PageIndex()}, {"type", "HIGHLIGHT"}, {"color", reader.state.clHighlighter}};
    for (const QRect &r : rects) {
        const int right = r.left() + r.width(), bottom = r.top() + r.height();
        DrawRect.Right = std::max(DrawRect.Right, right);
        DrawRect.Left = std::min(DrawRect.Left, r.left());
        DrawRect.Top = std::min(DrawRect.Top, r.top());
        DrawRect.Bottom = std::max(DrawRect.Bottom, bottom);
        if (rects.size() == 1) {
            DrawRect.Top = r.top();
            DrawRect.Bottom = bottom;
        }
        // "draw_data" keeps the device boxes at the zoom of the moment; "point_data" holds the
        // same boxes in page coordinates.
        entry["draw_data"].push_back(
            {{"left", r.left()}, {"top", r.top()}, {"right", right}, {"bottom", bottom}});
        entry["point_data"].push_back(pageBox(view.DeviceToPage(r)));
    }
    entry["point"] = pageBox(view.DeviceToPage(DrawRect.toQRect()));
    settings.AnnotationObject["data"].push_back(std::move(entry));
    // Going through the button handler also clears the text selection the highlight took, because
    // the highlight row has offClearsSelection set.
    pressOwnButton(&TReaderSettings::CurrentHighlightAnnotState);
}

void TAnnotationTools::finishRectangle(TPdfControl &view, TReaderSettings &settings, int x, int y) {
    // Dropping the band stops the paint code from drawing it over the new rectangle.
    rubberBand.reset();
    DrawRect = {StartX, StartY, x, y};
    JsonDocument entry{
        {"page", view.PageIndex()}, {"type", "RECTANGLE"}, {"color", reader.state.clRectangle}};
    entry["point"] = pageBox(view.DeviceToPage(DrawRect.toQRect()));
    settings.AnnotationObject["data"].push_back(std::move(entry));
    pressOwnButton(&TReaderSettings::CurrentRectAnnotState);
}

// The stroke's box spans the points drawn through, not the pen-down point. A stroke without any point
// drawn is not kept.
void TAnnotationTools::finishInk(TPdfControl &view, TReaderSettings &settings) {
    // std::exchange empties TempInkJSON even when the stroke is dropped, so the next press starts
    // fresh. A press with no moves leaves "draw_data" missing or empty; nothing is stored, yet the
    // tool still switches off.
    strokeInProgress.clear();
    if (std::optional<JsonDocument> stroke = std::exchange(TempInkJSON, std::nullopt))
        if (const JsonDocument &points = memberAt(*stroke, "draw_data");
            points.is_array() && !points.empty()) {
            (*stroke)["point"].update(pageBox(view.DeviceToPage(inkBox(view, points).toQRect())));
            settings.AnnotationObject["data"].push_back(std::move(*stroke));
        }
    pressOwnButton(&TReaderSettings::CurrentPenAnnotState);
}

// The device box of a stroke's points at the current zoom; it becomes DrawRect.
TDrawRect TAnnotationTools::inkBox(const TPdfControl &view, const JsonDocument &points) {
    // Page points are converted back to device pixels at the current zoom before the box is taken.
    std::vector<int> xs, ys;
    for (const JsonDocument &p : points) {
        const QPoint d = view.PageToDevice(numberAt(p, "x"), numberAt(p, "y"));
        xs.push_back(d.x());
        ys.push_back(d.y());
    }
    // Callers must pass at least one point; with none, minmax_element returns end iterators that
    // are dereferenced here. Example: device points (10,5), (4,9), (7,2) give left 4, top 2, right
    // 10, bottom 9.
    const auto [left, right] = std::minmax_element(xs.begin(), xs.end());
    const auto [top, bottom] = std::minmax_element(ys.begin(), ys.end());
    DrawRect = {*left, *top, *right, *bottom};
    return DrawRect;
}

void TAnnotationTools::placeNote(TPdfControl &view) {
    // A 50 by 50 device-pixel box at the press point. The sticky window converts tools.DrawRect to
    // page coordinates only when the note is saved.
    DrawRect = {StartX, StartY, StartX + 50, StartY + 50};
    // The view's parent's object name is the key the sticky window looks up in reader.readerState.
    FormSticky->openFor(&view, view.parentWidget()->objectName());
    pressOwnButton(&TReaderSettings::CurrentTextAnnotState);
}

void TAnnotationTools::PDFViewDblClick(TPdfControl *sender) {
    try {
        TReaderSettings *settings = reader.activeSettings();
        if (!settings || !settings->CurrentAnnotViewState)
            return;
        JsonDocument &entries = settings->AnnotationObject["data"];
        // Hit-tests at the last press point on the current page; k is the index in the "data"
        // array, negative when nothing is there.
        const int k = annotationAt(settings->AnnotationObject, sender->PageIndex(), QPoint(StartX, StartY),
                                   toDeviceOf(*sender));
        if (k < 0)
            return;
        // A copy, so the queued request carries the entry as it was clicked; askToDelete compares
        // it with what the position holds later.
        const JsonDocument entry = entries[static_cast<std::size_t>(k)];
        const std::string type = textAt(entry, "type");
        // NOTES is not erasable, so opening a note and deleting never both happen for one entry.
        if (type == "NOTES")
            FormNotes->showNote(sender->parentWidget()->objectName(), k, sender, entry);
        if (settings->CurrentAnnotDeleteState && isErasable(type)) {
            // Asked from the event loop rather than inside the view's own input handling: a return that
            // ends while the question is up frees the view.
            QMetaObject::invokeMethod(
                this,
                [this, view = QPointer<TPdfControl>(sender), loan = settings->IdBaca, k, entry] {
                    askToDelete(view, loan, static_cast<std::size_t>(k), entry);
                },
                Qt::QueuedConnection);
            // Skips the change notice below; askToDelete sends its own once something is actually
            // deleted.
            return;
        }
        // Also reached when a note was opened or nothing changed.
        reader.annotationsChanged(sender->parentWidget());
        sender->update();
    } catch (const std::exception &error) {
        showError(QStringLiteral("Error Exception #2036 : ") + QString::fromUtf8(error.what()));
    }
}

// The book may have gone back, or its entries changed, while the question was up.
void TAnnotationTools::askToDelete(const QPointer<TPdfControl> &view, const std::string &loan, std::size_t k,
                                   const JsonDocument &entry) {
    // The view is tested before the question and again after it, since the modal dialog runs the
    // event loop while it is up.
    if (!view || messageBoxes().show(MsgKind::Confirmation, QStringLiteral("Hapus Anotasi?"),
                                     MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    TReaderSettings *settings = view ? reader.settingsOf(view->parentWidget()) : nullptr;
    if (!settings || settings->IdBaca != loan || settings->Returning)
        return;
    JsonDocument &entries = settings->AnnotationObject["data"];
    // Deletes only if position k still exists and still holds the exact entry that was clicked;
    // otherwise it does nothing and says nothing.
    if (k >= entries.size() || entries[k] != entry)
        return;
    entries.erase(k);
    reader.annotationsChanged(view->parentWidget());
    view->update();
}

void TAnnotationTools::PDFViewClick(TPdfControl *sender) {
    try {
        TReaderSettings *settings = reader.activeSettings();
        if (!settings || !settings->CurrentAnnotViewState)
            return;
        const int k = annotationAt(settings->AnnotationObject, sender->PageIndex(), QPoint(StartX, StartY),
                                   toDeviceOf(*sender));
        if (k < 0)
            return;
        // annotationBox gives the annotation's two corners in device pixels; the focus mark stays
        // drawn until the next press.
        const auto [p1, p2] = annotationBox(settings->AnnotationObject["data"][static_cast<std::size_t>(k)],
                                            toDeviceOf(*sender));
        DrawRect = {p1.x(), p1.y(), p2.x(), p2.y()};
        focusMark = DrawRect.toQRect();
        sender->update();
    } catch (const std::exception &error) {
        showError(QStringLiteral("Error Exception #2032 : ") + QString::fromUtf8(error.what()));
    }
}
