/*
 * Records annotation changes as differences from the last recorded document. stepBetween trims the
 * equal leading and trailing "data" entries and keeps only the differing middle run, plus the keys
 * outside "data" when they changed. apply replays a step either way on `current`. record pushes
 * onto `undone` and clears `redone`, while undo and redo move steps between the two stacks. `held`
 * sums the bytes of both stacks so keepWithinBudget can drop the oldest steps, and start() sets
 * the base every later step is measured from.
 */
#include "annotations/AnnotationHistory.h"

#include <algorithm>

namespace {

const JsonDocument *entriesOf(const JsonDocument &document) {
    if (!document.is_object())
        return nullptr;
    const auto found = document.find("data");
    return found != document.end() && found->is_array() ? &*found : nullptr;
}

// The document without its "data", built without copying the entries.
JsonDocument outside(const JsonDocument &document) {
    JsonDocument rest = JsonDocument::object();
    for (auto item = document.begin(); item != document.end(); ++item)
        if (item.key() != "data")
            rest[item.key()] = item.value();
    return rest;
}

// Makes the keys of `document` other than "data" those of `rest`, keeping their order where they stay.
void setOutside(JsonDocument &document, const JsonDocument &rest) {
    for (auto item = document.begin(); item != document.end();)
        item = item.key() != "data" && !rest.contains(item.key()) ? document.erase(item) : std::next(item);
    for (auto item = rest.begin(); item != rest.end(); ++item)
        document[item.key()] = item.value();
}

std::size_t textBytes(const std::vector<JsonDocument> &entries) {
    std::size_t bytes = 0;
    for (const JsonDocument &entry : entries)
        bytes += entry.dump().size();
    return bytes;
}

} // namespace

AnnotationHistory::Step AnnotationHistory::stepBetween(const JsonDocument &from, const JsonDocument &to) {
    Step step;
    // When either side lacks a "data" array, the step keeps both documents whole, and apply then
    // just assigns one.
    if (!entriesOf(from) || !entriesOf(to)) {
        step.whole = true;
        step.before = {from};
        step.after = {to};
        step.bytes = textBytes(step.before) + textBytes(step.after);
        return step;
    }
    const JsonDocument &a = *entriesOf(from), &b = *entriesOf(to);
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    // The suffix is bounded by what the prefix left on both sides, so the two never overlap. For
    // example, from [A,B,C] to [A,C], prefix 1 and suffix 1 give at 1, before [B] and after [].
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    step.at = prefix;
    step.before.assign(a.begin() + static_cast<std::ptrdiff_t>(prefix),
                       a.end() - static_cast<std::ptrdiff_t>(suffix));
    step.after.assign(b.begin() + static_cast<std::ptrdiff_t>(prefix),
                      b.end() - static_cast<std::ptrdiff_t>(suffix));
    // The outside keys are stored only when they differ; otherwise both stay null, which apply
    // tests through outsideAfter.
    if (JsonDocument before = outside(from), after = outside(to); before != after) {
        step.outsideBefore = std::move(before);
        step.outsideAfter = std::move(after);
    }
    step.bytes = textBytes(step.before) + textBytes(step.after) + step.outsideBefore.dump().size() +
                 step.outsideAfter.dump().size();
    return step;
}

void AnnotationHistory::apply(JsonDocument &document, const Step &step, bool forward) {
    const std::vector<JsonDocument> &removed = forward ? step.before : step.after;
    const std::vector<JsonDocument> &added = forward ? step.after : step.before;
    // A whole step's `added` holds exactly one document, the one to restore.
    if (step.whole) {
        document = added.front();
        return;
    }
    JsonDocument &entries = document["data"];
    const auto at = entries.begin() + static_cast<std::ptrdiff_t>(step.at);
    // The replaced run is removed first, then the other side's entries are inserted one by one at
    // the same position, keeping their order.
    entries.erase(at, at + static_cast<std::ptrdiff_t>(removed.size()));
    for (std::size_t i = 0; i < added.size(); ++i)
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(step.at + i), added[i]);
    if (!step.outsideAfter.is_null())
        setOutside(document, forward ? step.outsideAfter : step.outsideBefore);
}

void AnnotationHistory::start(const JsonDocument &document) {
    current = document;
    undone.clear();
    redone.clear();
    held = 0;
    droppedSteps = false;
}

bool AnnotationHistory::record(const JsonDocument &document) {
    Step step = stepBetween(current, document);
    // Whole steps compare the documents directly, since their before and after are always filled.
    const bool changed = step.whole
                             ? current != document
                             : !step.before.empty() || !step.after.empty() || !step.outsideAfter.is_null();
    if (!changed)
        return false;
    // Discarded redo steps give back their bytes before the new step's are added, so `held`
    // matches what both stacks hold.
    for (const Step &dropped : redone)
        held -= dropped.bytes;
    redone.clear();
    held += step.bytes;
    undone.push_back(std::move(step));
    current = document;
    keepWithinBudget();
    return true;
}

// The oldest steps go first; the last change can always be undone, however large it is.
void AnnotationHistory::keepWithinBudget() {
    while (held > budget && undone.size() > 1) {
        held -= undone.front().bytes;
        undone.pop_front();
        droppedSteps = true;
    }
}

bool AnnotationHistory::undo(JsonDocument &document) {
    if (undone.empty())
        return false;
    // The step is applied backward on `current` and the result copied out, so `current` stays
    // equal to the state the caller was given.
    apply(current, undone.back(), false);
    redone.push_back(std::move(undone.back()));
    undone.pop_back();
    document = current;
    return true;
}

bool AnnotationHistory::redo(JsonDocument &document) {
    if (redone.empty())
        return false;
    apply(current, redone.back(), true);
    undone.push_back(std::move(redone.back()));
    redone.pop_back();
    document = current;
    return true;
}
