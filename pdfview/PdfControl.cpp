/*
 * Shows one page of a PDF document at a time in a Qt widget, with scroll bars, zoom or scale
 * modes, rotation, selection and highlight overlays and an optional rendered-image cache that can
 * prefetch the next page. Every load goes through LoadWith, and every page change goes through
 * InternSetPageIndex; both end in PageContentChanged. That method records any page the engine
 * refuses, resets the selection, drops the cached image and recomputes the layout: AdjustLayout
 * sets the draw size and the scroll bars, then PlacePage turns bar values into the page offset.
 * paintEvent draws the page either directly or from the cached bitmap, then the overlays and the
 * OnPaint hook, and then queues StartPrefetch. FRenderedPageIndex is the shared marker: any value
 * other than FPageIndex means the cached bitmap must be rendered again.
 */
#include "pdfview/PdfControl.h"

#include "pdfview/PdfControlCanvas.h"
#include "pdfview/PdfControlMetrics.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <utility>

using namespace PdfControlMetrics;

// The control owns a fresh document from the start. Its scroll bars start hidden with an empty
// range and only get real ranges and geometry once AdjustLayout runs.
TPdfControl::TPdfControl(QWidget *parent)
    : QWidget(parent), FDocument(std::make_unique<TPdfDocument>()),
      FHorzBar(new QScrollBar(Qt::Horizontal, this)), FVertBar(new QScrollBar(Qt::Vertical, this)) {
    // paintEvent fills every pixel it is asked for (margins, page, corner or the whole widget), so
    // Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    // Qt then delivers mouse moves even when no button is held.
    setMouseTracking(true);
    resize(130, 180);
    for (QScrollBar *bar : {FHorzBar, FVertBar}) {
        bar->hide();
        bar->setRange(0, 0);
        bar->setSingleStep(ScrollLine);
        bar->setFocusPolicy(Qt::NoFocus);
        // Events sent to each bar pass through this control's event filter before they reach the
        // bar.
        bar->installEventFilter(this);
        // actionTriggered comes only from user interaction with a bar, while valueChanged also
        // fires for programmatic changes, including the ones made inside AdjustLayout.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { Guarded([&] { ScrollBarAction(bar, action); }); });
        connect(bar, &QAbstractSlider::valueChanged, this, [this] { ScrollBarMoved(); });
    }
    FScrollTimerTimer.setInterval(DragScrollInterval);
    connect(&FScrollTimerTimer, &QTimer::timeout, this, [this] { Guarded([&] { ScrollTimerTick(); }); });
    // The timer is single-shot: when it expires the triple-click flag is cleared, so a third click
    // arriving later is not treated as a triple click.
    FTrippleClickTimer.setSingleShot(true);
    connect(&FTrippleClickTimer, &QTimer::timeout, this, [this] { FCheckForTrippleClick = false; });
}

// Timers are stopped and prefetch work discarded in the body, before the members they use are
// destroyed.
TPdfControl::~TPdfControl() {
    FScrollTimerTimer.stop();
    FTrippleClickTimer.stop();
    FPrefetch.Discard();
}

// Without an OnError handler the message goes to the Qt warning log instead.
void TPdfControl::ReportError(const std::exception &error) const {
    if (OnError)
        OnError(QString::fromUtf8(error.what()));
    else
        qWarning("%s", error.what());
}

// ---------------------------------------------------------------------------------------------- loading

template <typename Load> void TPdfControl::LoadWith(Load load) {
    // Leftovers of the previous document are dropped first, so a stale prefetched image or refusal
    // cannot be matched against the new document's page numbers.
    FPrefetch.Discard();
    FRefusedPages.clear();
    // While FLoading is set, CheckPageSupported only records a refusal and queues no notification;
    // the rollback restores the flag even when load() throws.
    const QScopedValueRollback<bool> loading(FLoading, true);
    try {
        load();
    } catch (...) {
        DocumentLoaded();
        throw;
    }
    DocumentLoaded();
    // The first page is what a load shows: the engine refusing it refuses the document.
    if (const auto refused = FRefusedPages.find(0); refused != FRefusedPages.end())
        throw EPdfUnsupportedFeatureException(refused->second);
}

// Each loader captures its arguments by reference; LoadWith runs the lambda before it returns.
void TPdfControl::LoadFromStream(QIODevice *AStream, const QByteArray &APassword) {
    LoadWith([&] { FDocument->LoadFromStream(AStream, APassword); });
}

void TPdfControl::LoadFromActiveStream(QIODevice *Stream, const QByteArray &APassword) {
    LoadWith([&] { FDocument->LoadFromActiveStream(Stream, APassword); });
}

void TPdfControl::LoadFromCustom(TPdfDocumentCustomReadProc ReadFunc, quint64 ASize, void *AParam,
                                 const QByteArray &APassword) {
    LoadWith([&] { FDocument->LoadFromCustom(ReadFunc, ASize, AParam, APassword); });
}

void TPdfControl::LoadFromActiveBuffer(const void *Buffer, qint64 Size, const QByteArray &APassword) {
    LoadWith([&] { FDocument->LoadFromActiveBuffer(Buffer, Size, APassword); });
}

void TPdfControl::LoadFromBytes(const QByteArray &ABytes, const QByteArray &APassword) {
    LoadWith([&] { FDocument->LoadFromBytes(ABytes, APassword); });
}

void TPdfControl::LoadFromFile(const QString &AFileName, const QByteArray &APassword,
                               TPdfDocumentLoadOption ALoadOption) {
    LoadWith([&] { FDocument->LoadFromFile(AFileName, APassword, ALoadOption); });
}

void TPdfControl::DocumentLoaded() {
    FPageIndex = 0;
    PageContentChanged(true);
}

// Unlike a load, closing passes false, so OnPageChange is not raised.
void TPdfControl::Close() {
    FPrefetch.Discard();
    FDocument->Close();
    FRefusedPages.clear();
    FPageIndex = 0;
    PageContentChanged(false);
}

// ------------------------------------------------------------------------------------------------ pages

int TPdfControl::GetPageCount() const {
    // An inactive document counts as 0 pages, so InternSetPageIndex clamps any request to index 0.
    return FDocument->Active() ? FDocument->PageCount() : 0;
}

bool TPdfControl::IsPageValid() const {
    // A page the engine refused counts as invalid, so GetCurrentPage returns null for it and paint
    // shows an empty control.
    return FDocument->Active() && FPageIndex < FDocument->PageCount() && !FRefusedPages.contains(FPageIndex);
}

TPdfPage *TPdfControl::GetCurrentPage() const {
    return IsPageValid() ? FDocument->GetPage(FPageIndex) : nullptr;
}

void TPdfControl::SetPageIndex(int Value) {
    InternSetPageIndex(Value, false, false);
}

bool TPdfControl::GotoNextPage(bool ScrollTransition) {
    return FPageIndex + 1 < GetPageCount() && InternSetPageIndex(FPageIndex + 1, ScrollTransition, false);
}

bool TPdfControl::GotoPrevPage(bool ScrollTransition) {
    return FPageIndex > 0 && InternSetPageIndex(FPageIndex - 1, ScrollTransition, false);
}

// Clamps into the page range: with 5 pages, 9 becomes 4 and -3 becomes 0; with 0 pages, min gives
// -1 and max gives 0. Returns false when the clamped index equals the current one.
bool TPdfControl::InternSetPageIndex(int Value, bool ScrollTransition, bool InversScrollTransition) {
    const int count = GetPageCount();
    Value = std::max(0, std::min(Value, count - 1));
    if (Value == FPageIndex)
        return false;
    ClearSelection();
    // Closed while FPageIndex still names it, before the index moves.
    if (IsPageValid())
        GetCurrentPage()->Close(); // the page left, however it was drawn; reopens on demand
    const bool forwards = Value > FPageIndex;
    FPageIndex = Value;
    // A plain jump shows the new page from its top-left corner.
    if (!ScrollTransition) {
        SetScrollValue(FHorzBar, 0);
        SetScrollValue(FVertBar, 0);
    } else {
        // The page comes in from the side it is entered from: its end when going back.
        FScrollToEndAfterLayout = forwards == InversScrollTransition;
        if (!FScrollToEndAfterLayout)
            SetScrollValue(FVertBar, 0);
    }
    PageContentChanged(true);
    return true;
}

// CheckPageSupported must run first, so IsPageValid already excludes a refused page before
// AdjustLayout asks for it. Setting FRenderedPageIndex to -1 forces PageBitmap to render again.
void TPdfControl::PageContentChanged(bool Notify) {
    CheckPageSupported();
    FSelectionActive = false;
    FSelStartCharIndex = -1;
    FSelStopCharIndex = -1;
    UpdateHighlightRects();
    FWebLinksRects.reset(); // collected when first asked for, so a turn needs no text extraction
    FRenderedPageIndex = -1;
    AdjustLayout();
    update();
    if (Notify)
        PageChange();
}

// Asking the document for the page is the support check; a refusal is stored with its message by
// page index.
void TPdfControl::CheckPageSupported() {
    if (!IsPageValid())
        return;
    try {
        FDocument->GetPage(FPageIndex);
    } catch (const EPdfUnsupportedFeatureException &refusal) {
        FRefusedPages.emplace(FPageIndex, refusal.Message());
        // Queued so the handler runs from the event loop, after the current page change has
        // finished. During a load, LoadWith reports a refused page 0 by throwing instead.
        if (!FLoading)
            QMetaObject::invokeMethod(
                this, [this, page = FPageIndex] { UnsupportedFeature(page); }, Qt::QueuedConnection);
    }
}

void TPdfControl::UnsupportedFeature(int PageIndex) {
    const auto refused = FRefusedPages.find(PageIndex);
    if (refused == FRefusedPages.end())
        return; // the document has been closed or replaced since
    if (OnUnsupportedFeature)
        OnUnsupportedFeature(this, PageIndex, refused->second);
    else
        qWarning("%s", qPrintable(refused->second));
}

void TPdfControl::PageChange() {
    if (OnPageChange)
        OnPageChange(this);
}

void TPdfControl::WebLinkClick(const QString &Url) {
    if (OnWebLinkClick)
        OnWebLinkClick(this, Url);
}

// --------------------------------------------------------------------------------------------- settings

void TPdfControl::SetScaleMode(TPdfControlScaleMode Value) {
    // Scale mode and zoom do not reset FRenderedPageIndex: PageBitmap sees the changed image size
    // and re-renders on its own.
    if (Value == FScaleMode)
        return;
    FScaleMode = Value;
    AdjustLayout();
    update();
}

void TPdfControl::SetZoomPercentage(int Value) {
    // Clamped to 1..10000, e.g. 0 becomes 1 and 20000 becomes 10000.
    Value = std::clamp(Value, 1, 10000);
    if (Value == FZoomPercentage)
        return;
    FZoomPercentage = Value;
    AdjustLayout();
    update();
}

void TPdfControl::SetRotation(TPdfPageRotation Value) {
    if (Value == FRotation)
        return;
    FRotation = Value;
    // The image size may be unchanged (e.g. a half turn), so the cached bitmap is marked stale
    // explicitly.
    FRenderedPageIndex = -1;
    AdjustLayout();
    update();
}

void TPdfControl::SetPageColor(TColor Value) {
    if (Value == FPageColor)
        return;
    FPageColor = Value;
    // Only the page area is repainted; the margins do not use this color.
    InvalidatePage();
}

void TPdfControl::SetDrawOptions(TPdfPageRenderOptions Value) {
    if (Value == FDrawOptions)
        return;
    FDrawOptions = Value;
    InvalidatePage();
}

void TPdfControl::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    // A default page color means the page is drawn in the control color, so the cached bitmap is
    // stale as well.
    if (FPageColor == clDefault)
        FRenderedPageIndex = -1;
    update();
}

void TPdfControl::SetBufferedPageDraw(bool Value) {
    if (Value == FBufferedPageDraw)
        return;
    // DrawDirectly reads the flag on each paint, so a repaint is enough.
    FBufferedPageDraw = Value;
    update();
}

void TPdfControl::SetPrefetchNextPage(bool Value) {
    FPrefetchNextPage = Value;
    if (!Value)
        FPrefetch.Discard(FPageIndex);
}

void TPdfControl::InvalidatePage() {
    FRenderedPageIndex = -1;
    update(GetPageRect());
}

// clDefault falls back to the control color.
QColor TPdfControl::EffectivePageColor() const {
    return toQColor(FPageColor == clDefault ? FColor : FPageColor);
}

// ----------------------------------------------------------------------------------------------- layout

double TPdfControl::ShownZoomPercentage() const {
    TPdfPage *page = GetCurrentPage();
    if (FScaleMode == TPdfControlScaleMode::smZoom || !page || page->Width() <= 0 || page->Height() <= 0)
        return FZoomPercentage;
    // A quarter turn swaps the page's sides and the resolutions, as the layout does.
    const bool quarterTurn = FRotation == pr90Clockwise || FRotation == pr90CounterClockwide;
    const double shownHeight = quarterTurn ? page->Width() : page->Height();
    const double dpi = quarterTurn ? logicalDpiX() : logicalDpiY();
    return FDrawHeight / (shownHeight / 72 * dpi) * 100;
}

// The area left for the page once visible scroll bars are subtracted.
QRect TPdfControl::ClientRect() const {
    return QRect(0, 0, FLayout.ClientWidth, FLayout.ClientHeight);
}

// Without a valid page of positive size the layout keeps the whole widget as client area, and the
// draw size stays at the defaults of a fresh layout.
void TPdfControl::AdjustLayout() {
    TPdfPage *page = GetCurrentPage();
    TPdfControlLayout layout;
    layout.ClientWidth = width();
    layout.ClientHeight = height();
    if (page && page->Width() > 0 && page->Height() > 0) {
        TPdfControlLayoutInput in;
        in.PageWidth = page->Width();
        in.PageHeight = page->Height();
        in.QuarterTurn = FRotation == pr90Clockwise || FRotation == pr90CounterClockwide;
        in.DpiX = logicalDpiX();
        in.DpiY = logicalDpiY();
        in.ScaleMode = FScaleMode;
        in.ZoomPercentage = FZoomPercentage;
        in.Width = width();
        in.Height = height();
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FVertBar);
        in.HorzScrollBarHeight = extent;
        in.VertScrollBarWidth = extent;
        layout = computePdfControlLayout(in);
    }
    FLayout = layout;
    FDrawWidth = layout.DrawWidth;
    FDrawHeight = layout.DrawHeight;

    // Marks the range and value changes below, which emit valueChanged, as coming from layout.
    FAdjustingScrollBars = true;
    // The range is the overflow: a draw width of 1200 in a client width of 800 gives 0..400.
    FHorzBar->setRange(0, layout.HorzScrollBar ? layout.DrawWidth - layout.ClientWidth : 0);
    FHorzBar->setPageStep(std::max(1, layout.ClientWidth));
    // Each bar is placed in the strip outside the client area along its edge.
    FHorzBar->setGeometry(0, layout.ClientHeight, layout.ClientWidth, height() - layout.ClientHeight);
    FHorzBar->setVisible(layout.HorzScrollBar);
    FVertBar->setRange(0, layout.VertScrollBar ? layout.DrawHeight - layout.ClientHeight : 0);
    FVertBar->setPageStep(std::max(1, layout.ClientHeight));
    FVertBar->setGeometry(layout.ClientWidth, 0, width() - layout.ClientWidth, layout.ClientHeight);
    FVertBar->setVisible(layout.VertScrollBar);
    // Done after setRange, so maximum() already belongs to the new page; setRange has also clamped
    // any old value into the new range.
    if (FScrollToEndAfterLayout)
        FVertBar->setValue(FVertBar->maximum());
    FScrollToEndAfterLayout = false;
    FAdjustingScrollBars = false;
    // Must come last, because it reads the bar values just adjusted.
    PlacePage();
}

void TPdfControl::PlacePage() {
    // The offset comes from the client extent, the draw extent and the scroll position along each
    // axis.
    FDrawX = pdfControlPageOffset(FLayout.ClientWidth, FDrawWidth, HorzScrollPosition());
    FDrawY = pdfControlPageOffset(FLayout.ClientHeight, FDrawHeight, VertScrollPosition());
}

int TPdfControl::HorzScrollPosition() const {
    // A hidden bar counts as 0, whatever value it still holds.
    return FLayout.HorzScrollBar ? FHorzBar->value() : 0;
}
int TPdfControl::VertScrollPosition() const {
    return FLayout.VertScrollBar ? FVertBar->value() : 0;
}

void TPdfControl::resizeEvent(QResizeEvent *) {
    Guarded([&] { AdjustLayout(); });
    update();
}

// ------------------------------------------------------------------------------------------------ paint

bool TPdfControl::DrawDirectly() const {
    // Unbuffered drawing is always direct; otherwise pdfControlDrawsDirectly decides from the draw
    // size, widget size and pixel ratio.
    return !FBufferedPageDraw ||
           pdfControlDrawsDirectly(FDrawWidth, FDrawHeight, width(), height(), devicePixelRatioF());
}

// Converts each logical extent separately by the screen's device pixel ratio.
QSize TPdfControl::DevicePixels(QSize Size) const {
    const qreal ratio = devicePixelRatioF();
    return QSize(pdfControlDevicePixels(Size.width(), ratio), pdfControlDevicePixels(Size.height(), ratio));
}

// The key records everything the rendered pixels depend on; a prefetched image is taken only when
// it matches this key.
TPdfPageImageKey TPdfControl::CurrentImageKey() const {
    return TPdfPageImageKey{FPageIndex, DevicePixels(QSize(FDrawWidth, FDrawHeight)), FRotation, FDrawOptions,
                            EffectivePageColor().rgb()};
}

const QImage &TPdfControl::PageBitmap() {
    const TPdfPageImageKey key = CurrentImageKey();
    // A size mismatch means zoom, scale mode, rotation or a resize changed the draw size, so the
    // cached image cannot be reused.
    if (FPageBitmap.size() != key.Size)
        FRenderedPageIndex = -1;
    if (FRenderedPageIndex != FPageIndex) {
        // A finished prefetch of this exact key is used before rendering afresh.
        QImage image = FPrefetch.Take(key);
        if (image.isNull())
            image = renderPageImage(*GetCurrentPage(), key.Size, FRotation, FDrawOptions,
                                    EffectivePageColor(), std::exchange(FPageBitmap, QImage()));
        // With the ratio set, the image's logical size matches the draw size in logical pixels.
        image.setDevicePixelRatio(devicePixelRatioF());
        FPageBitmap = std::move(image);
        FRenderedPageIndex = FPageIndex;
    }
    return FPageBitmap;
}

void TPdfControl::PaintPage(QPainter &painter, const QRect &clip) {
    const QRect pageRect = GetPageRect();
    const QRect client = ClientRect();
    const QColor margin = toQColor(FColor);
    // The part of the client area the page does not cover is filled with the control color, as at
    // most four rectangles.
    for (const QRect &r : QRegion(client).subtracted(QRegion(pageRect)))
        painter.fillRect(r, margin);

    // Intersecting with the client area keeps the page out of the scroll bar strips.
    const QRect visible = clip & pageRect & client;
    if (visible.isEmpty())
        return;
    if (DrawDirectly())
        DrawPageDirectly(painter, visible);
    else
        DrawPageBitmap(painter, visible);
}

void TPdfControl::DrawPageBitmap(QPainter &painter, const QRect &visible) {
    const QImage &bitmap = PageBitmap();
    // The image holds screen pixels: the part shown is picked in them.
    const QRectF part = visible.translated(-GetPageRect().topLeft());
    // Logical page coordinates are scaled to bitmap pixels: a 500 px draw width with a 1000 px
    // bitmap gives sx = 2, so visible page x 10..110 reads source x 20..220.
    const double sx = double(bitmap.width()) / FDrawWidth, sy = double(bitmap.height()) / FDrawHeight;
    painter.drawImage(QRectF(visible), bitmap,
                      QRectF(part.x() * sx, part.y() * sy, part.width() * sx, part.height() * sy));
}

void TPdfControl::DrawPageDirectly(QPainter &painter, const QRect &visible) {
    // Only the exposed part of a page too large to keep is rendered, on each paint, in screen pixels.
    FPageBitmap = QImage();
    FRenderedPageIndex = -1;
    const qreal ratio = devicePixelRatioF();
    const auto device = [ratio](int extent) { return pdfControlDevicePixels(extent, ratio); };
    // The surface covers only the exposed rectangle, in device pixels.
    QImage surface(DevicePixels(visible.size()), QImage::Format_RGB32);
    surface.fill(EffectivePageColor());
    TPdfBitmap bitmap(surface);
    // The page origin relative to the exposed rectangle is passed, so only the exposed slice lands
    // on the surface; e.g. FDrawX = -300 with visible.left() = 0 shifts the page 300 logical
    // pixels left.
    GetCurrentPage()->DrawToPdfBitmap(bitmap, device(FDrawX - visible.left()), device(FDrawY - visible.top()),
                                      device(FDrawWidth), device(FDrawHeight), FRotation, FDrawOptions);
    surface.setDevicePixelRatio(ratio);
    painter.drawImage(visible.topLeft(), surface);
}

void TPdfControl::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const QRect clip = event->rect();
    bool painted = false;
    // Painting is attempted only for a valid page with a positive draw size; a throw from
    // rendering leaves painted false.
    if (IsPageValid() && FDrawWidth > 0 && FDrawHeight > 0) {
        try {
            PaintPage(painter, clip);
            painted = true;
        } catch (const std::exception &) {
            // A page the engine cannot draw shows as an empty control; its error surfaces on other use.
            painted = false;
        }
    }
    // The failure path also drops the cached bitmap and fills the whole widget; visible scroll
    // bars paint over their strips.
    if (!painted) {
        FPageBitmap = QImage();
        painter.fillRect(rect(), toQColor(FColor));
    } else {
        // With both bars shown, the square between them belongs to neither bar and is filled here.
        if (FLayout.HorzScrollBar && FLayout.VertScrollBar)
            painter.fillRect(QRect(FLayout.ClientWidth, FLayout.ClientHeight, width() - FLayout.ClientWidth,
                                   height() - FLayout.ClientHeight),
                             palette().window());
        painter.save();
        // The overlays are clipped to the client area so they never spill into the scroll bars.
        painter.setClipRect(ClientRect() & clip);
        if (FSelectionActive)
            for (const QRect &r : SelectionRects())
                if (r.intersects(clip))
                    blendRect(painter, r, SelectionColor, BlendOpacity);
        for (const QRect &r : HighlightRects())
            if (r.intersects(clip))
                blendRect(painter, r, HighlightColor, BlendOpacity);
        painter.restore();
    }
    // While an error is being reported, OnPaint is not called again, and FCanvas points at the
    // painter only for the duration of the call.
    if (OnPaint && !FReportingPaintError) {
        FCanvas = &painter;
        try {
            OnPaint(this);
        } catch (const std::exception &e) {
            // The box repaints the control beneath it; a failing host is reported once per failure.
            FCanvas = nullptr;
            FReportingPaintError = true;
            ReportError(e);
            FReportingPaintError = false;
        }
        FCanvas = nullptr;
    }
    // FPrefetchQueued allows only one queued StartPrefetch at a time; StartPrefetch clears it when
    // it runs.
    if (painted && !FPrefetchQueued) {
        // Started once the paint is on screen, so the pool thread does not compete with it.
        FPrefetchQueued = true;
        QMetaObject::invokeMethod(this, &TPdfControl::StartPrefetch, Qt::QueuedConnection);
    }
}

void TPdfControl::StartPrefetch() {
    FPrefetchQueued = false;
    const int next = FPageIndex + 1;
    // Prefetch runs only when it is enabled, drawing is buffered, the current page's bitmap is
    // rendered (it was not drawn directly) and a next page exists.
    if (!FPrefetchNextPage || !FBufferedPageDraw || FRenderedPageIndex != FPageIndex ||
        next >= GetPageCount())
        return;
    TPdfPageImageKey key = CurrentImageKey();
    key.PageIndex = next;
    if (FPrefetch.Pending())
        return;
    // Mirrors the input AdjustLayout builds, without the page size, which the callback fills in
    // for the next page.
    TPdfControlLayoutInput in;
    in.QuarterTurn = FRotation == pr90Clockwise || FRotation == pr90CounterClockwide;
    in.DpiX = logicalDpiX();
    in.DpiY = logicalDpiY();
    in.ScaleMode = FScaleMode;
    in.ZoomPercentage = FZoomPercentage;
    in.Width = width();
    in.Height = height();
    in.HorzScrollBarHeight = in.VertScrollBarWidth =
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FVertBar);
    const qreal ratio = devicePixelRatioF();
    // The callback gives the image size the next page would need, or an empty size when the page
    // has no positive extent or would be drawn directly.
    FPrefetch.Start(*FDocument, key, [in, ratio](double pageWidth, double pageHeight) mutable {
        if (pageWidth <= 0 || pageHeight <= 0)
            return QSize();
        in.PageWidth = pageWidth;
        in.PageHeight = pageHeight;
        const TPdfControlLayout layout = computePdfControlLayout(in);
        if (pdfControlDrawsDirectly(layout.DrawWidth, layout.DrawHeight, in.Width, in.Height, ratio))
            return QSize(); // such a page is drawn directly, never from an image
        return QSize(pdfControlDevicePixels(layout.DrawWidth, ratio),
                     pdfControlDevicePixels(layout.DrawHeight, ratio));
    });
}

// -------------------------------------------------------------------------------------------- geometry

QRect TPdfControl::GetPageRect() const {
    // In widget coordinates; FDrawX and FDrawY can be negative when the page is scrolled.
    return QRect(FDrawX, FDrawY, FDrawWidth, FDrawHeight);
}

// The mapping uses the current draw rectangle and rotation; without a valid page a
// default-constructed value is returned.
TPdfPoint TPdfControl::DeviceToPage(int X, int Y) const {
    TPdfPage *page = GetCurrentPage();
    return page ? page->DeviceToPage(FDrawX, FDrawY, FDrawWidth, FDrawHeight, X, Y, FRotation) : TPdfPoint{};
}

TPdfRect TPdfControl::DeviceToPage(const QRect &R) const {
    TPdfPage *page = GetCurrentPage();
    return page ? page->DeviceToPage(FDrawX, FDrawY, FDrawWidth, FDrawHeight, R, FRotation) : TPdfRect{};
}

QPoint TPdfControl::PageToDevice(double X, double Y) const {
    TPdfPage *page = GetCurrentPage();
    return page ? page->PageToDevice(FDrawX, FDrawY, FDrawWidth, FDrawHeight, X, Y, FRotation) : QPoint();
}

QRect TPdfControl::PageToDevice(const TPdfRect &R) const {
    TPdfPage *page = GetCurrentPage();
    return page ? page->PageToDevice(FDrawX, FDrawY, FDrawWidth, FDrawHeight, R, FRotation) : QRect();
}

// A single document lock is held for the whole loop; each rectangle maps to an empty QRect when no
// page is valid.
std::vector<QRect> TPdfControl::ToDeviceRects(const std::vector<TPdfRect> &rects) const {
    const TPdfDocumentLock lock(*FDocument);
    std::vector<QRect> device;
    device.reserve(rects.size());
    for (const TPdfRect &r : rects)
        device.push_back(PageToDevice(r));
    return device;
}
