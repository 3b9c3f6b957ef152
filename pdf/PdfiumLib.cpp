// The engine interface over MuPDF. MuPDF reports failures by long jumps, so every fz_try block below
// holds only C calls; C++ objects are built outside them.
#include "pdf/PdfiumLib.h"

#include "pdf/EngineContext.h"
#include "pdf/PageGeometry.h"
#include "pdf/PixelRows.h"
#include "pdf/TextModel.h"
#include "pdf/TextSearch.h"
#include "pdf/WebLinkFinder.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

// Backs an FPDF_DOCUMENT handle. The handle is this record itself, created by loadDocument and
// freed by FPDF_CloseDocument. The destructor drops the outline before the engine document it was
// read from.
struct FpdfDocumentRec {
    // Recursive, so a thread that already holds it can take it again. Every call below that
    // reaches into the engine document takes it.
    std::recursive_mutex mutex;
    pdf_document *doc = nullptr;
    // The count after plausiblePageCount, not the raw /Count. FPDF_LoadPage,
    // FPDF_GetPageSizeByIndex and FPDFDest_GetDestPageIndex check page indices against it.
    int pageCount = 0;
    // Filled by outlineRoot on its first call. Bookmark handles point into this tree, so they stay
    // valid until the document record is deleted.
    fz_outline *outline = nullptr; // read on the first bookmark call
    // Set even when loading the outline failed, so a damaged outline is tried only once and reads
    // as none from then on.
    bool outlineRead = false;
    ~FpdfDocumentRec() {
        fz_context *ctx = engineContext();
        fz_drop_outline(ctx, outline);
        pdf_drop_document(ctx, doc);
    }
};

// Backs an FPDF_PAGE handle. It is made by FPDF_LoadPage and freed by FPDF_ClosePage under its
// document's lock, because the destructor calls the engine.
struct FpdfPageRec {
    FpdfDocumentRec *document = nullptr;
    pdf_page *page = nullptr;
    float width = 0;
    float height = 0;
    int rotation = 0;
    bool transparency = false;
    // The matrix is (1, 0, 0, -1, -x0, y1) of the rotated page bounds. For bounds (0,0)-(612,792),
    // the display point (0,0) maps to (0,792), so the origin moves to the bottom-left corner and y
    // grows upward.
    fz_matrix displayToDevice0 = fz_identity; // display space (MuPDF's, y down) to page space (y up)
    // Used on its own by the coordinate conversions. It is inverted together with displayToDevice0
    // to bring text from display space back to user space.
    PageMatrix pageMatrix;                    // user space to page space (y up, page's rotation applied)
    ~FpdfPageRec() { fz_drop_page(engineContext(), reinterpret_cast<fz_page *>(page)); }
};

// Backs an FPDF_TEXTPAGE. It points at its page record, so it must be closed before that page.
struct FpdfTextPageRec {
    FpdfPageRec *page = nullptr;
    std::unique_ptr<TextModel> model;
    // Each FPDFText_CountRects replaces this vector. FPDFText_GetRect indexes the rectangles of
    // the latest count only.
    std::vector<PageRect> rects; // of the last FPDFText_CountRects
};

struct FpdfSearchRec {
    TextSearch search;
};

// Links and their rectangles are all worked out when the links are loaded. Later calls only read
// this vector.
struct FpdfPageLinkRec {
    struct Link {
        std::u16string url;
        std::vector<PageRect> rects;
    };
    std::vector<Link> links;
};

// Backs an FPDF_BITMAP. The rows are stride bytes apart, 4 bytes per pixel.
struct FpdfBitmapRec {
    int width = 0;
    int height = 0;
    int stride = 0;
    int format = FPDFBitmap_BGRA;
    unsigned char *buffer = nullptr;
    // Set only when FPDFBitmap_Create allocates the pixels. A bitmap over caller memory
    // (FPDFBitmap_CreateEx) leaves it empty, so FPDFBitmap_Destroy frees nothing of the caller's.
    std::unique_ptr<unsigned char[]> owned;
};

namespace {

// One per thread, so each thread reads the error of its own last load, not another thread's.
thread_local unsigned long lastError = FPDF_ERR_SUCCESS;
// Atomic because FSDK_SetUnSpObjProcessHandler may store it while loads on other threads read it.
std::atomic<UNSUPPORT_INFO *> unsupportedHandler{nullptr};

// Hands a feature code to the registered handler, if there is one with a callback. These calls are
// made outside fz_try blocks, since the handler is arbitrary code.
void reportUnsupported(int code) {
    UNSUPPORT_INFO *handler = unsupportedHandler.load();
    if (handler && handler->FSDK_UnSupport_Handler)
        handler->FSDK_UnSupport_Handler(handler, code);
}

using DocumentLock = std::lock_guard<std::recursive_mutex>;

// ---- documents

bool mentions(const char *message, std::string_view word) {
    // A null message mentions nothing.
    return message && std::string_view(message).find(word) != std::string_view::npos;
}

// The kind of open failure is told from the engine's caught message text. Any message naming
// "crypt" or a security handler counts as a security failure; every other message counts as a
// format failure.
unsigned long openFailure(fz_context *ctx) {
    const char *message = fz_caught_message(ctx);
    if (mentions(message, "crypt") || mentions(message, "security handler"))
        return FPDF_ERR_SECURITY;
    return FPDF_ERR_FORMAT;
}

// Whether page `index` of the page tree is a page dictionary; a damaged file's tree may count pages whose
// objects were lost.
bool pageObjectExists(fz_context *ctx, pdf_document *doc, int index) {
    bool exists = false;
    // fz_var keeps the variable out of a register, so the value written inside fz_try still holds
    // after the long jump into fz_catch.
    fz_var(exists);
    fz_try(ctx) {
        exists = pdf_is_dict(ctx, pdf_lookup_page_obj(ctx, doc, index));
    }
    fz_catch(ctx) {
        exists = false;
    }
    return exists;
}

// Stops at the first page object found. The loop runs at most pageCount times, and that count has
// already been capped by plausiblePageCount.
bool hasAnyPage(fz_context *ctx, pdf_document *doc, int pageCount) {
    for (int i = 0; i < pageCount; ++i)
        if (pageObjectExists(ctx, doc, i))
            return true;
    return false;
}

// The pages a page tree holds, counted leaf by leaf, for a tree whose /Count cannot be true. A node already
// on the path is not followed again (a cycle), the tree is followed MaxTreeDepth levels deep, and at most
// `budget` steps are taken; a failure leaves the pages counted so far. C calls only, as it runs in fz_try.
int countPageLeaves(fz_context *ctx, pdf_document *doc, int budget) {
    // An explicit stack of nodes and next-child positions stands in for recursion. Depth is
    // bounded by the array size, and no C++ frames sit between the long jumps.
    constexpr int MaxTreeDepth = 64;
    pdf_obj *path[MaxTreeDepth];
    int nextKid[MaxTreeDepth];
    int depth = 0, pages = 0;
    fz_var(path);
    fz_var(nextKid);
    fz_var(depth);
    fz_var(pages);
    fz_try(ctx) {
        pdf_obj *root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
        // pdf_mark_obj answers nonzero for a node that is already marked. A root already on a path
        // is therefore not entered, and the count stays 0.
        if (pdf_is_dict(ctx, root) && !pdf_mark_obj(ctx, root)) {
            path[0] = root;
            nextKid[0] = 0;
            depth = 1;
        }
        // Each pass moves one step, either into a kid or back out of a finished node. The budget
        // caps the total steps however large or cyclic the tree is.
        while (depth > 0 && budget-- > 0) {
            pdf_obj *node = path[depth - 1];
            pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
            // A node without a Kids array is taken as a page leaf. A node whose kids are all
            // visited is left. Example: a root with Kids [A, B], neither having Kids, counts A,
            // then B, then leaves the root, for 2.
            if (!pdf_is_array(ctx, kids) || nextKid[depth - 1] >= pdf_array_len(ctx, kids)) {
                pages += pdf_is_array(ctx, kids) ? 0 : 1;
                pdf_unmark_obj(ctx, node);
                --depth;
                continue;
            }
            pdf_obj *kid = pdf_array_get(ctx, kids, nextKid[depth - 1]++);
            // A kid is skipped without being counted if it is not a dictionary, is already on the
            // path (a cycle), or lies past the depth limit.
            if (depth < MaxTreeDepth && pdf_is_dict(ctx, kid) && !pdf_mark_obj(ctx, kid)) {
                path[depth] = kid;
                nextKid[depth] = 0;
                ++depth;
            }
        }
    }
    // Runs on success, failure and an exhausted budget alike, so no node stays marked after the
    // count.
    fz_always(ctx) {
        while (depth > 0)
            pdf_unmark_obj(ctx, path[--depth]);
    }
    fz_catch(ctx) {
        // The pages counted so far stand.
    }
    return pages;
}

// The length of the file the document reads; 0 when it cannot be told. A file the engine repaired from a
// broken start may not have it recorded.
int64_t fileLength(fz_context *ctx, pdf_document *doc) {
    // The length the engine recorded, when it has one. Otherwise the file is asked for it by
    // seeking to its end.
    if (doc->file_size > 0)
        return doc->file_size;
    int64_t length = 0;
    fz_var(length);
    fz_try(ctx) {
        fz_seek(ctx, doc->file, 0, SEEK_END);
        length = fz_tell(ctx, doc->file);
    }
    // A seek or tell that fails reports an unknown length, 0, which sends the caller to counting
    // leaves.
    fz_catch(ctx) {
        length = 0;
    }
    return length;
}

// A page tree's /Count may claim any number of pages (a hostile file claims billions, and the document's
// page table is made that long). A page object takes tens of bytes of a file at the least: a claim beyond
// one page per `MinPageBytes` of the file, or for a file of unknown length, is counted instead, within a
// bounded walk; the answer never exceeds the claim.
int plausiblePageCount(fz_context *ctx, pdf_document *doc, int claimed) {
    // Example: a file of 1,600 bytes allows 1,600 / 16 = 100 pages. A claim of 80 stands as it is.
    // A claim of 5,000,000 is counted in at most 4,194,304 steps, then capped at the claim.
    constexpr int MaxCountingSteps = 1 << 22;
    constexpr int64_t MinPageBytes = 16;
    const int64_t length = fileLength(ctx, doc);
    // A length of 0 fails the first test, so a file of unknown length is always counted.
    if (length > 0 && claimed <= length / MinPageBytes)
        return claimed;
    return std::min(claimed, countPageLeaves(ctx, doc, MaxCountingSteps));
}

// Opens a PDF from a stream it takes over; on failure sets `error` and answers null. A document left
// without a single page (what the repair of a truncated file may give) is refused as not a PDF.
pdf_document *openPdf(fz_context *ctx, fz_stream *stream, const char *password, int &pageCount,
                      unsigned long &error) {
    // error starts as success, and each failure path below overwrites it.
    pdf_document *doc = nullptr;
    error = FPDF_ERR_SUCCESS;
    fz_var(doc);
    fz_try(ctx) {
        doc = pdf_open_document_with_stream(ctx, stream);
        // A wrong password leaves doc open but sets the error; the document is dropped below. A
        // null password is tried as the empty one.
        if (pdf_needs_password(ctx, doc) && !pdf_authenticate_password(ctx, doc, password ? password : ""))
            error = FPDF_ERR_PASSWORD;
        else
            pageCount = pdf_count_pages(ctx, doc);
    }
    // The stream is released on every path, because this function took it over from the caller.
    fz_always(ctx) {
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx) {
        error = openFailure(ctx);
    }
    // The count is capped before hasAnyPage walks it, so a claim of billions of pages never drives
    // that loop.
    if (error == FPDF_ERR_SUCCESS)
        pageCount = plausiblePageCount(ctx, doc, pageCount);
    if (error == FPDF_ERR_SUCCESS && !hasAnyPage(ctx, doc, pageCount))
        error = FPDF_ERR_FORMAT;
    if (error != FPDF_ERR_SUCCESS) {
        // Reached for a password error too, where the engine document had opened. No failed path
        // returns a document.
        pdf_drop_document(ctx, doc);
        return nullptr;
    }
    return doc;
}

// A lookup that throws on a damaged object counts as an absent path.
bool hasPath(fz_context *ctx, pdf_obj *obj, const char *path) {
    bool found = false;
    fz_var(found);
    fz_try(ctx) {
        found = pdf_dict_getp(ctx, obj, path) != nullptr;
    }
    fz_catch(ctx) {
        found = false;
    }
    return found;
}

// Tells the unsupported-feature handler about XFA forms, portable collections and embedded files.
void reportDocumentFeatures(fz_context *ctx, pdf_document *doc) {
    pdf_obj *root = nullptr;
    fz_var(root);
    fz_try(ctx) {
        root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    }
    fz_catch(ctx) {
        // Without a readable Root nothing is reported.
        return;
    }
    // All three checks are made before any report, so the handler is called outside every fz_try.
    // A check that fails does not hide the other two.
    const bool xfa = hasPath(ctx, root, "AcroForm/XFA");
    const bool collection = hasPath(ctx, root, "Collection");
    const bool attachment = hasPath(ctx, root, "Names/EmbeddedFiles");
    if (xfa)
        reportUnsupported(FPDF_UNSP_DOC_XFAFORM);
    if (collection)
        reportUnsupported(FPDF_UNSP_DOC_PORTABLECOLLECTION);
    if (attachment)
        reportUnsupported(FPDF_UNSP_DOC_ATTACHMENT);
}

// open is openMemory, openFile or openCustom. Each reads source and size in its own way. lastError
// is set on every return, success included.
FPDF_DOCUMENT loadDocument(fz_stream *(*open)(fz_context *, const void *, size_t), const void *source,
                           size_t size, FPDF_BYTESTRING password) {
    fz_context *ctx = engineContext();
    fz_stream *stream = nullptr;
    fz_try(ctx) {
        stream = open(ctx, source, size);
    }
    // A source that cannot be opened at all is a file error, which is kept apart from the parse
    // errors that openPdf reports.
    fz_catch(ctx) {
        lastError = FPDF_ERR_FILE;
        return nullptr;
    }
    int pageCount = 0;
    unsigned long error = FPDF_ERR_SUCCESS;
    pdf_document *doc = openPdf(ctx, stream, password, pageCount, error);
    lastError = error;
    if (!doc)
        return nullptr;
    // The record takes ownership of the engine document. Releasing it hands that ownership to the
    // returned handle.
    auto record = std::make_unique<FpdfDocumentRec>();
    record->doc = doc;
    record->pageCount = pageCount;
    reportDocumentFeatures(ctx, doc);
    return record.release();
}

// The stream reads the caller's bytes where they lie. They must stay valid for as long as the
// document is open.
fz_stream *openMemory(fz_context *ctx, const void *data, size_t size) {
    return fz_open_memory(ctx, static_cast<const unsigned char *>(data), size);
}

// The size is not used; the path is a null-terminated file name.
fz_stream *openFile(fz_context *ctx, const void *path, size_t) {
    return fz_open_file(ctx, static_cast<const char *>(path));
}

// A copy of the caller's access record, plus a 16,384-byte block that the stream hands to the
// engine.
struct CustomStream {
    FPDF_FILEACCESS access;
    unsigned char buffer[16384];
};

// Fetches the next block at stm->pos and returns its first byte. Example: with m_FileLen 40,000
// and pos 32,768, size is min(16,384, 7,232) = 7,232. Afterwards pos is 40,000, so the next call
// returns EOF.
int nextCustomBlock(fz_context *ctx, fz_stream *stm, size_t) {
    auto *state = static_cast<CustomStream *>(stm->state);
    const int64_t length = int64_t(state->access.m_FileLen);
    if (stm->pos >= length)
        return EOF;
    const unsigned long size = (unsigned long)std::min<int64_t>(sizeof state->buffer, length - stm->pos);
    // A failed block read throws. The throw ends in whichever fz_try started the read, for
    // instance openPdf, where it becomes a format error.
    if (!state->access.m_GetBlock(state->access.m_Param, (unsigned long)stm->pos, state->buffer, size))
        fz_throw(ctx, FZ_ERROR_GENERIC, "block read failed");
    stm->rp = state->buffer;
    stm->wp = state->buffer + size;
    stm->pos += size;
    return *stm->rp++;
}

// The target is clamped to [0, length]. A seek before the start or past the end therefore rests at
// that edge and does not fail.
void seekCustom(fz_context *, fz_stream *stm, int64_t offset, int whence) {
    auto *state = static_cast<CustomStream *>(stm->state);
    const int64_t length = int64_t(state->access.m_FileLen);
    int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? stm->pos + offset : length + offset;
    stm->pos = std::clamp<int64_t>(target, 0, length);
    // Setting rp equal to wp drops the buffered bytes, so the next read fetches a fresh block at
    // the new position.
    stm->rp = stm->wp = state->buffer;
}

// Called when the engine drops the stream. This is the only place the state is freed after a
// successful open.
void dropCustom(fz_context *, void *state) {
    delete static_cast<CustomStream *>(state);
}

// The state is allocated before the fz_try. If the stream cannot be made, the state is deleted
// here and the error is rethrown to loadDocument's handler, which reports a file error.
fz_stream *openCustom(fz_context *ctx, const void *access, size_t) {
    auto *state = new CustomStream{*static_cast<const FPDF_FILEACCESS *>(access), {}};
    fz_stream *stream = nullptr;
    fz_try(ctx) {
        stream = fz_new_stream(ctx, state, nextCustomBlock, dropCustom);
    }
    fz_catch(ctx) {
        delete state;
        fz_rethrow(ctx);
    }
    // Installed only after fz_new_stream succeeded, so the stream can seek back and forth for the
    // engine.
    stream->seek = seekCustom;
    return stream;
}

// ---- pages

int normalisedRotation(int degrees) {
    // Maps any degree value to a quarter-turn count from 0 to 3. Examples: -90 gives (-90 + 360) %
    // 360 = 270, then 3. 450 gives 1. 100 gives 1, because the division truncates.
    return ((degrees % 360 + 360) % 360) / 90;
}

// The unsupported-feature code for an annotation subtype, or 0 when the subtype raises none.
int annotationFeature(std::string_view subtype) {
    if (subtype == "3D")
        return FPDF_UNSP_ANNOT_3DANNOT;
    if (subtype == "Movie")
        return FPDF_UNSP_ANNOT_MOVIE;
    if (subtype == "Sound")
        return FPDF_UNSP_ANNOT_SOUND;
    if (subtype == "Screen")
        return FPDF_UNSP_ANNOT_SCREEN_MEDIA;
    if (subtype == "RichMedia")
        return FPDF_UNSP_ANNOT_SCREEN_RICHMEDIA;
    if (subtype == "FileAttachment")
        return FPDF_UNSP_ANNOT_ATTACHMENT;
    return 0;
}

// Collects the unsupported features among the page's annotations; C calls only, as it runs in fz_try.
int annotationFeatures(fz_context *ctx, pdf_page *page, int *features, int capacity) {
    // Stops once capacity codes are found, so a page with many such annotations reports only the
    // first ones.
    int found = 0;
    pdf_obj *annots = pdf_dict_get(ctx, page->obj, PDF_NAME(Annots));
    const int count = pdf_array_len(ctx, annots);
    for (int i = 0; i < count && found < capacity; ++i) {
        pdf_obj *annot = pdf_array_get(ctx, annots, i);
        const char *subtype = pdf_to_name(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)));
        int feature = annotationFeature(subtype);
        // A signature has no subtype of its own. It is a Widget annotation whose field type /FT is
        // Sig.
        if (!feature && std::strcmp(subtype, "Widget") == 0 &&
            std::strcmp(pdf_to_name(ctx, pdf_dict_get(ctx, annot, PDF_NAME(FT))), "Sig") == 0)
            feature = FPDF_UNSP_ANNOT_SIG;
        if (feature)
            features[found++] = feature;
    }
    return found;
}

// A failure part way reports nothing, even when some codes were already written into features.
int pageFeatures(fz_context *ctx, pdf_page *page, int *features, int capacity) {
    int found = 0;
    fz_var(found);
    fz_try(ctx) {
        found = annotationFeatures(ctx, page, features, capacity);
    }
    fz_catch(ctx) {
        found = 0;
    }
    return found;
}

// Loads page index and fills the record's size, matrices, rotation and transparency. On failure
// record.page is null and the answer is false.
bool loadPdfPage(fz_context *ctx, FpdfDocumentRec *document, int index, FpdfPageRec &record) {
    pdf_page *page = nullptr;
    bool ok = true;
    fz_var(page);
    fz_try(ctx) {
        page = pdf_load_page(ctx, document->doc, index);
        fz_rect box;
        fz_matrix userToDisplay;
        pdf_page_transform(ctx, page, &box, &userToDisplay);
        // pdf_page_transform folds the page's /Rotate into userToDisplay. Width and height are
        // therefore the rotated size: a 612×792 page with Rotate 90 gives 792×612.
        const fz_rect bounds = fz_transform_rect(box, userToDisplay);
        record.width = bounds.x1 - bounds.x0;
        record.height = bounds.y1 - bounds.y0;
        record.displayToDevice0 = fz_make_matrix(1, 0, 0, -1, -bounds.x0, bounds.y1);
        const fz_matrix m = fz_concat(userToDisplay, record.displayToDevice0);
        // User space to display space, followed by the flip into page space.
        record.pageMatrix = {m.a, m.b, m.c, m.d, m.e, m.f};
        record.rotation =
            normalisedRotation(pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page->obj, PDF_NAME(Rotate))));
        record.transparency = page->transparency != 0;
    }
    // A page that loaded but failed while being measured is dropped again, so no half-filled page
    // escapes.
    fz_catch(ctx) {
        fz_drop_page(ctx, reinterpret_cast<fz_page *>(page));
        page = nullptr;
        ok = false;
    }
    record.page = page;
    return ok;
}

// ---- rendering

void forEachPixel(unsigned char *samples, int stride, const fz_irect &area, int originX, int originY,
                  void (*op)(unsigned char *)) {
    // area is in device coordinates and samples points at the pixel (originX, originY). Example:
    // with origin (100,50), area.x0 120 and y 60, the row starts 10 rows plus 20 pixels into
    // samples.
    for (int y = area.y0; y < area.y1; ++y) {
        unsigned char *row = samples + size_t(y - originY) * stride + size_t(area.x0 - originX) * 4;
        for (int x = area.x0; x < area.x1; ++x, row += 4)
            op(row);
    }
}

// Turns BGRA into RGBA and back, because the same swap undoes itself.
void swapRedBlue(unsigned char *p) {
    std::swap(p[0], p[2]);
}
// The weights 77 + 150 + 29 add up to 256, so the shift by 8 gives a weighted average. Red is p[2]
// because the pixels are in BGRA order.
void toGray(unsigned char *p) {
    const unsigned char gray = (unsigned char)((p[2] * 77 + p[1] * 150 + p[0] * 29) >> 8);
    p[0] = p[1] = p[2] = gray;
}
// Example: a channel of 200 with alpha 128 becomes (25,600 + 127) / 255 = 100. The +127 rounds the
// result to nearest.
void premultiply(unsigned char *p) {
    for (int i = 0; i < 3; ++i)
        p[i] = (unsigned char)((p[i] * p[3] + 127) / 255);
}
// Alpha 0 and 255 are left alone: the first has nothing to recover, the second needs no change.
// Example: 100 at alpha 128 becomes (25,500 + 64) / 128 = 199. min caps the channels that exceeded
// their alpha.
void unpremultiply(unsigned char *p) {
    if (p[3] == 0 || p[3] == 255)
        return;
    for (int i = 0; i < 3; ++i)
        p[i] = (unsigned char)std::min(255, (p[i] * 255 + p[3] / 2) / p[3]);
}

// A window onto 32-bit pixels. samples is the pixel at (originX, originY), and width and height
// are the extent that may be written.
struct RenderTarget {
    unsigned char *samples;
    int stride;
    int originX;
    int originY;
    int width;
    int height;
    bool premultiplied; // false: straight alpha, as engine bitmaps with alpha keep it
    bool opaque;        // its alpha byte is unused (RGB32 images, BGRx bitmaps)
};

// Translates device coordinates into a pointer inside the window, the same way forEachPixel does.
unsigned char *targetPixel(const RenderTarget &target, int x, int y) {
    return target.samples + size_t(y - target.originY) * target.stride + size_t(x - target.originX) * 4;
}

// A pixmap of its own for the area: without alpha for an opaque target, transparent otherwise.
fz_pixmap *newAreaPixmap(fz_context *ctx, const fz_irect &area, bool opaque) {
    fz_pixmap *pixmap = nullptr;
    fz_var(pixmap);
    fz_try(ctx) {
        pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_bgr(ctx), area, nullptr, opaque ? 0 : 1);
        if (!opaque)
            fz_clear_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) {
        pixmap = nullptr;
    }
    return pixmap;
}

// Premultiplied source-over of a row of the transparent pixmap onto the target's.
void compositeRow(const unsigned char *from, unsigned char *to, int pixels) {
    for (int i = 0; i < pixels; ++i, from += 4, to += 4) {
        const unsigned keep = 255 - from[3];
        for (int c = 0; c < 4; ++c)
            to[c] = (unsigned char)(from[c] + (to[c] * keep + 127) / 255);
    }
}

// Copies the target's pixels of the area into an opaque pixmap, the paper the page is drawn onto.
void seedFromTarget(fz_context *ctx, fz_pixmap *pixmap, const RenderTarget &target, const fz_irect &area) {
    const int width = area.x1 - area.x0;
    const int stride = fz_pixmap_stride(ctx, pixmap);
    unsigned char *row = fz_pixmap_samples(ctx, pixmap);
    for (int y = area.y0; y < area.y1; ++y, row += stride)
        packRow(targetPixel(target, area.x0, y), row, width);
}

// Puts the drawn area back: an opaque pixmap replaces the target's pixels, a transparent one is composited
// over them.
void mergeIntoTarget(fz_context *ctx, fz_pixmap *pixmap, const RenderTarget &target, const fz_irect &area,
                     bool opaque) {
    const int width = area.x1 - area.x0;
    const int stride = fz_pixmap_stride(ctx, pixmap);
    const unsigned char *row = fz_pixmap_samples(ctx, pixmap);
    for (int y = area.y0; y < area.y1; ++y, row += stride) {
        if (opaque)
            unpackRow(row, targetPixel(target, area.x0, y), width);
        else
            compositeRow(row, targetPixel(target, area.x0, y), width);
    }
}

// Draws the page into a pixmap of the area and merges that into the target. Onto an opaque target the page
// is drawn without alpha over the target's pixels, as the engine's own renderer draws onto paper; onto one
// with alpha it is drawn onto transparency and composited. Drawn straight onto an opaque pixmap that has
// alpha, partly transparent areas (pattern tiles) would replace the paper instead of covering it.
void drawArea(FpdfPageRec *page, const RenderTarget &target, const fz_irect &area, const fz_matrix &ctm,
              int flags) {
    fz_context *ctx = engineContext();
    const bool opaque = target.opaque;
    // Allocation failure draws nothing. The caller's pixel passes before and after still run on
    // the unchanged area.
    fz_pixmap *pixmap = newAreaPixmap(ctx, area, opaque);
    if (!pixmap)
        return;
    if (opaque)
        seedFromTarget(ctx, pixmap, target, area);
    fz_device *device = nullptr;
    fz_var(device);
    fz_try(ctx) {
        device = fz_new_draw_device(ctx, ctm, pixmap);
        // FPDF_ANNOT draws annotations along with the page content. Without it only the content
        // stream is run.
        if (flags & FPDF_ANNOT)
            fz_run_page(ctx, &page->page->super, device, fz_identity, nullptr);
        else
            fz_run_page_contents(ctx, &page->page->super, device, fz_identity, nullptr);
        // Closing the device finishes its drawing before the pixels are read back.
        fz_close_device(ctx, device);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
    }
    fz_catch(ctx) {
        // A page that fails part way keeps what was drawn, as a damaged page would.
    }
    // Runs after the fz_try whether drawing succeeded or not, so even partly drawn output reaches
    // the target.
    mergeIntoTarget(ctx, pixmap, target, area, opaque);
    fz_drop_pixmap(ctx, pixmap);
}

void renderPage(FpdfPageRec *page, const RenderTarget &target, int startX, int startY, int sizeX, int sizeY,
                int rotate, int flags) {
    // Only the part of the requested page rectangle that lies inside the target is drawn. An empty
    // intersection returns before any pixel is touched.
    fz_irect area =
        fz_intersect_irect(fz_make_irect(startX, startY, startX + sizeX, startY + sizeY),
                           fz_make_irect(target.originX, target.originY, target.originX + target.width,
                                         target.originY + target.height));
    if (fz_is_empty_irect(area))
        return;
    const PageMatrix d =
        displayMatrix(page->width, page->height, startX, startY, startX + sizeX, startY + sizeY, rotate);
    // fz_concat applies its first matrix first. MuPDF display space goes to page space through
    // displayToDevice0, then to the device rectangle through displayMatrix, with rotate applied.
    const fz_matrix ctm = fz_concat(page->displayToDevice0, fz_make_matrix(d.a, d.b, d.c, d.d, d.e, d.f));
    // The engine works in BGRA. An RGBA target is swapped to that order before drawing and swapped
    // back at the end.
    if (flags & FPDF_REVERSE_BYTE_ORDER)
        forEachPixel(target.samples, target.stride, area, target.originX, target.originY, swapRedBlue);
    // Straight-alpha pixels are premultiplied for the engine's compositing and converted back
    // afterwards.
    if (!target.premultiplied)
        forEachPixel(target.samples, target.stride, area, target.originX, target.originY, premultiply);
    drawArea(page, target, area, ctm, flags);
    if (!target.premultiplied)
        forEachPixel(target.samples, target.stride, area, target.originX, target.originY, unpremultiply);
    // Grayscale comes before the final swap, so toGray still reads the pixels in BGRA order.
    if (flags & FPDF_GRAYSCALE)
        forEachPixel(target.samples, target.stride, area, target.originX, target.originY, toGray);
    if (flags & FPDF_REVERSE_BYTE_ORDER)
        forEachPixel(target.samples, target.stride, area, target.originX, target.originY, swapRedBlue);
}

// ---- text

// Runs the page's contents into MuPDF's text device and copies its lines out as fragments in user
// space; the glyphs go to `glyphs`, which the fragments view.
std::vector<FragmentInput> extractFragments(fz_context *ctx, FpdfPageRec *page,
                                            std::vector<GlyphInput> &glyphs, bool &ok) {
    // Returns the fragments and their glyphs in user space, with y up. ok is false when the engine
    // fails, and then no fragments are returned.
    std::vector<FragmentInput> fragments;
    fz_stext_page *text = nullptr;
    fz_device *device = nullptr;
    ok = true;
    fz_var(text);
    fz_var(device);
    fz_try(ctx) {
        text = fz_new_stext_page(ctx, fz_bound_page(ctx, &page->page->super));
        // The engine is told not to invent spaces from gaps between glyphs, so only glyphs
        // actually drawn reach the text model.
        const fz_stext_options options{FZ_STEXT_INHIBIT_SPACES, 0};
        device = fz_new_stext_device(ctx, text, &options);
        fz_run_page_contents(ctx, &page->page->super, device, fz_identity, nullptr);
        fz_close_device(ctx, device);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
    }
    fz_catch(ctx) {
        ok = false;
    }
    // The text page may be partly filled on failure, so it is dropped before the empty answer.
    if (!ok) {
        fz_drop_stext_page(ctx, text);
        return fragments;
    }
    // Display space (y down) to user space.
    const PageMatrix &m = page->pageMatrix;
    // pageMatrix maps user space to page space, and the inverse flip maps page space to display
    // space. Inverting their product gives display space back to user space.
    const fz_matrix toUser = fz_invert_matrix(
        fz_concat(fz_make_matrix(m.a, m.b, m.c, m.d, m.e, m.f), fz_invert_matrix(page->displayToDevice0)));
    // With no rotation or shear, a transformed rectangle stays exact. Otherwise each quad is
    // transformed first and bounded afterwards.
    const bool upright = toUser.b == 0 && toUser.c == 0;
    struct Run {
        size_t first, count;
        bool horizontal;
    };
    std::vector<Run> runs;
    glyphs.clear();
    for (fz_stext_block *block = text->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line *line = block->u.t.first_line; line; line = line->next) {
            // The line's direction in user space, of unit length. Glyph positions along the line
            // are measured on it.
            fz_point dir = fz_normalize_vector(fz_transform_vector(line->dir, toUser));
            // A lone glyph drawn mirrored or upside down along the line (the reversed E of the XeTeX logo)
            // reads with the line it stands in, measured left to right like its neighbours.
            if (std::fabs(dir.y) < 0.01f && dir.x < 0 && line->first_char &&
                line->first_char == line->last_char)
                dir = {1, 0};
            const size_t first = glyphs.size();
            for (fz_stext_char *ch = line->first_char; ch; ch = ch->next) {
                GlyphInput glyph;
                glyph.unicode = char32_t(ch->c);
                glyph.fontSize = ch->size;
                fz_rect r;
                fz_point ll, lr;
                if (upright) {
                    r = fz_transform_rect(fz_rect_from_quad(ch->quad), toUser);
                    ll = fz_transform_point(ch->quad.ll, toUser);
                    lr = fz_transform_point(ch->quad.lr, toUser);
                } else {
                    const fz_quad q = fz_transform_quad(ch->quad, toUser);
                    r = fz_rect_from_quad(q);
                    ll = q.ll;
                    lr = q.lr;
                }
                glyph.left = r.x0;
                glyph.right = r.x1;
                glyph.bottom = r.y0;
                glyph.top = r.y1;
                // start and end are the projections of the baseline's two ends onto the line
                // direction. For a horizontal left-to-right line, with dir (1,0), start is simply
                // ll.x.
                glyph.start = ll.x * dir.x + ll.y * dir.y;
                glyph.end = lr.x * dir.x + lr.y * dir.y;
                if (glyph.end < glyph.start) // a mirrored glyph's baseline runs backwards
                    std::swap(glyph.start, glyph.end);
                glyphs.push_back(glyph);
            }
            // A line counts as horizontal only when it runs left to right with a y component under
            // 0.01 in the direction vector.
            runs.push_back({first, glyphs.size() - first, std::fabs(dir.y) < 0.01f && dir.x > 0});
        }
    }
    // Everything needed has been copied into glyphs, so the engine's text page can go.
    fz_drop_stext_page(ctx, text);
    fragments.reserve(runs.size());
    // The spans are made only after every glyph is pushed. An earlier push_back could move the
    // vector and leave earlier pointers dangling.
    for (const Run &run : runs)
        fragments.push_back(
            {std::span<const GlyphInput>(glyphs.data() + run.first, run.count), run.horizontal});
    return fragments;
}

// Writes no terminator. The buffer must hold text.size() units.
int copyUnits(const std::u16string &text, unsigned short *buffer) {
    std::copy(text.begin(), text.end(), buffer);
    return int(text.size());
}

// Any null output pointer is skipped, so a caller can ask for only some edges.
void putRect(const PageRect &r, double *left, double *top, double *right, double *bottom) {
    if (left)
        *left = r.left;
    if (top)
        *top = r.top;
    if (right)
        *right = r.right;
    if (bottom)
        *bottom = r.bottom;
}

} // namespace

// ---- library

void FPDF_InitLibrary() {
    startEngineContext();
}

void FPDF_DestroyLibrary() {
    stopEngineContext();
}

// Only version 1 is taken. The pointer itself is stored, so the caller's record must outlive every
// later load.
FPDF_BOOL FSDK_SetUnSpObjProcessHandler(UNSUPPORT_INFO *unsp_info) {
    if (!unsp_info || unsp_info->version != 1)
        return false;
    unsupportedHandler = unsp_info;
    return true;
}

// ---- documents

FPDF_DOCUMENT FPDF_LoadMemDocument(const void *data_buf, int size, FPDF_BYTESTRING password) {
    // A negative size is treated as 0.
    return FPDF_LoadMemDocument64(data_buf, size < 0 ? 0 : size_t(size), password);
}

FPDF_DOCUMENT FPDF_LoadMemDocument64(const void *data_buf, size_t size, FPDF_BYTESTRING password) {
    // A null buffer fails as a file error before any engine work.
    if (!data_buf) {
        lastError = FPDF_ERR_FILE;
        return nullptr;
    }
    return loadDocument(openMemory, data_buf, size, password);
}

FPDF_DOCUMENT FPDF_LoadCustomDocument(FPDF_FILEACCESS *pFileAccess, FPDF_BYTESTRING password) {
    if (!pFileAccess || !pFileAccess->m_GetBlock) {
        lastError = FPDF_ERR_FILE;
        return nullptr;
    }
    // The size argument is 0 because openCustom takes the length from pFileAccess->m_FileLen.
    return loadDocument(openCustom, pFileAccess, 0, password);
}

FPDF_DOCUMENT FPDF_LoadDocument(FPDF_STRING file_path, FPDF_BYTESTRING password) {
    if (!file_path) {
        lastError = FPDF_ERR_FILE;
        return nullptr;
    }
    return loadDocument(openFile, file_path, 0, password);
}

void FPDF_CloseDocument(FPDF_DOCUMENT document) {
    if (!document)
        return;
    // Taking and releasing the lock waits for whichever call holds it at that moment to finish
    // before the record is freed.
    document->mutex.lock();
    document->mutex.unlock();
    delete document;
}

int FPDF_GetPageCount(FPDF_DOCUMENT document) {
    return document ? document->pageCount : 0;
}

unsigned long FPDF_GetLastError() {
    return lastError;
}

// ---- document properties

namespace {

// Runs a lookup of C calls on the document under its lock; a failing lookup answers `fallback`.
template <class T> T lookUp(FPDF_DOCUMENT document, T fallback, T (*lookup)(fz_context *, pdf_document *)) {
    // A null document answers the fallback without taking any lock.
    if (!document)
        return fallback;
    DocumentLock lock(document->mutex);
    fz_context *ctx = engineContext();
    T result = fallback;
    // result is written inside fz_try, so fz_var keeps it intact across a long jump.
    fz_var(result);
    fz_try(ctx) {
        // The lookups passed in are captureless lambdas, converted to plain function pointers.
        result = lookup(ctx, document->doc);
    }
    fz_catch(ctx) {
        result = fallback;
    }
    return result;
}

// Null when the trailer has no /Encrypt, that is, when the document is not encrypted.
pdf_obj *encryption(fz_context *ctx, pdf_document *doc) {
    return pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt));
}

// A missing ViewerPreferences dictionary or key gives null, which each caller turns into its own
// default.
pdf_obj *viewerPreference(fz_context *ctx, pdf_document *doc, const char *key) {
    pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    return pdf_dict_gets(ctx, pdf_dict_gets(ctx, root, "ViewerPreferences"), key);
}

// Page size after the page's own rotation, read from the page tree without loading the page.
bool pageSize(fz_context *ctx, pdf_document *doc, int index, float &width, float &height) {
    bool ok = true;
    fz_var(ok);
    fz_try(ctx) {
        fz_rect box;
        fz_matrix ctm;
        pdf_page_obj_transform(ctx, pdf_lookup_page_obj(ctx, doc, index), &box, &ctm);
        const fz_rect bounds = fz_transform_rect(box, ctm);
        width = bounds.x1 - bounds.x0;
        height = bounds.y1 - bounds.y0;
    }
    fz_catch(ctx) {
        ok = false;
    }
    return ok;
}

} // namespace

// Returns the byte count the value needs as UTF-16, terminator included. Nothing is copied when
// the buffer is too small. Example: a value "Abc" needs 4 units, 8 bytes; with buflen 6 nothing is
// written and 8 is returned.
unsigned long FPDF_GetMetaText(FPDF_DOCUMENT document, FPDF_BYTESTRING tag, void *buffer,
                               unsigned long buflen) {
    if (!document || !tag)
        return 0;
    // The engine's metadata keys for Info dictionary entries carry the "info:" prefix.
    const std::string key = std::string("info:") + tag;
    // A value longer than this buffer arrives truncated. A failed lookup leaves the value empty.
    char value[4096] = {};
    {
        DocumentLock lock(document->mutex);
        fz_context *ctx = engineContext();
        fz_try(ctx) {
            fz_lookup_metadata(ctx, &document->doc->super, key.c_str(), value, sizeof value);
        }
        fz_catch(ctx) {
            value[0] = 0;
        }
    }
    // The lock is already released here. Conversion and copying need only the local copy.
    const std::u16string text = QString::fromUtf8(value).toStdU16String() + u'\0';
    const unsigned long bytes = (unsigned long)(text.size() * 2);
    if (buffer && buflen >= bytes)
        std::memcpy(buffer, text.data(), bytes);
    return bytes;
}

FPDF_BOOL FPDF_GetFileVersion(FPDF_DOCUMENT document, int *fileVersion) {
    if (!document || !fileVersion)
        return false;
    *fileVersion =
        lookUp<int>(document, 0, [](fz_context *ctx, pdf_document *doc) { return pdf_version(ctx, doc); });
    // 0, from a null document or a failed lookup, answers false.
    return *fileVersion > 0;
}

unsigned long FPDF_GetDocPermissions(FPDF_DOCUMENT document) {
    return lookUp<unsigned long>(document, 0, [](fz_context *ctx, pdf_document *doc) {
        pdf_obj *encrypt = encryption(ctx, doc);
        // /P is read as a signed int and cast through unsigned, so its bits are kept. Example: -4
        // becomes 0xFFFFFFFC. Without encryption every bit is set.
        return encrypt ? (unsigned long)(unsigned)pdf_to_int(ctx, pdf_dict_get(ctx, encrypt, PDF_NAME(P)))
                       : 0xFFFFFFFFul;
    });
}

int FPDF_GetSecurityHandlerRevision(FPDF_DOCUMENT document) {
    return lookUp<int>(document, -1, [](fz_context *ctx, pdf_document *doc) {
        pdf_obj *encrypt = encryption(ctx, doc);
        return encrypt ? pdf_to_int(ctx, pdf_dict_get(ctx, encrypt, PDF_NAME(R))) : -1;
    });
}

FPDF_BOOL FPDF_VIEWERREF_GetPrintScaling(FPDF_DOCUMENT document) {
    return lookUp<int>(document, 1, [](fz_context *ctx, pdf_document *doc) {
        // Only the name /None turns scaling off. A missing preference or a failed lookup answers
        // true.
        return int(!pdf_name_eq(ctx, viewerPreference(ctx, doc, "PrintScaling"), PDF_NAME(None)));
    });
}

int FPDF_VIEWERREF_GetNumCopies(FPDF_DOCUMENT document) {
    return lookUp<int>(document, 1, [](fz_context *ctx, pdf_document *doc) {
        pdf_obj *copies = viewerPreference(ctx, doc, "NumCopies");
        // A missing /NumCopies gives 1.
        return copies ? pdf_to_int(ctx, copies) : 1;
    });
}

FPDF_BOOL FPDF_GetPageSizeByIndex(FPDF_DOCUMENT document, int page_index, double *width, double *height) {
    // The index is checked against the capped page count before any engine call.
    if (!document || !width || !height || page_index < 0 || page_index >= document->pageCount)
        return false;
    DocumentLock lock(document->mutex);
    float w = 0, h = 0;
    if (!pageSize(engineContext(), document->doc, page_index, w, h))
        return false;
    *width = w;
    *height = h;
    return true;
}

// ---- outline

// Bookmark and place handles are the outline's own nodes.
namespace {

// A bookmark handle is the outline node itself, cast. It points into document->outline and stays
// valid until the document is closed.
fz_outline *outlineNode(FPDF_BOOKMARK bookmark) {
    return reinterpret_cast<fz_outline *>(bookmark);
}

FPDF_BOOKMARK bookmarkOf(fz_outline *node) {
    return reinterpret_cast<FPDF_BOOKMARK>(node);
}

// The outline's first top-level node, read once under the document's lock; a damaged outline reads as none.
fz_outline *outlineRoot(FPDF_DOCUMENT document) {
    DocumentLock lock(document->mutex);
    if (!document->outlineRead) {
        fz_context *ctx = engineContext();
        fz_outline *outline = nullptr;
        fz_var(outline);
        fz_try(ctx) {
            outline = fz_load_outline(ctx, &document->doc->super);
        }
        fz_catch(ctx) {
            outline = nullptr;
        }
        document->outline = outline;
        document->outlineRead = true;
    }
    return document->outline;
}

} // namespace

// A null bookmark asks for the first top-level entry. Any other asks for the node's first child.
FPDF_BOOKMARK FPDFBookmark_GetFirstChild(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
    if (!document)
        return nullptr;
    return bookmarkOf(bookmark ? outlineNode(bookmark)->down : outlineRoot(document));
}

FPDF_BOOKMARK FPDFBookmark_GetNextSibling(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
    if (!document || !bookmark)
        return nullptr;
    return bookmarkOf(outlineNode(bookmark)->next);
}

// Same size rule as FPDF_GetMetaText: the byte count includes the terminator, and nothing is
// copied into a buffer that is too small. A node without a title reads as the empty string.
unsigned long FPDFBookmark_GetTitle(FPDF_BOOKMARK bookmark, void *buffer, unsigned long buflen) {
    if (!bookmark)
        return 0;
    const char *title = outlineNode(bookmark)->title;
    const std::u16string text = QString::fromUtf8(title ? title : "").toStdU16String() + u'\0';
    const unsigned long bytes = (unsigned long)(text.size() * 2);
    if (buffer && buflen >= bytes)
        std::memcpy(buffer, text.data(), bytes);
    return bytes;
}

FPDF_DEST FPDFBookmark_GetDest(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
    if (!document || !bookmark)
        return nullptr;
    fz_outline *node = outlineNode(bookmark);
    // Only a link into this document that names a page is a destination. Entries without a target,
    // and links to external URIs, give null.
    if (!node->uri || node->page.page < 0 || fz_is_external_link(engineContext(), node->uri))
        return nullptr;
    // The destination handle is the same outline node. FPDFDest_GetDestPageIndex reads its
    // location.
    return reinterpret_cast<FPDF_DEST>(node);
}

int FPDFDest_GetDestPageIndex(FPDF_DOCUMENT document, FPDF_DEST dest) {
    if (!document || !dest)
        return -1;
    DocumentLock lock(document->mutex);
    fz_context *ctx = engineContext();
    const fz_location location = reinterpret_cast<const fz_outline *>(dest)->page;
    int page = -1;
    fz_var(page);
    fz_try(ctx) {
        page = fz_page_number_from_location(ctx, &document->doc->super, location);
    }
    fz_catch(ctx) {
        page = -1;
    }
    // A number outside the capped page range reports -1, the same as a failure does.
    return page >= 0 && page < document->pageCount ? page : -1;
}

// ---- pages

FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT document, int page_index) {
    // A null document or an index outside the capped count fails as a page error without taking
    // the lock.
    if (!document || page_index < 0 || page_index >= document->pageCount) {
        lastError = FPDF_ERR_PAGE;
        return nullptr;
    }
    DocumentLock lock(document->mutex);
    fz_context *ctx = engineContext();
    auto record = std::make_unique<FpdfPageRec>();
    record->document = document;
    if (!loadPdfPage(ctx, document, page_index, *record)) {
        record->page = nullptr;
        lastError = FPDF_ERR_PAGE;
        return nullptr;
    }
    // At most 16 unsupported-feature codes are reported per page.
    int features[16];
    const int found = pageFeatures(ctx, record->page, features, 16);
    for (int i = 0; i < found; ++i)
        reportUnsupported(features[i]);
    // The caller owns the page and closes it with FPDF_ClosePage.
    return record.release();
}

void FPDF_ClosePage(FPDF_PAGE page) {
    if (!page)
        return;
    // Deleting the page drops the engine page, so it happens under its document's lock.
    DocumentLock lock(page->document->mutex);
    delete page;
}

double FPDF_GetPageWidth(FPDF_PAGE page) {
    return page ? page->width : 0;
}
double FPDF_GetPageHeight(FPDF_PAGE page) {
    return page ? page->height : 0;
}
// -1 marks a null page, unlike the quarter-turn values from 0 to 3.
int FPDFPage_GetRotation(FPDF_PAGE page) {
    return page ? page->rotation : -1;
}
FPDF_BOOL FPDFPage_HasTransparency(FPDF_PAGE page) {
    return page && page->transparency;
}

namespace {

// The painter's image when drawing can go straight into its pixels: a 32-bit premultiplied (or opaque)
// image, painted without transformation, opacity or a composition other than source-over.
QImage *directTarget(QPainter *dc) {
    QPaintDevice *device = dc->device();
    if (!device || device->devType() != QInternal::Image || !dc->transform().isIdentity() ||
        dc->opacity() != 1 || dc->compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    // A clip made of several rectangles cannot be honoured by writing pixels, so the painter draws
    // the image instead.
    if (dc->hasClipping() && dc->clipRegion().rectCount() != 1)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    // Only RGB32, taken as opaque, and ARGB32_Premultiplied match the premultiplied pixels
    // renderPage writes.
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

} // namespace

void FPDF_RenderPage(FPDF_DC dc, FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate,
                     int flags) {
    if (!dc || !page || size_x <= 0 || size_y <= 0)
        return;
    // The request is cut to the device's bounds, mapped back into painter coordinates, and to the
    // clip's bounding rectangle. Example: a request (-50,0,800,600) on a 640×480 image with no
    // transform becomes (0,0,640,480).
    QRect area(start_x, start_y, size_x, size_y);
    if (const QPaintDevice *device = dc->device())
        area &= dc->transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    if (dc->hasClipping())
        area &= dc->clipBoundingRect().toAlignedRect();
    if (area.isEmpty())
        return;
    if (QImage *image = directTarget(dc)) {
        // Straight into the image's pixels, limited to the visible area.
        DocumentLock lock(page->document->mutex);
        // The painter already holds the image's own buffer: write there without detaching it again.
        uchar *origin = const_cast<uchar *>(image->constBits()) +
                        qsizetype(area.y()) * image->bytesPerLine() + qsizetype(area.x()) * 4;
        renderPage(page,
                   {origin, int(image->bytesPerLine()), area.x(), area.y(), area.width(), area.height(), true,
                    image->format() == QImage::Format_RGB32},
                   start_x, start_y, size_x, size_y, rotate, flags);
        return;
    }
    // The fallback renders into a transparent image of the area only. drawImage then applies the
    // painter's transform, clip and opacity, outside the document's lock.
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        DocumentLock lock(page->document->mutex);
        renderPage(page,
                   {image.bits(), int(image.bytesPerLine()), area.x(), area.y(), area.width(), area.height(),
                    true, false},
                   start_x, start_y, size_x, size_y, rotate, flags);
    }
    dc->drawImage(area.topLeft(), image);
}

void FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x,
                           int size_y, int rotate, int flags) {
    if (!bitmap || !page || size_x <= 0 || size_y <= 0)
        return;
    DocumentLock lock(page->document->mutex);
    renderPage(page,
               {bitmap->buffer, bitmap->stride, 0, 0, bitmap->width, bitmap->height,
                bitmap->format != FPDFBitmap_BGRA, bitmap->format != FPDFBitmap_BGRA},
               start_x, start_y, size_x, size_y, rotate, flags);
}

FPDF_BOOL FPDF_DeviceToPage(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate,
                            int device_x, int device_y, double *page_x, double *page_y) {
    if (!page || !page_x || !page_y)
        return false;
    // User space to page space, then the device placement. Inverting this maps device pixels back
    // to user-space coordinates, computed in float.
    const PageMatrix toDevice = page->pageMatrix.followedBy(displayMatrix(
        page->width, page->height, start_x, start_y, start_x + size_x, start_y + size_y, rotate));
    float x = 0, y = 0;
    toDevice.inverse().apply(float(device_x), float(device_y), x, y);
    *page_x = x;
    *page_y = y;
    return true;
}

FPDF_BOOL FPDF_PageToDevice(FPDF_PAGE page, int start_x, int start_y, int size_x, int size_y, int rotate,
                            double page_x, double page_y, int *device_x, int *device_y) {
    if (!page || !device_x || !device_y)
        return false;
    const PageMatrix toDevice = page->pageMatrix.followedBy(displayMatrix(
        page->width, page->height, start_x, start_y, start_x + size_x, start_y + size_y, rotate));
    float x = 0, y = 0;
    toDevice.apply(float(page_x), float(page_y), x, y);
    *device_x = int(std::lround(x));
    *device_y = int(std::lround(y));
    return true;
}

// ---- bitmaps

FPDF_BITMAP FPDFBitmap_Create(int width, int height, int alpha) {
    // Each side is limited to 65,536 pixels. The largest buffer, 65,536 × 65,536 × 4 bytes, is
    // sized in size_t, and the stride width × 4 still fits in an int.
    if (width <= 0 || height <= 0 || width > (1 << 16) || height > (1 << 16))
        return nullptr;
    auto bitmap = std::make_unique<FpdfBitmapRec>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->stride = width * 4;
    bitmap->format = alpha ? FPDFBitmap_BGRA : FPDFBitmap_BGRx;
    const size_t size = size_t(bitmap->stride) * height;
    // nothrow makes a failed allocation give null instead of throwing.
    bitmap->owned.reset(new (std::nothrow) unsigned char[size]);
    if (!bitmap->owned)
        return nullptr;
    bitmap->buffer = bitmap->owned.get();
    std::memset(bitmap->buffer, 0, size);
    // A bitmap without alpha starts opaque black. One with alpha stays all zeros, which is
    // transparent.
    if (!alpha)
        FPDFBitmap_FillRect(bitmap.get(), 0, 0, width, height, 0xFF000000);
    return bitmap.release();
}

FPDF_BITMAP FPDFBitmap_CreateEx(int width, int height, int format, void *first_scan, int stride) {
    if (format != FPDFBitmap_BGRx && format != FPDFBitmap_BGRA)
        return nullptr;
    // Without caller memory it falls back to an owned bitmap of that format.
    if (!first_scan)
        return FPDFBitmap_Create(width, height, format == FPDFBitmap_BGRA);
    // The stride must hold at least a whole row of 4-byte pixels.
    if (width <= 0 || height <= 0 || stride < width * 4)
        return nullptr;
    auto bitmap = std::make_unique<FpdfBitmapRec>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->stride = stride;
    bitmap->format = format;
    // The caller's memory is used in place and is not owned, so FPDFBitmap_Destroy leaves it
    // alone.
    bitmap->buffer = static_cast<unsigned char *>(first_scan);
    return bitmap.release();
}

int FPDFBitmap_GetFormat(FPDF_BITMAP bitmap) {
    return bitmap ? bitmap->format : FPDFBitmap_Unknown;
}

FPDF_BOOL FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                              FPDF_DWORD color) {
    if (!bitmap)
        return false;
    // The rectangle is clipped to the bitmap. One entirely outside it is a successful no-op.
    const fz_irect area = fz_intersect_irect(fz_make_irect(left, top, left + width, top + height),
                                             fz_make_irect(0, 0, bitmap->width, bitmap->height));
    if (fz_is_empty_irect(area))
        return true;
    // A BGRx bitmap always gets alpha 0xFF. Example: 0x80FF0000 is written as 0xFFFF0000 there and
    // kept as given in a BGRA bitmap.
    const unsigned alpha = bitmap->format == FPDFBitmap_BGRA ? (color >> 24) & 0xFF : 0xFF;
    const uint32_t pixel = (alpha << 24) | (color & 0xFFFFFF);
    for (int y = area.y0; y < area.y1; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(bitmap->buffer + size_t(y) * bitmap->stride) + area.x0;
        std::fill(row, row + (area.x1 - area.x0), pixel);
    }
    return true;
}

void *FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap) {
    return bitmap ? bitmap->buffer : nullptr;
}
int FPDFBitmap_GetWidth(FPDF_BITMAP bitmap) {
    return bitmap ? bitmap->width : 0;
}
int FPDFBitmap_GetHeight(FPDF_BITMAP bitmap) {
    return bitmap ? bitmap->height : 0;
}
int FPDFBitmap_GetStride(FPDF_BITMAP bitmap) {
    return bitmap ? bitmap->stride : 0;
}
void FPDFBitmap_Destroy(FPDF_BITMAP bitmap) {
    delete bitmap;
}

// ---- text

FPDF_TEXTPAGE FPDFText_LoadPage(FPDF_PAGE page) {
    if (!page)
        return nullptr;
    DocumentLock lock(page->document->mutex);
    bool ok = false;
    // The fragments point into this vector. The model is built from them below, before another
    // FPDFText_LoadPage on this thread refills it.
    thread_local std::vector<GlyphInput> glyphs; // reused: its capacity spares an allocation per page
    const std::vector<FragmentInput> fragments = extractFragments(engineContext(), page, glyphs, ok);
    // A page whose text cannot be extracted gives no text page at all, rather than an empty one.
    if (!ok)
        return nullptr;
    auto text = std::make_unique<FpdfTextPageRec>();
    text->page = page;
    text->model = std::make_unique<TextModel>(fragments);
    return text.release();
}

void FPDFText_ClosePage(FPDF_TEXTPAGE text_page) {
    delete text_page;
}

// -1 for a null text page.
int FPDFText_CountChars(FPDF_TEXTPAGE text_page) {
    return text_page ? text_page->model->count() : -1;
}

namespace {
// Null for a null text page or an index outside the model's characters. Each per-character getter
// below then gives its failure value.
const TextChar *charAt(FPDF_TEXTPAGE text_page, int index) {
    if (!text_page || index < 0 || index >= text_page->model->count())
        return nullptr;
    return &text_page->model->chars()[index];
}
} // namespace

unsigned int FPDFText_GetUnicode(FPDF_TEXTPAGE text_page, int index) {
    const TextChar *c = charAt(text_page, index);
    return c ? c->unicode : 0;
}

double FPDFText_GetFontSize(FPDF_TEXTPAGE text_page, int index) {
    const TextChar *c = charAt(text_page, index);
    return c ? c->fontSize : 0;
}

FPDF_BOOL FPDFText_GetCharBox(FPDF_TEXTPAGE text_page, int index, double *left, double *right, double *bottom,
                              double *top) {
    const TextChar *c = charAt(text_page, index);
    if (!c || !left || !right || !bottom || !top)
        return false;
    *left = c->left;
    *right = c->right;
    *bottom = c->bottom;
    *top = c->top;
    return true;
}

int FPDFText_GetCharIndexAtPos(FPDF_TEXTPAGE text_page, double x, double y, double xTolerance,
                               double yTolerance) {
    // -3 marks a null text page.
    if (!text_page)
        return -3;
    return text_page->model->indexAtPos(x, y, xTolerance, yTolerance);
}

// Copies count units from start_index, or up to the end when count is negative, and adds a
// terminator. It returns the units written including that terminator. Example: 10 units, start 7,
// count 5 gives 3 units and returns 4; the buffer must hold n + 1.
int FPDFText_GetText(FPDF_TEXTPAGE text_page, int start_index, int count, unsigned short *result) {
    if (!text_page || !result || start_index < 0 || start_index >= text_page->model->count() || count == 0)
        return 0;
    const std::u16string &text = text_page->model->text();
    const int available = int(text.size()) - start_index;
    const int n = count < 0 ? available : std::min(count, available);
    std::copy(text.begin() + start_index, text.begin() + start_index + n, result);
    result[n] = 0;
    return n + 1;
}

int FPDFText_CountRects(FPDF_TEXTPAGE text_page, int start_index, int count) {
    if (!text_page)
        return -1;
    // The rectangles are kept in the text page for FPDFText_GetRect. They replace those of any
    // earlier count.
    text_page->rects = text_page->model->rects(start_index, count);
    return int(text_page->rects.size());
}

FPDF_BOOL FPDFText_GetRect(FPDF_TEXTPAGE text_page, int rect_index, double *left, double *top, double *right,
                           double *bottom) {
    if (!text_page || rect_index < 0 || rect_index >= int(text_page->rects.size()))
        return false;
    putRect(text_page->rects[rect_index], left, top, right, bottom);
    return true;
}

int FPDFText_GetBoundedText(FPDF_TEXTPAGE text_page, double left, double top, double right, double bottom,
                            unsigned short *buffer, int buflen) {
    if (!text_page)
        return 0;
    std::u16string text = text_page->model->boundedText(left, top, right, bottom);
    // A null buffer or a non-positive buflen asks for the length, in units without a terminator.
    if (!buffer || buflen <= 0)
        return int(text.size());
    // A text longer than the buffer is cut to buflen units. No terminator is written.
    if (int(text.size()) > buflen)
        text.resize(buflen);
    return copyUnits(text, buffer);
}

FPDF_SCHHANDLE FPDFText_FindStart(FPDF_TEXTPAGE text_page, FPDF_WIDESTRING findwhat, unsigned long flags,
                                  int start_index) {
    if (!text_page || !findwhat)
        return nullptr;
    std::u16string phrase;
    // The phrase is read up to its zero terminator.
    for (FPDF_WIDESTRING p = findwhat; *p; ++p)
        phrase += char16_t(*p);
    // The search runs over the model's whole text, starting at start_index. The handle must be
    // closed with FPDFText_FindClose.
    return new FpdfSearchRec{TextSearch(text_page->model->text(), phrase, flags, start_index)};
}

FPDF_BOOL FPDFText_FindNext(FPDF_SCHHANDLE handle) {
    return handle && handle->search.findNext();
}
FPDF_BOOL FPDFText_FindPrev(FPDF_SCHHANDLE handle) {
    return handle && handle->search.findPrev();
}
// The index and count of the current hit, or 0 for a null handle.
int FPDFText_GetSchResultIndex(FPDF_SCHHANDLE handle) {
    return handle ? handle->search.hit().index : 0;
}
int FPDFText_GetSchCount(FPDF_SCHHANDLE handle) {
    return handle ? handle->search.hit().count : 0;
}
void FPDFText_FindClose(FPDF_SCHHANDLE handle) {
    delete handle;
}

// ---- web links

FPDF_PAGELINK FPDFLink_LoadWebLinks(FPDF_TEXTPAGE text_page) {
    if (!text_page)
        return nullptr;
    // Each link's rectangles are worked out now from the model. They do not use or replace the
    // text page's rects from FPDFText_CountRects.
    auto result = std::make_unique<FpdfPageLinkRec>();
    for (WebLink &link : findWebLinks(text_page->model->text()))
        result->links.push_back({std::move(link.url), text_page->model->rects(link.start, link.count)});
    return result.release();
}

int FPDFLink_CountWebLinks(FPDF_PAGELINK link_page) {
    return link_page ? int(link_page->links.size()) : 0;
}

namespace {
const FpdfPageLinkRec::Link *linkAt(FPDF_PAGELINK link_page, int index) {
    if (!link_page || index < 0 || index >= int(link_page->links.size()))
        return nullptr;
    return &link_page->links[index];
}
} // namespace

int FPDFLink_GetURL(FPDF_PAGELINK link_page, int link_index, unsigned short *buffer, int buflen) {
    const FpdfPageLinkRec::Link *link = linkAt(link_page, link_index);
    if (!link)
        return 0;
    // The length includes the terminator. Example: an 18-unit URL needs 19.
    const int required = int(link->url.size()) + 1;
    // A missing or short buffer receives nothing, and the required length is still returned.
    if (!buffer || buflen < required)
        return required;
    copyUnits(link->url, buffer);
    buffer[required - 1] = 0;
    return required;
}

int FPDFLink_CountRects(FPDF_PAGELINK link_page, int link_index) {
    const FpdfPageLinkRec::Link *link = linkAt(link_page, link_index);
    return link ? int(link->rects.size()) : 0;
}

FPDF_BOOL FPDFLink_GetRect(FPDF_PAGELINK link_page, int link_index, int rect_index, double *left, double *top,
                           double *right, double *bottom) {
    // A link index or rectangle index out of range answers false and writes no output.
    const FpdfPageLinkRec::Link *link = linkAt(link_page, link_index);
    if (!link || rect_index < 0 || rect_index >= int(link->rects.size()))
        return false;
    putRect(link->rects[rect_index], left, top, right, bottom);
    return true;
}

void FPDFLink_CloseWebLinks(FPDF_PAGELINK link_page) {
    delete link_page;
}
