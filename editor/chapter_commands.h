#pragma once
// Chapters: "编辑章节标题" ("添加章节" / "编辑章节", Alt+R) with "<--" / "-->", "移除章节" and
// "最大化章节列表"; the tip about the chapter index; the sample heading of the chapter style dialog.
// Ctrl+Alt+← / → are EditSession::goToChapter.
#include "editor/frame_commands.h"
#include "project/project.h"

#include <string>
#include <string_view>

namespace tavlo::editor {

// Shown (with a choice not to show it again) after a heading is stored while the movie has no
// chapter index; the Flash effects settings open after it.
inline constexpr const char* kChapterIndexTipTitle = "添加章节索引...";
inline constexpr const char* kChapterIndexTipText =
    "To display chapter headings the\n'Add chapter index' option must be checked in the Flash Effects settings.";
// What the chapter style dialog previews for a frame without a heading.
inline constexpr const char16_t* kSampleChapterHeading = u"Chapter heading";

// The heading the dialog opens with ("" for none), and its "最大化章节列表".
std::u16string chapterTitleOf(const project::FrameNode& f);
bool maximisesChapterList(const project::FrameNode& f);
// The heading the style dialog previews.
std::u16string sampleChapterHeading(const project::FrameNode& f);
// Whether the movie shows its chapter list ("添加章节索引" of the Flash effects).
bool chapterIndexOn(const project::Project& p);

struct ChapterResult {
    FrameEditUndo undo;
    bool cut = false;      // the heading was longer than 32767 units and was cut
    bool indexTip = false; // a heading was stored and the movie has no chapter index
};

// "确定": the heading (an empty one removes the chapter: no heading, no chapter mark, the list
// flag off) and "最大化章节列表". A frame that is the first or last of its row keeps its chapter
// mark, which those frames always have. ("移除章节" only empties the dialog's text.)
ChapterResult storeChapterTitle(project::Project& p, project::FrameNode& f, std::u16string_view title,
                                bool maximiseList);

// "<--" / "-->": stores the heading as "确定" does (without the tip), then names the previous /
// next frame with a chapter (0-based index, -1 when there is none); the dialog goes there and
// loads its heading.
struct ChapterStep {
    ChapterResult stored;
    int index = -1;
};
ChapterStep storeChapterAndStep(project::Project& p, project::FrameNode& f, std::u16string_view title,
                                bool maximiseList, bool forward);

} // namespace tavlo::editor
