/*
 * Shows a book's pages as a column of fixed-size rows and asks the book only for the thumbnails
 * near the view. ThumbnailModel turns a PageThumbnails source into one row per page, and
 * ThumbnailDelegate paints each row at a size known without the picture. showBook, showPage,
 * scrolling, resizing and showing all call askForPagesInView, which merges the calls made in one
 * event-loop turn into a single queued askNow. askNow works out the rows in view from the scroll
 * offset and the row height, then sends the book one ordered request. A rendered thumbnail comes
 * back through thumbnailRendered, and clicks or Enter emit pageChosen.
 */
#include "reader/ThumbnailStrip.h"

#include "annotations/PageLabel.h"
#include "pdf/PageThumbnails.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

// A row per page: its printed label, and its thumbnail or a blank frame while there is none.
class ThumbnailModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A model reset makes the view drop every row at once; a null source gives zero rows whatever
    // `count` says.
    void setBook(PageThumbnails *source, int count, int roman) {
        beginResetModel();
        thumbnails = source;
        pageCount = source ? count : 0;
        romanPages = roman;
        endResetModel();
    }
    PageThumbnails *book() const { return thumbnails; }
    void pageArrived(int pageIndex) {
        const QModelIndex at = index(pageIndex);
        emit dataChanged(at, at, {Qt::DecorationRole});
    }

    // The list is flat: any valid parent has no rows.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : pageCount; }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!thumbnails || !index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return label(index.row());
        if (role == Qt::DecorationRole) {
            const QImage image = thumbnails->thumbnail(index.row());
            // A page not yet rendered gets the shared frame, so the delegate always has an image
            // to centre.
            return image.isNull() ? blankFrame : image;
        }
        if (role == Qt::AccessibleTextRole)
            return QStringLiteral("Halaman %1").arg(label(index.row()));
        return {};
    }

private:
    // A light frame of the thumbnail box.
    static QImage makeBlankFrame() {
        QImage image(ThumbnailStrip::thumbnailBox(), QImage::Format_RGB32);
        image.fill(QColor(0xf2, 0xf2, 0xf2));
        QPainter painter(&image);
        painter.setPen(QColor(0xc8, 0xc8, 0xc8));
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
        return image;
    }

    QString label(int pageIndex) const {
        return QString::fromStdString(printedPageLabel(pageIndex, romanPages));
    }

    // Built once for each model and shared by every row that has no picture yet.
    const QImage blankFrame = makeBlankFrame();
    PageThumbnails *thumbnails = nullptr;
    int pageCount = 0;
    int romanPages = 0;
};

// Draws a row: the thumbnail (or its frame) centred in the box, the page number under it, the whole row
// highlighted for the page shown. Every row has the same size, so the list lays out 1,600 pages without
// asking any of them for its picture.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QSize rowSize(const QFontMetrics &metrics) {
        const QSize box = ThumbnailStrip::thumbnailBox();
        // With a font 16 px high, a row is 96 + 12 = 108 wide and 128 + 16 + 18 = 162 high.
        return {box.width() + 2 * Margin, box.height() + metrics.height() + 3 * Margin};
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return rowSize(option.fontMetrics);
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const QRect row = option.rect;
        if (option.state & QStyle::State_Selected)
            painter->fillRect(row, option.palette.highlight());
        const QImage image = index.data(Qt::DecorationRole).value<QImage>();
        const QSize box = ThumbnailStrip::thumbnailBox();
        // The image is centred across the row and within the box below the top margin: a 96×72
        // image goes 6 px in from the left and 6 + 28 px down.
        const QRect place(row.left() + (row.width() - image.width()) / 2,
                          row.top() + Margin + (box.height() - image.height()) / 2, image.width(),
                          image.height());
        painter->drawImage(place, image);
        painter->setPen(QColor(0x90, 0x90, 0x90));
        painter->drawRect(place.adjusted(0, 0, -1, -1));
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        // The caption starts one margin below the box, so it lies in the last
        // Margin-plus-font-height of the row.
        const QRect label(row.left(), row.top() + 2 * Margin + box.height(), row.width(),
                          option.fontMetrics.height());
        painter->drawText(label, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    }

private:
    static constexpr int Margin = 6;
};

ThumbnailStrip::ThumbnailStrip(QWidget *parent) : QListView(parent), pages(new ThumbnailModel(this)) {
    setModel(pages);
    setItemDelegate(new ThumbnailDelegate(this));
    // Uniform sizes match the arithmetic in pagesInView, which divides by a single row height.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every scroll step asks again; askForPagesInView merges those calls into one request.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ThumbnailStrip::askForPagesInView);
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex &index) { emit pageChosen(index.row()); });
    connect(this, &QListView::activated, this,
            [this](const QModelIndex &index) { emit pageChosen(index.row()); });
}

ThumbnailStrip::~ThumbnailStrip() = default;

QSize ThumbnailStrip::thumbnailBox() {
    return {96, 128};
}

// A strip shows five or six thumbnails; 6 MiB keep some 130 of them, so scrolling back a few screens
// finds them still there, and a book of any length stays within it.
std::size_t ThumbnailStrip::thumbnailByteCap() {
    return std::size_t(6) << 20;
}

void ThumbnailStrip::showBook(PageThumbnails *thumbnails, int pageCount, int pageIndex, int romanPages) {
    // The book shown before gets an empty request, so it stops rendering pages the strip no longer
    // shows.
    if (PageThumbnails *before = pages->book())
        before->request({});
    pages->setBook(thumbnails, pageCount, romanPages);
    // The current page is scrolled into view before the request, so the queued askNow measures the
    // final position.
    showPage(pageIndex);
    askForPagesInView();
}

PageThumbnails *ThumbnailStrip::shownBook() const {
    return pages->book();
}

void ThumbnailStrip::showPage(int pageIndex) {
    const QModelIndex index = pages->index(pageIndex);
    // An out-of-range page, or a strip with no book, leaves the selection and scroll position as
    // they are.
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    askForPagesInView();
}

void ThumbnailStrip::thumbnailRendered(const PageThumbnails *thumbnails, int pageIndex) {
    // A thumbnail from a book that has since been replaced matches no shown book and is ignored.
    if (thumbnails && thumbnails == pages->book())
        pages->pageArrived(pageIndex);
}

std::pair<int, int> ThumbnailStrip::pagesInView() const {
    const int count = pages->rowCount(QModelIndex());
    if (count == 0)
        return {-1, -1};
    // One page a row, all rows of one height, scrolled by pixels.
    const int row = ThumbnailDelegate::rowSize(fontMetrics()).height();
    const int top = verticalScrollBar()->value();
    // With rows 162 px high, a scroll value of 400 and a 500 px viewport, first is 400/162 = 2 and
    // last is 899/162 = 5.
    const int first = std::clamp(top / row, 0, count - 1);
    return {first, std::clamp((top + viewport()->height() - 1) / row, first, count - 1)};
}

void ThumbnailStrip::askForPagesInView() {
    // `std::exchange` returns the old flag: if a call is already queued, this one adds nothing.
    if (std::exchange(askWaiting, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before askNow, so a call made during askNow queues a new one.
            askWaiting = false;
            askNow();
        },
        Qt::QueuedConnection);
}

void ThumbnailStrip::askNow() {
    PageThumbnails *thumbnails = pages->book();
    if (!thumbnails)
        return;
    // A hidden strip wants no thumbnails, so the book is asked for none.
    if (!isVisible()) {
        thumbnails->request({});
        return;
    }
    const auto [first, last] = pagesInView();
    // Half of what the store keeps, so that the pages in view are never the ones given up for those around.
    const int keeps = int(thumbnailByteCap() / PageThumbnails::bytesPerThumbnail(thumbnailBox()));
    // The limit is how many thumbnails fit in the byte cap, halved and never below one.
    thumbnails->request(thumbnailOrder(first, last, pages->rowCount(QModelIndex()), std::max(keeps / 2, 1)));
}

void ThumbnailStrip::resizeEvent(QResizeEvent *event) {
    // The base class runs first so the viewport already has its new height when the request is
    // measured.
    QListView::resizeEvent(event);
    askForPagesInView();
}

void ThumbnailStrip::showEvent(QShowEvent *event) {
    QListView::showEvent(event);
    askForPagesInView();
}
