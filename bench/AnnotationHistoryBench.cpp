// The undo history of one book through 500 ink strokes of 200 points each: the time to record a stroke
// and the memory the history holds at the end, which its budget bounds.
#include "annotations/AnnotationHistory.h"
#include "annotations/BookDocuments.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Strokes = 500;
constexpr int PointsPerStroke = 200;

JsonDocument stroke(int id) {
    JsonDocument points = JsonDocument::array();
    for (int i = 0; i < PointsPerStroke; ++i)
        points.push_back({{"x", 100.25 + i}, {"y", 200.5 + i * 0.5}});
    return {{"id", id}, {"type", "PEN"}, {"page", id % 40}, {"color", 255}, {"points", std::move(points)}};
}

void BM_AnnotationHistoryFiveHundredStrokes(benchmark::State &state) {
    std::size_t held = 0;
    for (auto _ : state) {
        JsonDocument doc = emptyBookDocument("1001");
        AnnotationHistory history;
        history.start(doc);
        for (int i = 0; i < Strokes; ++i) {
            doc["data"].push_back(stroke(i));
            benchmark::DoNotOptimize(history.record(doc));
        }
        held = history.heldBytes();
    }
    constexpr double MiB = 1024.0 * 1024.0;
    state.counters["held_MiB"] = static_cast<double>(held) / MiB;
    state.counters["held_MiB_target_max"] = static_cast<double>(AnnotationHistory::DefaultBudgetBytes) / MiB;
}
BENCHMARK(BM_AnnotationHistoryFiveHundredStrokes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
