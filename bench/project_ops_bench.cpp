// Frame-list changes on a long recording: every insertion, removal and move keeps references,
// clips and marks on their frames, and each must still feel instant with tens of thousands of
// frames. Each iteration makes the change and puts the project back (the restore is not timed),
// so the project keeps its size.
#include "editor/edit_script.h"
#include "project/project.h"
#include "project/project_section.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using tavlo::project::FrameListUndo;
using tavlo::project::FrameNode;
using tavlo::project::Project;

constexpr int kFrames = 20000;

// A recording of `frames` full-HD frames, times set, with what every change has to keep right:
// go-to references forward and back, bubbles shown until a later frame, and an onward image edit.
void fill(Project& p, int frames) {
    tavlo::project::CaptureContext c;
    c.width = 1920;
    c.height = 1080;
    p.frameWidth = c.width;
    p.frameHeight = c.height;
    for (int i = 0; i < frames; ++i) {
        FrameNode& f = p.appendCapturedFrame(c);
        f.frame.recordedTime = 50 + (i % 7) * 25;
        f.frame.displayTime = f.frame.recordedTime;
        f.frame.displayTimeSet = 1;
    }
    for (int n = 100; n <= frames; n += 997) {
        p.frameAt(n)->frame.actionGoToFrame = std::min(frames, n + 500);
        p.frameAt(n)->frame.hotspotGoToFrame = std::max(1, n - 300);
    }
    for (int n = 250; n + 40 <= frames; n += 1503) {
        FrameNode* f = p.frameAt(n);
        f->data.bubbleText = u"Click Save to keep the changes.";
        f->data.bubblePlainText = f->data.bubbleText;
        f->data.bubbleFont = tavlo::project::defaultBubbleFont();
        f->frame.bubbleShowUntilFrame = n + 40;
    }
    for (int n = 1200; n + 60 <= frames; n += 4001) {
        FrameNode* f = p.frameAt(n);
        f->data.editedImage = std::string(4096, '\x5a');
        f->frame.editScope = f->frame.editPropagate = 1;
        f->frame.editLastFrame = n - 1 + 60; // counts from 0
    }
    p.resolveAllReferences();
    p.currentFrame = p.frameAt(frames / 3);
    p.setBookmark(1, p.frameAt(frames / 4));
}

Project& project() {
    static Project p = [] {
        Project q;
        fill(q, kFrames);
        return q;
    }();
    return p;
}

// Times `change`, then undoes it untimed and checks the project kept its size.
void timeChange(benchmark::State& state, const std::function<FrameListUndo(Project&)>& change) {
    Project& p = project();
    for (auto _ : state) {
        FrameListUndo undo = change(p);
        state.PauseTiming();
        benchmark::DoNotOptimize(p.restore(std::move(undo)));
        if (p.frameCount() != kFrames) state.SkipWithError("the undo left the project at another size");
        state.ResumeTiming();
    }
}

void BM_ProjectOps_InsertDuplicate(benchmark::State& state) {
    timeChange(state, [](Project& p) {
        FrameNode* middle = p.frameAt(kFrames / 2 + 1);
        return p.insertAfter(middle, p.duplicateFrame(*middle, false));
    });
}

void BM_ProjectOps_RemoveFrame(benchmark::State& state) {
    timeChange(state, [](Project& p) { return p.removeFrames({p.frameAt(kFrames / 2 + 1)}); });
}

void BM_ProjectOps_Move100Frames(benchmark::State& state) {
    timeChange(state, [](Project& p) {
        const std::vector<FrameNode*> moving(p.frames().begin() + 5000, p.frames().begin() + 5100);
        return p.moveFrames(moving, 0, p.frameAt(15000));
    });
}

void BM_ProjectOps_ReverseRow(benchmark::State& state) {
    timeChange(state, [](Project& p) {
        std::vector<FrameNode*> order(p.frames().rbegin(), p.frames().rend());
        return p.setRowOrder(0, order);
    });
}

// The undo of the heaviest change: the whole row put back and every reference re-resolved.
void BM_ProjectOps_UndoReverseRow(benchmark::State& state) {
    Project& p = project();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<FrameNode*> order(p.frames().rbegin(), p.frames().rend());
        FrameListUndo undo = p.setRowOrder(0, order);
        state.ResumeTiming();
        benchmark::DoNotOptimize(p.restore(std::move(undo)));
    }
}

void BM_ProjectOps_WriteSection(benchmark::State& state) {
    const Project& p = project();
    for (auto _ : state) benchmark::DoNotOptimize(tavlo::project::writeProjectSection(p));
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// Every tenth recorded frame gets a display time of its own and every fiftieth is marked deleted,
// named by moment as an exported script names them; with `copies`, each also gains one copy.
tavlo::editor::EditScript everyTenthFrame(const Project& p, bool copies) {
    tavlo::editor::EditScript s;
    int start = 0, number = 0;
    for (const FrameNode* f : p.frames()) {
        ++number;
        if ((number - 1) % 10 == 0) {
            tavlo::editor::FrameEdit e;
            e.at = start;
            e.displayTime = f->frame.recordedTime + 100;
            if ((number - 1) % 50 == 0) e.deleted = true;
            if (copies) e.duplicates = std::vector<tavlo::editor::CopyEdit>{{200, std::nullopt, false}};
            e.path = "frames[" + std::to_string(s.frames.size()) + "]";
            s.frames.push_back(std::move(e));
        }
        start += f->frame.recordedTime;
    }
    return s;
}

void applyScript(benchmark::State& state, bool copies) {
    Project& p = project();
    const tavlo::editor::EditScript script = everyTenthFrame(p, copies);
    std::size_t changes = 0;
    for (auto _ : state) {
        tavlo::editor::ApplyResult result;
        tavlo::editor::ScriptError error;
        if (!tavlo::editor::applyEditScript(p, script, result, error)) {
            state.SkipWithError(error.text().c_str());
            break;
        }
        state.PauseTiming();
        changes = result.changes.size();
        tavlo::editor::undoEdits(p, result.undo);
        if (p.frameCount() != kFrames) state.SkipWithError("the undo left the project at another size");
        state.ResumeTiming();
    }
    state.counters["changes"] = double(changes);
}

void BM_ProjectOps_ApplyScriptEveryTenthFrame(benchmark::State& state) {
    applyScript(state, false);
}

void BM_ProjectOps_ApplyScriptEveryTenthFrameWithCopies(benchmark::State& state) {
    applyScript(state, true);
}

// Export of a project edited by that script: 2,000 entries found and written as JSON text.
void BM_ProjectOps_ExportScript(benchmark::State& state) {
    Project& p = project();
    tavlo::editor::ApplyResult result;
    tavlo::editor::ScriptError error;
    if (!tavlo::editor::applyEditScript(p, everyTenthFrame(p, false), result, error)) {
        state.SkipWithError(error.text().c_str());
        return;
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        const tavlo::editor::EditScript s = tavlo::editor::exportEdits(p);
        benchmark::DoNotOptimize(tavlo::editor::writeEditScript(s));
        entries = s.frames.size();
    }
    state.counters["entries"] = double(entries);
    tavlo::editor::undoEdits(p, result.undo);
}

#define TAVLO_PROJECT_OP(name)                                                                               \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)

TAVLO_PROJECT_OP(BM_ProjectOps_InsertDuplicate);
TAVLO_PROJECT_OP(BM_ProjectOps_RemoveFrame);
TAVLO_PROJECT_OP(BM_ProjectOps_Move100Frames);
TAVLO_PROJECT_OP(BM_ProjectOps_ReverseRow);
TAVLO_PROJECT_OP(BM_ProjectOps_UndoReverseRow);
TAVLO_PROJECT_OP(BM_ProjectOps_WriteSection);
TAVLO_PROJECT_OP(BM_ProjectOps_ApplyScriptEveryTenthFrame);
TAVLO_PROJECT_OP(BM_ProjectOps_ApplyScriptEveryTenthFrameWithCopies);
TAVLO_PROJECT_OP(BM_ProjectOps_ExportScript);

} // namespace
