/*
 * Builds the reader's zoom choices once as a static list, where an empty entry stands for a
 * separator. fillZoomBox copies the list into a combo box entry for entry, so a combo index equals
 * a list index. applyZoomItem and nextZoomStep both work on those indices.
 */
#include "reader/ZoomList.h"

#include "pdfview/PdfControl.h"

#include <QComboBox>

const std::vector<std::optional<ZoomItem>> &zoomList() {
    using M = TPdfControlScaleMode;
    static const std::vector<std::optional<ZoomItem>> items = {
        ZoomItem{QStringLiteral("Default"), M::smFitAuto, 0},
        ZoomItem{QStringLiteral("Fith Width"), M::smFitWidth, 0},
        ZoomItem{QStringLiteral("100%"), M::smZoom, 100},
        ZoomItem{QStringLiteral("200%"), M::smZoom, 200},
        std::nullopt,
        ZoomItem{QStringLiteral("50%"), M::smZoom, 50},
        ZoomItem{QStringLiteral("75%"), M::smZoom, 75},
        ZoomItem{QStringLiteral("125%"), M::smZoom, 125},
        ZoomItem{QStringLiteral("150%"), M::smZoom, 150},
        ZoomItem{QStringLiteral("300%"), M::smZoom, 300},
        ZoomItem{QStringLiteral("400%"), M::smZoom, 400},
    };
    return items;
}

void fillZoomBox(QComboBox &box) {
    // Each separator goes in at the current end, so every later entry keeps the same index as in
    // the list.
    for (const std::optional<ZoomItem> &item : zoomList()) {
        if (item)
            box.addItem(item->text);
        else
            box.insertSeparator(box.count());
    }
    // "Default" shows the whole page, "Fith Width" the page as wide as the view.
    box.setItemData(0, QStringLiteral("Seluruh halaman terlihat"), Qt::ToolTipRole);
    box.setItemData(1, QStringLiteral("Halaman selebar layar"), Qt::ToolTipRole);
}

bool applyZoomItem(TPdfControl &view, int index) {
    const auto &items = zoomList();
    // Index 4, the separator, is refused just like an index outside the list.
    if (index < 0 || index >= int(items.size()) || !items[std::size_t(index)])
        return false;
    const ZoomItem &item = *items[std::size_t(index)];
    view.SetScaleMode(item.mode);
    if (item.mode == TPdfControlScaleMode::smZoom)
        view.SetZoomPercentage(item.percent);
    return true;
}

int nextZoomStep(const TPdfControl &view, int step) {
    // A step counts as another zoom only when it differs by more than the rounding of a drawn page.
    constexpr double Tolerance = 0.5;
    const double shown = view.ShownZoomPercentage();
    const auto &items = zoomList();
    int best = -1;
    for (int index = 0; index < int(items.size()); ++index) {
        const std::optional<ZoomItem> &item = items[std::size_t(index)];
        // Only percentage steps count; the separator and the fit modes are skipped.
        if (!item || item->percent == 0)
            continue;
        // The list is not sorted (200 sits before 50), so the loop keeps the nearest step ahead:
        // shown at 100.3 with step 1, 100 is not above 100.8 and the smallest step above it is
        // 125, at index 7.
        const bool ahead = step > 0 ? item->percent > shown + Tolerance : item->percent < shown - Tolerance;
        const auto percentOf = [&items](int at) { return items[std::size_t(at)]->percent; };
        if (ahead &&
            (best < 0 || (step > 0 ? item->percent < percentOf(best) : item->percent > percentOf(best))))
            best = index;
    }
    return best;
}
