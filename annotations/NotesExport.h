#pragma once
#include "service/JsonDocument.h"

#include <QString>

#include <functional>

struct TDetailBook;

// The member's notes of one loan taken out of the client as a Markdown or HTML file a student can hand
// in: the book's title and its reference (the APA citation the service gives, or author, publisher and
// year without one), then one heading per page in page order. Under it, in the order they were made,
// the book's words the member highlighted, framed or copied, as quotes with whole words; the member's
// own notes set apart, dated in Indonesian; and "(kotak tanpa teks)" or "(coretan pulpen)" for a frame
// around no text or a pen stroke. Passages whose label names no page follow the pages.
enum class NotesFormat { Markdown, Html };

// HTML for a path ending in ".html" or ".htm", Markdown otherwise.
NotesFormat notesFormatOf(const QString &path);

// Whether the two documents hold anything to export: an annotation of a known kind or a copied passage.
bool hasNotes(const JsonDocument &annotations, const JsonDocument &textCopy);

// The book's text an annotation entry covers (a highlight's or a frame's), "" when none.
using CoveredText = std::function<QString(const JsonDocument &entry)>;

// The export file's text.
QString notesDocument(const TDetailBook &book, const JsonDocument &annotations, const JsonDocument &textCopy,
                      NotesFormat format, const CoveredText &coveredText);

// Creates or replaces the file at `path` with `text` in UTF-8, written aside and renamed over, so a
// failed write leaves no file (or the old one whole). Returns why it could not be written, or "".
QString writeNotesFile(const QString &path, const QString &text);
