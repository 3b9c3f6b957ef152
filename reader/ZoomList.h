#pragma once
#include "pdfview/PdfControlLayout.h"

#include <QString>

#include <optional>
#include <vector>

class QComboBox;
class TPdfControl;

// One item of the reader's zoom list: a fit mode, or a zoom in percent.
struct ZoomItem {
    QString text;
    TPdfControlScaleMode mode;
    int percent; // of smZoom; 0 for the fit modes
};

// The zoom list by index: "Default", "Fith Width", "100%" and "200%" at 0 to 3, the indices every book
// starts from and keeps in its reading state; then, after a separator line (an index of no item), the
// further steps from the smallest to the largest.
const std::vector<std::optional<ZoomItem>> &zoomList();

// Fills the toolbar's zoom box with the list, one entry per index.
void fillZoomBox(QComboBox &box);

// Applies the item at `index` to a view; false for an index of no item.
bool applyZoomItem(TPdfControl &view, int index);

// The index of the zoom step after (`step` 1) or before (-1) the zoom the view is shown at, in any mode;
// -1 when there is none that way.
int nextZoomStep(const TPdfControl &view, int step);
