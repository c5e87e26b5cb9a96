/*
 * Reads and writes a frame's chapter heading, its list flag and its chapter mark, and reports what
 * the dialog must show afterwards. Both store commands go through store, which brackets every
 * change between annotationBefore and annotationDone so the returned undo covers it.
 * storeChapterAndStep then asks chapterSearch for the neighbouring chapter.
 */
#include "editor/chapter_commands.h"

#include "editor/annotation_edit.h"
#include "editor/navigation.h"
#include "project/text_fields.h"

namespace tavlo::editor {

namespace {

constexpr std::uint8_t kMaximiseListFlag = 1;
constexpr int kChapterIndexEffect = 5; // flashEffects[5]: "添加章节索引"

// True only for a frame that sits in a row and is its first or last; with 4 frames in the row,
// indexes 0 and 3 qualify.
bool endsRow(const project::Project& p, const project::FrameNode& f) {
    return p.inRow(&f) && (f.index == 0 || f.index == int(p.rowFrames(f.row).size()) - 1);
}

} // namespace

std::u16string chapterTitleOf(const project::FrameNode& f) {
    return f.data.chapterTitle.value_or(std::u16string());
}

bool maximisesChapterList(const project::FrameNode& f) {
    return (f.frame.chapterFlag & kMaximiseListFlag) != 0;
}

std::u16string sampleChapterHeading(const project::FrameNode& f) {
    const std::u16string title = chapterTitleOf(f);
    return title.empty() ? std::u16string(kSampleChapterHeading) : title;
}

bool chapterIndexOn(const project::Project& p) {
    return p.settings.block.flashEffects[kChapterIndexEffect] != 0;
}

namespace {

// Clearing the heading clears only the list bit of chapterFlag and keeps other bits. A non-empty
// heading is bounded and always sets the mark. c.cut is judged on the untrimmed text.
ChapterResult store(project::Project& p, project::FrameNode& f, std::u16string_view title, bool maximiseList) {
    ChapterResult c{annotationBefore(f)};
    if (title.empty()) {
        f.data.chapterTitle.reset();
        f.frame.chapterFlag = std::uint8_t(f.frame.chapterFlag & ~kMaximiseListFlag);
        if (!endsRow(p, f)) f.frame.chapterMark = 0;
    } else {
        c.cut = !project::fitsChapterTitle(title);
        f.data.chapterTitle = project::boundedChapterTitle(title);
        f.frame.chapterFlag = std::uint8_t(maximiseList ? (f.frame.chapterFlag | kMaximiseListFlag)
                                                        : (f.frame.chapterFlag & ~kMaximiseListFlag));
        f.frame.chapterMark = 1;
    }
    // annotationDone runs after every field is written, so the undo pairs the state before the
    // change with the state after it.
    c.undo = annotationDone(std::move(c.undo));
    return c;
}

} // namespace

ChapterResult storeChapterTitle(project::Project& p, project::FrameNode& f, std::u16string_view title,
                                bool maximiseList) {
    ChapterResult c = store(p, f, title, maximiseList);
    // The tip is raised only for a non-empty heading while the chapter index effect is off.
    c.indexTip = !title.empty() && !chapterIndexOn(p);
    return c;
}

ChapterStep storeChapterAndStep(project::Project& p, project::FrameNode& f, std::u16string_view title,
                                bool maximiseList, bool forward) {
    ChapterStep s{store(p, f, title, maximiseList)};
    // For a frame outside a row, or in a row other than the current one, index stays -1.
    if (p.inRow(&f) && f.row == p.currentRow()) s.index = chapterSearch(p, f.index, forward);
    return s;
}

} // namespace tavlo::editor
