#pragma once
#include "service/JsonDocument.h"

#include <cstddef>
#include <deque>
#include <vector>

// The undo and redo history of one book's annotation document, from the state at borrowing on. Each
// recorded change keeps only what it changed: the run of "data" entries it replaced and the entries it
// put there, and the rest of the document when that changed too, so any kind of change (an entry added
// or deleted, a note's text or colour) goes back the same way. What the steps hold stays within a
// budget: past it, the oldest steps are dropped and can no longer be undone.
class AnnotationHistory {
public:
    static constexpr std::size_t DefaultBudgetBytes = std::size_t(8) << 20;

    explicit AnnotationHistory(std::size_t budgetBytes = DefaultBudgetBytes) : budget(budgetBytes) {}

    // Starts over at `document`, the state at borrowing: nothing to undo or redo.
    void start(const JsonDocument &document);
    // After a change by the member: when `document` differs from the last state recorded, that change
    // can be undone and nothing can be redone any more. Returns whether it differed.
    bool record(const JsonDocument &document);
    // Puts the state before the last change into `document`; false, with nothing changed, when there is
    // no change left to undo.
    bool undo(JsonDocument &document);
    // Puts back the change last undone; false when there is none.
    bool redo(JsonDocument &document);
    bool canUndo() const { return !undone.empty(); }
    bool canRedo() const { return !redone.empty(); }
    // Whether older changes were dropped to keep within the budget: undo then stops short of the state
    // at borrowing.
    bool dropped() const { return droppedSteps; }
    // The bytes the steps hold, as their entries take in text.
    std::size_t heldBytes() const { return held; }

private:
    struct Step {
        bool whole = false; // `before` and `after` hold one whole document each (one had no "data" array)
        std::size_t at = 0; // the first "data" entry the change replaced
        std::vector<JsonDocument> before, after;
        // The documents without their "data", when the change reached beyond it; else null.
        JsonDocument outsideBefore, outsideAfter;
        std::size_t bytes = 0;
    };
    static Step stepBetween(const JsonDocument &from, const JsonDocument &to);
    static void apply(JsonDocument &document, const Step &step, bool forward);
    void keepWithinBudget();

    std::size_t budget;
    JsonDocument current; // the state last recorded
    std::deque<Step> undone;
    std::vector<Step> redone;
    std::size_t held = 0;
    bool droppedSteps = false;
};
