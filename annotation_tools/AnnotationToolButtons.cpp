// The tool buttons of the reader toolbar: one handler switches a tool on or off for the page in front,
// with the tools it excludes, the text-selection permission and the annotations' visibility.
#include "annotation_tools/AnnotationTools.h"
#include "annotation_tools/FormAnnotSettings.h"
#include "annotation_tools/FormNotes.h"
#include "annotation_tools/FormSticky.h"
#include "pdfview/PdfControl.h"
#include "prompts/MessageBoxes.h"
#include "reader/ReaderController.h"
#include "reader/ReaderPanel.h"

#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

namespace {
// What switching a tool on does to text selection: allow it, forbid and clear it, or leave it as
// it was.
enum class Selection { On, Off, Unchanged };
using Flag = bool TReaderSettings::*;

// Text can no longer be selected, and what was selected (the text a highlight took, or a passage picked for
// copying) goes with it: a selection the member cannot change or clear by clicking never stays on the page.
void disallowSelection(TPdfControl &view) {
    view.SetAllowUserTextSelection(false);
    view.ClearSelection();
}
} // namespace

// One toolbar tool: its button, the settings flag it toggles, and what switching it on or off does
// to the other flags, text selection and the annotations' visibility.
struct TAnnotationTools::Tool {
    QToolButton *button;
    Flag flag;
    // Applied only when the tool is switched on; switching it off never turns another tool on.
    std::vector<Flag> switchesOff;
    Selection selection;     // when switched on
    bool offClearsSelection; // when switched off
    bool makesVisible;
};

// toolRows is built from the panel's buttons before any click can reach ButtonAnnotClick.
// Registering with the reader lets it call attachInput and attachPaint; the destructor unregisters
// so the reader never calls a destroyed object.
TAnnotationTools::TAnnotationTools(TReaderController &reader, ReaderPanel &panel, QWidget *window)
    : reader(reader), panel(panel), toolRows(toolTable(panel)) {
    NoteAnnotationImage.load(QStringLiteral(":/notes"));
    FormSticky = new TFormSticky(reader, *this, window);
    FormNotes = new TFormNotes(reader, window);
    FormAnnotSettings = new TFormAnnotSettings(reader.state, window);
    // Six of these buttons are rows of the tool table; Info and the settings button are handled
    // separately in ButtonAnnotClick.
    for (QToolButton *button :
         {panel.btnTextSelect, panel.btnAnnotHighlight, panel.btnAnnotRect, panel.btnAnnotPen,
          panel.btnAnnotText, panel.btnAnnotDelete, panel.btnInfo, panel.btnAnnotSettings})
        connect(button, &QToolButton::clicked, this, [this, button] { ButtonAnnotClick(button); });
    connect(panel.btnExportNotes, &QToolButton::clicked, this, &TAnnotationTools::exportNotes);
    reader.setViewHandlers(this);
}

TAnnotationTools::~TAnnotationTools() {
    reader.setViewHandlers(nullptr);
}

void TAnnotationTools::attachInput(TPdfControl &view) {
    // Keyboard modifiers are dropped; the handlers only use the button and the position.
    view.OnMouseDown = [this](TPdfControl *sender, Qt::MouseButton button, Qt::KeyboardModifiers, int x,
                              int y) { PDFViewMouseDown(sender, button, x, y); };
    view.OnMouseMove = [this](TPdfControl *sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x,
                              int y) { PDFViewMouseMove(sender, buttons, x, y); };
    view.OnMouseUp = [this](TPdfControl *sender, Qt::MouseButton button, Qt::KeyboardModifiers, int x,
                            int y) { PDFViewMouseUp(sender, button, x, y); };
    view.OnDblClick = [this](TPdfControl *sender) { PDFViewDblClick(sender); };
    view.OnClick = [this](TPdfControl *sender) { PDFViewClick(sender); };
    // The filter brings the view's key presses here first.
    view.installEventFilter(this);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt drops this connection when either the view or this object is destroyed, so target is only
    // used while the view exists. With no selection the menu is null and nothing pops up;
    // WA_DeleteOnClose frees the menu the caller owns.
    connect(&view, &QWidget::customContextMenuRequested, this, [this, target = &view](const QPoint &at) {
        if (QMenu *menu = selectionMenu(*target)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(target->mapToGlobal(at));
        }
    });
}

void TAnnotationTools::attachPaint(TPdfControl &view) {
    view.OnPaint = [this](TPdfControl *sender) { PDFViewPaint(sender); };
}

std::vector<TAnnotationTools::Tool> TAnnotationTools::toolTable(const ReaderPanel &panel) {
    using S = TReaderSettings;
    const Flag note = &S::CurrentTextAnnotState, rect = &S::CurrentRectAnnotState,
               pen = &S::CurrentPenAnnotState, highlight = &S::CurrentHighlightAnnotState,
               text = &S::CurrentTextSelectState;
    // Only the delete row switches off all five other flags; every drawing row leaves
    // CurrentAnnotDeleteState as it is. Text selection is the only row that does not make
    // annotations visible, and pen, note and delete keep the selection when switched off.
    return {
        {panel.btnTextSelect, text, {note, rect, pen, highlight}, Selection::On, true, false},
        {panel.btnAnnotHighlight, highlight, {note, text, rect, pen}, Selection::On, true, true},
        {panel.btnAnnotRect, rect, {note, highlight, pen, text}, Selection::Off, true, true},
        {panel.btnAnnotPen, pen, {note, highlight, rect, text}, Selection::Off, false, true},
        {panel.btnAnnotText, note, {pen, highlight, text, rect}, Selection::Unchanged, false, true},
        {panel.btnAnnotDelete,
         &S::CurrentAnnotDeleteState,
         {pen, highlight, rect, text, note},
         Selection::Off,
         false,
         true},
    };
}

void TAnnotationTools::ButtonAnnotClick(QObject *sender) {
    try {
        TPdfControl *view = reader.activeView();
        TReaderSettings *settings = reader.activeSettings();
        // Without a view and settings in front, no button does anything.
        if (!view || !settings)
            return;
        for (const Tool &tool : tools())
            if (tool.button == sender)
                return switchTool(tool, *settings, *view);
        if (sender == panel.btnInfo) {
            // showBookInfo is an empty std::function until the main window sets it, so it is
            // tested before the call.
            if (const TDetailBook *book = reader.activeBook(); book && showBookInfo)
                showBookInfo(*book);
        } else if (sender == panel.btnAnnotSettings) {
            FormAnnotSettings->show();
            FormAnnotSettings->raise();
        }
    } catch (const std::exception &error) {
        showError(QStringLiteral("Error Exception #1355 : ") + QString::fromUtf8(error.what()));
    }
}

void TAnnotationTools::switchTool(const Tool &tool, TReaderSettings &settings, TPdfControl &view) {
    // A press always toggles. Switching a tool off touches no other flag and only clears the
    // selection when the row says so.
    const bool on = !(settings.*tool.flag);
    settings.*tool.flag = on;
    showToolIndicator(tool.button, on);
    if (!on) {
        if (tool.offClearsSelection)
            disallowSelection(view);
        return;
    }
    // Each flag forced off also clears the indicator of the row that owns it, so buttons and
    // settings stay in step.
    for (Flag off : tool.switchesOff) {
        settings.*off = false;
        for (const Tool &other : tools())
            if (other.flag == off)
                showToolIndicator(other.button, false);
    }
    // Unchanged, used by the note tool, leaves the current selection permission as it is.
    if (tool.selection == Selection::On)
        view.SetAllowUserTextSelection(true);
    else if (tool.selection == Selection::Off)
        disallowSelection(view);
    if (tool.makesVisible)
        showAnnotations(settings, view);
}

void TAnnotationTools::showAnnotations(TReaderSettings &settings, TPdfControl &view) {
    settings.CurrentAnnotViewState = true;
    // The annotation-view check box is kept in step with CurrentAnnotViewState.
    panel.AnnotView->setChecked(true);
    view.update();
}

void TAnnotationTools::pressOwnButton(bool TReaderSettings::*flag) {
    // It goes through the same handler as a real press, so it acts on reader.activeView() and
    // activeSettings(); with the flag on, the toggle switches it off.
    for (const Tool &tool : tools())
        if (tool.flag == flag)
            ButtonAnnotClick(tool.button);
}
