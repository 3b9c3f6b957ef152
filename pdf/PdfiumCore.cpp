/*
 * Wraps the PDFium engine for documents and their pages. The engine is started once, and an
 * unsupported feature it reports during a call becomes an exception. Documents load from memory,
 * from a stream, from a byte array, or from a file: read whole, mapped, or read on demand through
 * a custom reader. Each load closes the previous document first and closes again if the load
 * fails. Pages are made lazily into FPages. Each page can render, map coordinates, read text,
 * search and list web links, taking its own engine handles as needed. Each document and page
 * method locks the document's recursive FMutex except IndexOfPage, Open, BeginText and
 * BeginWebLinks, whose callers here already hold it. Nested locking on one thread is therefore
 * fine.
 */
#include "pdf/PdfiumCore.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <atomic>

QString PDFiumDllDir;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// ---- engine start and the unsupported-feature report

// The feature the engine reported during the current call on this thread; 0 for none.
thread_local int pendingFeature = 0;

// Only the first feature reported during a call is kept. The variable is per thread, so calls on
// other threads do not mix their reports.
void recordUnsupportedFeature(UNSUPPORT_INFO *, int nType) {
    if (!pendingFeature)
        pendingFeature = nType;
}

// Version 1 of the engine's structure, pointing at the handler above. It lives for the whole
// program, since the engine is given its address.
UNSUPPORT_INFO unsupportedInfo{1, recordUnsupportedFeature};
std::atomic<bool> libraryStarted{false};
std::mutex libraryLock;

// Double-checked start: the atomic gives a fast path, and the mutex makes two threads starting at
// once run the start only once. The flag is set last, so a thread that sees it true finds the
// handler registered too.
void InitLib() {
    if (libraryStarted)
        return;
    std::lock_guard guard(libraryLock);
    if (libraryStarted)
        return;
    FPDF_InitLibrary();
    FSDK_SetUnSpObjProcessHandler(&unsupportedInfo);
    libraryStarted = true;
}

QString featureName(int code) {
    switch (code) {
    case FPDF_UNSP_DOC_XFAFORM:
        return "XFA";
    case FPDF_UNSP_DOC_PORTABLECOLLECTION:
        return "Portfolios_Packages";
    case FPDF_UNSP_DOC_ATTACHMENT:
    case FPDF_UNSP_ANNOT_ATTACHMENT:
        return "Attachment";
    case FPDF_UNSP_DOC_SECURITY:
        return "Rights_Management";
    case FPDF_UNSP_DOC_SHAREDREVIEW:
        return "Shared_Review";
    case FPDF_UNSP_DOC_SHAREDFORM_ACROBAT:
    case FPDF_UNSP_DOC_SHAREDFORM_FILESYSTEM:
    case FPDF_UNSP_DOC_SHAREDFORM_EMAIL:
        return "Shared_Form";
    case FPDF_UNSP_ANNOT_3DANNOT:
        return "3D";
    case FPDF_UNSP_ANNOT_MOVIE:
        return "Movie";
    case FPDF_UNSP_ANNOT_SOUND:
        return "Sound";
    case FPDF_UNSP_ANNOT_SCREEN_MEDIA:
    case FPDF_UNSP_ANNOT_SCREEN_RICHMEDIA:
        return "Screen";
    case FPDF_UNSP_ANNOT_SIG:
        return "Digital_Signature";
    default:
        return "Unknown";
    }
}

// Runs one engine call that may report an unsupported feature and returns its answer. When a feature
// was reported, the answer is released with `release` and the feature raised.
template <class Handle, class Call, class Release> Handle withFeatureCheck(Call call, Release release) {
    // The report is cleared before the call, so a leftover report is not blamed on this call. It
    // is cleared again after, so the next call starts clean.
    pendingFeature = 0;
    Handle handle = call();
    const int feature = pendingFeature;
    pendingFeature = 0;
    if (feature) {
        // The handle is released so that a refused load or page leaks nothing. A document with an
        // XFA form, for one, is closed again and "Function XFA not supported" is raised.
        if (handle)
            release(handle);
        throw EPdfUnsupportedFeatureException(QString("Function %1 not supported").arg(featureName(feature)));
    }
    return handle;
}

QString errorText(unsigned long code) {
    switch (code) {
    case FPDF_ERR_SUCCESS:
        return "No error";
    case FPDF_ERR_FILE:
        return "File not found or can't be opened";
    case FPDF_ERR_FORMAT:
        return "File is not a PDF document or is corrupted";
    case FPDF_ERR_PASSWORD:
        return "Password required oder invalid password";
    case FPDF_ERR_SECURITY:
        return "Security schema is not support";
    case FPDF_ERR_PAGE:
        return "Page does not exist or data error";
    default:
        return "Unknown error";
    }
}

[[noreturn]] void RaiseLastPdfError() {
    throw EPdfException(errorText(FPDF_GetLastError()));
}

[[noreturn]] void RaiseOutOfRange(const char *argument) {
    throw EPdfArgumentOutOfRange(QString("Functions argument \"%1\" out of range").arg(argument));
}

[[noreturn]] void RaiseFileError(const QFile &file, const char *action) {
    throw std::runtime_error(
        QString("Cannot %1 file \"%2\". %3").arg(action, file.fileName(), file.errorString()).toStdString());
}

// 1 << 32 bytes, which is 4 GiB. A file of that size or more is refused before any of it is read.
constexpr qint64 MaxFileSize = qint64(1) << 32;

} // namespace

// ---- exceptions and value types

EPdfException::EPdfException(const QString &message) : std::runtime_error(message.toStdString()) {}

void TPdfPoint::Offset(double XOffset, double YOffset) {
    X += XOffset;
    Y += YOffset;
}

void TPdfRect::Offset(double XOffset, double YOffset) {
    Left += XOffset;
    Top += YOffset;
    Right += XOffset;
    Bottom += YOffset;
}

// Each option set in Options adds its engine flag. Annotations together with grayscale give
// FPDF_ANNOT | FPDF_GRAYSCALE. With no options the value is 0.
int PdfRenderFlags(TPdfPageRenderOptions Options) {
    static const std::pair<TPdfPageRenderOptionType, int> flags[] = {
        {proAnnotations, FPDF_ANNOT},
        {proLCDOptimized, FPDF_LCD_TEXT},
        {proNoNativeText, FPDF_NO_NATIVETEXT},
        {proGrayscale, FPDF_GRAYSCALE},
        {proNoCatch, FPDF_NO_CATCH},
        {proLimitedImageCacheSize, FPDF_RENDER_LIMITEDIMAGECACHE},
        {proForceHalftone, FPDF_RENDER_FORCEHALFTONE},
        {proPrinting, FPDF_PRINTING},
        {proReverseByteOrder, FPDF_REVERSE_BYTE_ORDER},
    };
    int result = 0;
    for (const auto &[option, flag] : flags)
        if (Options.testFlag(option))
            result |= flag;
    return result;
}

// ---- bitmap

TPdfBitmap::TPdfBitmap(int Width, int Height, bool Alpha)
    : FBitmap(FPDFBitmap_Create(Width, Height, Alpha)), FWidth(Width), FHeight(Height) {
    // The engine gives no bitmap for a size it cannot allocate.
    if (!FBitmap)
        throw std::invalid_argument("bitmap size out of range");
    // The engine's own row length in bytes, which can be more than the width times the pixel size.
    FBytesPerScanLine = FPDFBitmap_GetStride(FBitmap);
}

// The bitmap draws into the image's pixel buffer instead of a buffer of its own. The image must
// therefore outlive the bitmap and keep its size and format.
TPdfBitmap::TPdfBitmap(QImage &Image) : FWidth(Image.width()), FHeight(Image.height()) {
    // ARGB32 maps to BGRA and RGB32 to BGRx. Any other format is refused.
    const bool alpha = Image.format() == QImage::Format_ARGB32;
    if (!alpha && Image.format() != QImage::Format_RGB32)
        throw std::invalid_argument("image format must be 32-bit RGB or ARGB");
    FBitmap = FPDFBitmap_CreateEx(FWidth, FHeight, alpha ? FPDFBitmap_BGRA : FPDFBitmap_BGRx, Image.bits(),
                                  int(Image.bytesPerLine()));
    if (!FBitmap)
        throw std::invalid_argument("bitmap size out of range");
    FBytesPerScanLine = int(Image.bytesPerLine());
}

TPdfBitmap::~TPdfBitmap() {
    FPDFBitmap_Destroy(FBitmap);
}

void *TPdfBitmap::Buffer() const {
    return FPDFBitmap_GetBuffer(FBitmap);
}

void TPdfBitmap::FillRect(int ALeft, int ATop, int AWidth, int AHeight, quint32 AColor) {
    FPDFBitmap_FillRect(FBitmap, ALeft, ATop, AWidth, AHeight, AColor);
}

// ---- document

struct TPdfDocument::CustomLoadData {
    // The caller's read function and its argument, plus the structure the engine reads through.
    // m_Param in that structure points back at this object.
    TPdfDocumentCustomReadProc read = nullptr;
    void *param = nullptr;
    FPDF_FILEACCESS access{};

    // Adapts the engine's C callback to the caller's reader. It returns 1 only when the reader
    // delivered the whole block.
    static int GetBlock(void *param, unsigned long position, unsigned char *buffer, unsigned long size) {
        auto *data = static_cast<CustomLoadData *>(param);
        try {
            return data->read(data->param, position, buffer, size) ? 1 : 0;
        } catch (...) {
            return 0; // the engine reads through C code: a failed read must not unwind through it
        }
    }
};

namespace {

// Seeks to the block each time, so the device's current position does not matter. A short read
// counts as a failure.
bool ReadFromDevice(void *Param, quint64 Position, void *Buffer, quint64 Size) {
    auto *device = static_cast<QIODevice *>(Param);
    if (!device->seek(qint64(Position)))
        return false;
    return device->read(static_cast<char *>(Buffer), qint64(Size)) == qint64(Size);
}

} // namespace

// Starts the engine before any document can be loaded.
TPdfDocument::TPdfDocument() {
    InitLib();
}

TPdfDocument::~TPdfDocument() {
    Close();
}

void TPdfDocument::CheckActive() const {
    if (!FDocument)
        throw EPdfException("PDF document is not open");
}

// Holds the mutex through the whole load. Closing first means a load never stacks on an open
// document. Closing again on failure leaves no half-loaded document, and the error is then
// rethrown.
template <class Load> void TPdfDocument::GuardedLoad(Load load) {
    Lock lock(FMutex);
    Close();
    try {
        load();
    } catch (...) {
        Close();
        throw;
    }
}

void TPdfDocument::LoadFromMemory(const void *Data, qint64 Size, const QByteArray &APassword) {
    // An empty block loads nothing and raises no error. The document stays closed, as the guarded
    // load already closed it.
    if (Size < 1)
        return;
    // The engine reads Data in place, so the memory must last as long as the document. Callers
    // pass FBuffer, FBytes or FFileMapping, which Close releases only after the engine document is
    // closed.
    FDocument = withFeatureCheck<FPDF_DOCUMENT>(
        [&] { return FPDF_LoadMemDocument64(Data, size_t(Size), APassword.constData()); },
        FPDF_CloseDocument);
    AfterLoad();
}

void TPdfDocument::LoadFromAccess(std::unique_ptr<CustomLoadData> Data, const QByteArray &APassword) {
    // The read data is kept in a member before the load, since the engine keeps reading through
    // access while the document is open. The heap object does not move when the unique_ptr is
    // moved.
    FCustomLoadData = std::move(Data);
    FCustomLoadData->access.m_GetBlock = CustomLoadData::GetBlock;
    FCustomLoadData->access.m_Param = FCustomLoadData.get();
    // A length of zero loads nothing, which also covers a null read function.
    if (FCustomLoadData->access.m_FileLen < 1)
        return;
    FDocument = withFeatureCheck<FPDF_DOCUMENT>(
        [&] { return FPDF_LoadCustomDocument(&FCustomLoadData->access, APassword.constData()); },
        FPDF_CloseDocument);
    AfterLoad();
}

void TPdfDocument::AfterLoad() {
    if (!FDocument)
        RaiseLastPdfError();
    // One empty slot per page, filled on first GetPage. A negative count gives no slots.
    FPages.resize(std::max(0, FPDF_GetPageCount(FDocument)));
}

void TPdfDocument::LoadFromStream(QIODevice *AStream, const QByteArray &APassword) {
    GuardedLoad([&] {
        if (!AStream)
            return;
        // Counts from the current position to the end: a size of 100 at position 20 gives 80.
        const qint64 claimed = AStream->size() - AStream->pos();
        // Read in steps so that a stream claiming more than it holds costs only what it delivers.
        constexpr qint64 Step = qint64(16) << 20;
        qint64 total = 0;
        while (total < claimed) {
            const qint64 want = std::min(Step, claimed - total);
            FBuffer.resize(total + want);
            const qint64 got = AStream->read(FBuffer.data() + total, want);
            if (got <= 0)
                break;
            total += got;
        }
        FBuffer.resize(total);
        // When nothing was read, total is 0 and no document is loaded.
        LoadFromMemory(FBuffer.constData(), total, APassword);
    });
}

void TPdfDocument::LoadFromActiveStream(QIODevice *Stream, const QByteArray &APassword) {
    if (!Stream) {
        Close();
        return;
    }
    // The stream is read block by block while the document is open, so it must stay alive until
    // Close. A negative size becomes 0, which loads nothing.
    LoadFromCustom(ReadFromDevice, quint64(std::max<qint64>(0, Stream->size())), Stream, APassword);
}

void TPdfDocument::LoadFromCustom(TPdfDocumentCustomReadProc ReadFunc, quint64 ASize, void *AParam,
                                  const QByteArray &APassword) {
    GuardedLoad([&] {
        auto data = std::make_unique<CustomLoadData>();
        data->read = ReadFunc;
        data->param = AParam;
        // A null read function leaves the length at 0, so LoadFromAccess returns without loading.
        data->access.m_FileLen = ReadFunc ? ASize : 0;
        LoadFromAccess(std::move(data), APassword);
    });
}

void TPdfDocument::LoadFromActiveBuffer(const void *Buffer, qint64 Size, const QByteArray &APassword) {
    // A null buffer is treated as size 0, which loads nothing.
    GuardedLoad([&] { LoadFromMemory(Buffer, Buffer ? Size : 0, APassword); });
}

void TPdfDocument::LoadFromBytes(const QByteArray &ABytes, const QByteArray &APassword) {
    // An empty array closes instead of loading. The ranged overload would refuse index 0 of an
    // empty array as out of range.
    if (ABytes.isEmpty()) {
        Close();
        return;
    }
    LoadFromBytes(ABytes, 0, ABytes.size(), APassword);
}

void TPdfDocument::LoadFromBytes(const QByteArray &ABytes, qint64 AIndex, qint64 ACount,
                                 const QByteArray &APassword) {
    GuardedLoad([&] {
        // The index must lie inside the array, and the count may reach its end. For a size of 10
        // and index 4, count 6 passes and count 7 raises "Count".
        if (AIndex < 0 || AIndex >= ABytes.size())
            RaiseOutOfRange("Index");
        if (ACount < 0 || ACount > ABytes.size() - AIndex)
            RaiseOutOfRange("Count");
        // FBytes holds the array for as long as the engine reads from it.
        FBytes = ABytes;
        // Bytes() hands FBytes out only when the document spans the whole array.
        FBytesWhole = AIndex == 0 && ACount == ABytes.size();
        LoadFromMemory(FBytes.constData() + AIndex, ACount, APassword);
    });
}

void TPdfDocument::LoadFromFile(const QString &AFileName, const QByteArray &APassword,
                                TPdfDocumentLoadOption ALoadOption) {
    GuardedLoad([&] {
        auto file = std::make_unique<QFile>(AFileName);
        if (!file->open(QIODevice::ReadOnly))
            RaiseFileError(*file, "open");
        const qint64 size = file->size();
        if (size >= MaxFileSize)
            throw EPdfException(QString("PDF file \"%1\" is too large").arg(QFileInfo(AFileName).fileName()));
        FFileName = AFileName;
        switch (ALoadOption) {
        case dloNormal:
            FBuffer = file->readAll();
            // A readAll shorter than the size found before it counts as a failed read.
            if (FBuffer.size() != size)
                RaiseFileError(*file, "read");
            LoadFromMemory(FBuffer.constData(), FBuffer.size(), APassword);
            break;
        case dloMMF:
            FFile = std::move(file);
            // An empty file is not mapped. LoadFromMemory then gets size 0 and loads nothing.
            if (size > 0) {
                FFileMapping = FFile->map(0, size);
                if (!FFileMapping)
                    RaiseFileError(*FFile, "map");
            }
            LoadFromMemory(FFileMapping, size, APassword);
            break;
        // The file stays open in FFile, and the engine reads its blocks through ReadFromDevice as
        // it needs them.
        case dloOnDemand: {
            FFile = std::move(file);
            auto data = std::make_unique<CustomLoadData>();
            data->read = ReadFromDevice;
            data->param = FFile.get();
            data->access.m_FileLen = quint64(size);
            LoadFromAccess(std::move(data), APassword);
            break;
        }
        }
    });
}

// FClosing is true while Close runs. The local struct's destructor sets it back even when a step
// throws. Pages are dropped first, while the engine document is still open. The engine document
// goes next, then the source it read from.
void TPdfDocument::Close() {
    Lock lock(FMutex);
    FClosing = true;
    struct ClearClosing {
        bool &flag;
        ~ClearClosing() { flag = false; }
    } clearClosing{FClosing};
    // Each page's destructor calls its Close, which locks FMutex again on this thread. The mutex
    // is recursive, so this does not deadlock.
    FPages.clear();
    if (FDocument) {
        FPDF_CloseDocument(FDocument);
        FDocument = nullptr;
    }
    FCustomLoadData.reset();
    if (FFileMapping) {
        FFile->unmap(FFileMapping);
        FFileMapping = nullptr;
    }
    FBuffer = QByteArray();
    FBytes = QByteArray();
    FBytesWhole = false;
    FFile.reset();
    FFileName.clear();
}

// Gives the bytes a second copy of the document can be opened from. That is the read buffer of a
// file read whole or of a stream, or the array passed to LoadFromBytes when the document spans all
// of it. A mapped file, an on-demand file, a custom reader or an active buffer gives an empty
// array.
QByteArray TPdfDocument::Bytes() const {
    Lock lock(FMutex);
    if (!FDocument)
        return {};
    if (!FBuffer.isEmpty())
        return FBuffer;
    return FBytesWhole ? FBytes : QByteArray();
}

bool TPdfDocument::GetActive() const {
    Lock lock(FMutex);
    return FDocument != nullptr;
}

// Counted from FPages, so a closed document gives 0 instead of throwing.
int TPdfDocument::GetPageCount() const {
    Lock lock(FMutex);
    return int(FPages.size());
}

QString TPdfDocument::FileName() const {
    Lock lock(FMutex);
    return FFileName;
}

// A page is loaded from the engine once and then kept in its slot. The unsupported-feature check
// is applied to each page as it is loaded.
TPdfPage *TPdfDocument::GetPage(int Index) {
    Lock lock(FMutex);
    CheckActive();
    if (Index < 0 || Index >= int(FPages.size()))
        throw EPdfException(errorText(FPDF_ERR_PAGE));
    if (!FPages[Index]) {
        FPDF_PAGE page =
            withFeatureCheck<FPDF_PAGE>([&] { return FPDF_LoadPage(FDocument, Index); }, FPDF_ClosePage);
        if (!page)
            RaiseLastPdfError();
        FPages[Index].reset(new TPdfPage(this, page));
    }
    return FPages[Index].get();
}

QString TPdfDocument::GetMetaText(const QByteArray &TagName) const {
    Lock lock(FMutex);
    CheckActive();
    const unsigned long bytes = FPDF_GetMetaText(FDocument, TagName.constData(), nullptr, 0);
    // The length counts the two-byte terminator, so 2 bytes or fewer means no text. For "Ab" it
    // gives 6 bytes, or 3 units, and dropping the terminator leaves 2 characters.
    if (bytes <= 2)
        return {};
    std::vector<char16_t> text(bytes / 2);
    FPDF_GetMetaText(FDocument, TagName.constData(), text.data(), bytes);
    return QString::fromUtf16(text.data(), qsizetype(text.size() - 1));
}

int TPdfDocument::GetFileVersion() const {
    Lock lock(FMutex);
    CheckActive();
    int version = 0;
    // 0 when the engine cannot tell the version.
    return FPDF_GetFileVersion(FDocument, &version) ? version : 0;
}

quint32 TPdfDocument::GetPermissions() const {
    Lock lock(FMutex);
    CheckActive();
    return quint32(FPDF_GetDocPermissions(FDocument));
}

int TPdfDocument::GetSecurityHandlerRevision() const {
    Lock lock(FMutex);
    CheckActive();
    return FPDF_GetSecurityHandlerRevision(FDocument);
}

bool TPdfDocument::GetPrintScaling() const {
    Lock lock(FMutex);
    CheckActive();
    return FPDF_VIEWERREF_GetPrintScaling(FDocument);
}

int TPdfDocument::GetNumberOfCopies() const {
    Lock lock(FMutex);
    CheckActive();
    return FPDF_VIEWERREF_GetNumCopies(FDocument);
}

TPdfPoint TPdfDocument::GetPageSize(int PageIndex) const {
    Lock lock(FMutex);
    CheckActive();
    TPdfPoint size;
    // The size is taken by index, without loading the page.
    if (!FPDF_GetPageSizeByIndex(FDocument, PageIndex, &size.X, &size.Y))
        throw EPdfException(errorText(FPDF_ERR_PAGE));
    return size;
}

QString TPdfDocument::ReadPageText(int PageIndex) {
    return ReadFromPage(PageIndex, [](TPdfPage &page) { return page.ReadText(0, page.GetCharCount()); });
}

QString TPdfDocument::ReadFromPage(int PageIndex, const std::function<QString(TPdfPage &)> &read) {
    Lock lock(FMutex);
    CheckActive();
    // Notes whether the engine page was already open before this read. If it was not, it is closed
    // again afterwards, so a walk over many pages does not keep each one open. The TPdfPage object
    // stays in FPages, and a later call opens it again.
    const bool wasLoaded = PageIndex >= 0 && PageIndex < int(FPages.size()) && FPages[PageIndex] &&
                           FPages[PageIndex]->IsLoaded();
    TPdfPage *page = GetPage(PageIndex);
    // Releases a page loaded only for this read, also when the read fails.
    const auto close = [](TPdfPage *p) { p->Close(); };
    // When the page was already open, the pointer is null and nothing is closed. The deleter calls
    // Close, not delete, because FPages still owns the object.
    const std::unique_ptr<TPdfPage, decltype(close)> release(wasLoaded ? nullptr : page, close);
    return read(*page);
}

// A linear search over the slots, giving -1 for a page this document does not hold.
int TPdfDocument::IndexOfPage(const TPdfPage *Page) const {
    const auto found =
        std::find_if(FPages.begin(), FPages.end(), [&](const auto &p) { return p.get() == Page; });
    return found == FPages.end() ? -1 : int(found - FPages.begin());
}

// ---- page

TPdfPage::TPdfPage(TPdfDocument *ADocument, FPDF_PAGE APage)
    : FDocument(ADocument), FPage(APage), FWidth(FPDF_GetPageWidth(APage)),
      FHeight(FPDF_GetPageHeight(APage)), FTransparency(FPDFPage_HasTransparency(APage)),
      FRotation(TPdfPageRotation(std::clamp(FPDFPage_GetRotation(APage), 0, 3))) {}

TPdfPage::~TPdfPage() {
    Close();
}

bool TPdfPage::IsLoaded() const {
    Lock lock(FDocument->FMutex);
    return FPage != nullptr;
}

// Closes in order of dependence: links and search come from the text handle, and the text handle
// comes from the page, which is closed last.
void TPdfPage::Close() {
    Lock lock(FDocument->FMutex);
    FPDFLink_CloseWebLinks(FLinkHandle);
    FLinkHandle = nullptr;
    FPDFText_FindClose(FSearchHandle);
    FSearchHandle = nullptr;
    FPDFText_ClosePage(FTextHandle);
    FTextHandle = nullptr;
    FPDF_ClosePage(FPage);
    FPage = nullptr;
}

// Reopens an engine page that Close released, at the index found through the document. It takes no
// lock itself, since every caller here already holds the document's mutex.
void TPdfPage::Open() {
    if (FPage)
        return;
    FDocument->CheckActive();
    const int index = FDocument->IndexOfPage(this);
    FPage = withFeatureCheck<FPDF_PAGE>([&] { return FPDF_LoadPage(FDocument->FDocument, index); },
                                        FPDF_ClosePage);
    if (!FPage)
        RaiseLastPdfError();
}

FPDF_PAGE TPdfPage::Handle() {
    Lock lock(FDocument->FMutex);
    Open();
    return FPage;
}

void TPdfPage::Draw(QPainter &DC, int X, int Y, int Width, int Height, TPdfPageRotation Rotate,
                    TPdfPageRenderOptions Options) {
    Lock lock(FDocument->FMutex);
    Open();
    FPDF_RenderPage(&DC, FPage, X, Y, Width, Height, Rotate, PdfRenderFlags(Options));
}

void TPdfPage::DrawToPdfBitmap(TPdfBitmap &APdfBitmap, int X, int Y, int Width, int Height,
                               TPdfPageRotation Rotate, TPdfPageRenderOptions Options) {
    Lock lock(FDocument->FMutex);
    Open();
    FPDF_RenderPageBitmap(APdfBitmap.Bitmap(), FPage, X, Y, Width, Height, Rotate, PdfRenderFlags(Options));
}

TPdfPoint TPdfPage::DeviceToPage(int X, int Y, int Width, int Height, int DeviceX, int DeviceY,
                                 TPdfPageRotation Rotate) {
    Lock lock(FDocument->FMutex);
    Open();
    TPdfPoint result;
    FPDF_DeviceToPage(FPage, X, Y, Width, Height, Rotate, DeviceX, DeviceY, &result.X, &result.Y);
    return result;
}

QPoint TPdfPage::PageToDevice(int X, int Y, int Width, int Height, double PageX, double PageY,
                              TPdfPageRotation Rotate) {
    Lock lock(FDocument->FMutex);
    Open();
    int x = 0, y = 0;
    FPDF_PageToDevice(FPage, X, Y, Width, Height, Rotate, PageX, PageY, &x, &y);
    return {x, y};
}

TPdfRect TPdfPage::DeviceToPage(int X, int Y, int Width, int Height, const QRect &R,
                                TPdfPageRotation Rotate) {
    Lock lock(FDocument->FMutex);
    // A QRect is mapped by two corners. The far corner is left + width, one past right(): for left
    // 10 and width 20 it is 30, not 29.
    const TPdfPoint topLeft = DeviceToPage(X, Y, Width, Height, R.left(), R.top(), Rotate);
    const TPdfPoint bottomRight =
        DeviceToPage(X, Y, Width, Height, R.left() + R.width(), R.top() + R.height(), Rotate);
    return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

QRect TPdfPage::PageToDevice(int X, int Y, int Width, int Height, const TPdfRect &R,
                             TPdfPageRotation Rotate) {
    Lock lock(FDocument->FMutex);
    const QPoint a = PageToDevice(X, Y, Width, Height, R.Left, R.Top, Rotate);
    const QPoint b = PageToDevice(X, Y, Width, Height, R.Right, R.Bottom, Rotate);
    // Rotation can swap the corners, so each axis is ordered. With a = (300, 400) and b = (100,
    // 50), the result is QRect(100, 50, 200, 350).
    const int left = std::min(a.x(), b.x()), top = std::min(a.y(), b.y());
    return QRect(left, top, std::max(a.x(), b.x()) - left, std::max(a.y(), b.y()) - top);
}

// The text handle is loaded once and kept until Close, for the text, search and link calls.
bool TPdfPage::BeginText() {
    Open();
    if (!FTextHandle)
        FTextHandle = FPDFText_LoadPage(FPage);
    return FTextHandle != nullptr;
}

int TPdfPage::GetCharCount() {
    Lock lock(FDocument->FMutex);
    return BeginText() ? std::max(0, FPDFText_CountChars(FTextHandle)) : 0;
}

QChar TPdfPage::ReadChar(int CharIndex) {
    Lock lock(FDocument->FMutex);
    return BeginText() ? QChar(char16_t(FPDFText_GetUnicode(FTextHandle, CharIndex))) : QChar();
}

double TPdfPage::GetCharFontSize(int CharIndex) {
    Lock lock(FDocument->FMutex);
    return BeginText() ? FPDFText_GetFontSize(FTextHandle, CharIndex) : 0;
}

TPdfRect TPdfPage::GetCharBox(int CharIndex) {
    Lock lock(FDocument->FMutex);
    TPdfRect r;
    // The engine fills left, right, bottom, top, in a different order from TPdfRect's fields. A
    // failure gives an empty rect.
    if (BeginText() && FPDFText_GetCharBox(FTextHandle, CharIndex, &r.Left, &r.Right, &r.Bottom, &r.Top))
        return r;
    return {};
}

int TPdfPage::GetCharIndexAt(double PageX, double PageY, double ToleranceX, double ToleranceY) {
    Lock lock(FDocument->FMutex);
    // -1 when the page has no text handle, and otherwise whatever the engine answers for that
    // spot.
    return BeginText() ? FPDFText_GetCharIndexAtPos(FTextHandle, PageX, PageY, ToleranceX, ToleranceY) : -1;
}

QString TPdfPage::ReadText(int CharIndex, int Count) {
    Lock lock(FDocument->FMutex);
    if (Count <= 0 || CharIndex < 0 || !BeginText())
        return {};
    // No more room than the characters from CharIndex on: a count of INT_MAX means "to the end".
    Count = std::min(Count, std::max(0, FPDFText_CountChars(FTextHandle)) - CharIndex);
    if (Count <= 0)
        return {};
    // Holds one slot more than Count for the terminator the engine writes. The written count
    // includes it, hence written - 1.
    QString result(qsizetype(Count) + 1, QChar());
    const int written =
        FPDFText_GetText(FTextHandle, CharIndex, Count, reinterpret_cast<unsigned short *>(result.data()));
    if (written <= 0)
        return {};
    result.resize(written - 1);
    return result;
}

QString TPdfPage::GetTextAt(double Left, double Top, double Right, double Bottom) {
    Lock lock(FDocument->FMutex);
    if (!BeginText())
        return {};
    // The first call asks for the length. The second fills a string of that size, which is then
    // cut to what was written.
    const int length = FPDFText_GetBoundedText(FTextHandle, Left, Top, Right, Bottom, nullptr, 0);
    if (length <= 0)
        return {};
    QString result(length, QChar());
    const int written = FPDFText_GetBoundedText(FTextHandle, Left, Top, Right, Bottom,
                                                reinterpret_cast<unsigned short *>(result.data()), length);
    result.resize(std::max(0, written));
    return result;
}

QString TPdfPage::GetTextAt(const TPdfRect &R) {
    return GetTextAt(R.Left, R.Top, R.Right, R.Bottom);
}

int TPdfPage::GetTextRectCount(int CharIndex, int Count) {
    Lock lock(FDocument->FMutex);
    return BeginText() ? std::max(0, FPDFText_CountRects(FTextHandle, CharIndex, Count)) : 0;
}

TPdfRect TPdfPage::GetTextRect(int RectIndex) {
    Lock lock(FDocument->FMutex);
    TPdfRect r;
    if (BeginText() && FPDFText_GetRect(FTextHandle, RectIndex, &r.Left, &r.Top, &r.Right, &r.Bottom))
        return r;
    return {};
}

bool TPdfPage::BeginFind(const QString &SearchString, bool MatchCase, bool MatchWholeWord, bool FromEnd) {
    Lock lock(FDocument->FMutex);
    // Any earlier search on this page is closed first, so a page has one search at a time.
    EndFind();
    if (!BeginText())
        return false;
    const unsigned long flags = (MatchCase ? FPDF_MATCHCASE : 0) | (MatchWholeWord ? FPDF_MATCHWHOLEWORD : 0);
    FSearchHandle = FPDFText_FindStart(FTextHandle, reinterpret_cast<FPDF_WIDESTRING>(SearchString.utf16()),
                                       flags, FromEnd ? -1 : 0);
    return FSearchHandle != nullptr;
}

bool TPdfPage::FindStepResult(FindStep Step, int &CharIndex, int &Count) {
    Lock lock(FDocument->FMutex);
    // With no search open, or no further match, both outputs are set to 0 and the answer is false.
    if (FSearchHandle && Step(FSearchHandle)) {
        CharIndex = FPDFText_GetSchResultIndex(FSearchHandle);
        Count = FPDFText_GetSchCount(FSearchHandle);
        return true;
    }
    CharIndex = 0;
    Count = 0;
    return false;
}

bool TPdfPage::FindNext(int &CharIndex, int &Count) {
    return FindStepResult(FPDFText_FindNext, CharIndex, Count);
}

bool TPdfPage::FindPrev(int &CharIndex, int &Count) {
    return FindStepResult(FPDFText_FindPrev, CharIndex, Count);
}

void TPdfPage::EndFind() {
    Lock lock(FDocument->FMutex);
    FPDFText_FindClose(FSearchHandle);
    FSearchHandle = nullptr;
}

// Web links are found in the page's text, so the text handle is loaded first. The link handle is
// then kept until Close.
bool TPdfPage::BeginWebLinks() {
    if (!BeginText())
        return false;
    if (!FLinkHandle)
        FLinkHandle = FPDFLink_LoadWebLinks(FTextHandle);
    return FLinkHandle != nullptr;
}

int TPdfPage::GetWebLinkCount() {
    Lock lock(FDocument->FMutex);
    return BeginWebLinks() ? std::max(0, FPDFLink_CountWebLinks(FLinkHandle)) : 0;
}

QString TPdfPage::GetWebLinkURL(int LinkIndex) {
    Lock lock(FDocument->FMutex);
    if (!BeginWebLinks())
        return {};
    const int length = FPDFLink_GetURL(FLinkHandle, LinkIndex, nullptr, 0);
    // The length counts the terminator, so under 2 means the URL has no characters.
    if (length < 2)
        return {};
    QString result(length, QChar());
    FPDFLink_GetURL(FLinkHandle, LinkIndex, reinterpret_cast<unsigned short *>(result.data()), length);
    result.resize(length - 1);
    return result;
}

int TPdfPage::GetWebLinkRectCount(int LinkIndex) {
    Lock lock(FDocument->FMutex);
    return BeginWebLinks() ? std::max(0, FPDFLink_CountRects(FLinkHandle, LinkIndex)) : 0;
}

TPdfRect TPdfPage::GetWebLinkRect(int LinkIndex, int RectIndex) {
    Lock lock(FDocument->FMutex);
    TPdfRect r;
    if (BeginWebLinks() &&
        FPDFLink_GetRect(FLinkHandle, LinkIndex, RectIndex, &r.Left, &r.Top, &r.Right, &r.Bottom))
        return r;
    return {};
}
