/*
 * Keeps the editing state of one open project: the current frame, the undo stack, recent edits,
 * jump history and range marking. Every move of the current frame ends in `show`, which tells the
 * jump history, sets the current frame and tells the background decoder which frame is wanted.
 * Each edit becomes an UndoRecord whose undo and redo closures keep the frame's present bookmark
 * marks. Pushing a record also records the frame in recent edits and marks the session changed.
 * Changes to the frame list, undo and redo run while the decoder is paused; afterwards
 * `afterListChange` drops cached pictures, clears the decoder and recomputes start times.
 */
#include "editor/edit_session.h"

#include <cstring>
#include <memory>

namespace tavlo::editor {

namespace {

// After a single step back the decoder walks this far behind, so further steps back find their
// pictures ready.
constexpr int kStepsBackAhead = 10;

// The decoder must not touch frames while the lists change.
class DecoderPause {
public:
    // The decoder is paused in the constructor and resumed in the destructor, so it resumes even
    // when the change in the guarded block throws.
    explicit DecoderPause(project::OpenProject& o) : decoder_(o.decoder()) { decoder_.pause(); }
    ~DecoderPause() { decoder_.resume(); }

private:
    project::BackgroundDecoder& decoder_;
};

// Bookmarks and recent edits are kept outside the undo history: a frame put back by undo or redo
// keeps the marks it carries now, so its record agrees with the project's mark tables.
std::function<void()> keepingMarks(project::FrameNode* f, std::function<void()> swap) {
    // The marks are read when the swap runs, not when the record was made, and written back after
    // it. The swap therefore cannot bring back stale marks.
    return [f, swap = std::move(swap)] {
        const std::int8_t bookmark = f->frame.bookmark, quickMark = f->frame.quickMark;
        swap();
        f->frame.bookmark = bookmark;
        f->frame.quickMark = quickMark;
    };
}

bool sameBubble(const BubbleState& a, const BubbleState& b) {
    // The fixed-size record is compared byte for byte; the text, font, animation and language
    // members are compared with their own equality.
    return std::memcmp(&a.record, &b.record, sizeof a.record) == 0 && a.text == b.text &&
           a.plainText == b.plainText && a.font == b.font && a.animation == b.animation &&
           a.speechText == b.speechText && a.texts == b.texts;
}

} // namespace

EditSession::EditSession(project::OpenProject& opened, SessionSettings settings)
    : opened_(opened), settings_(settings) {
    project::Project& p = project();
    // A current frame that is missing or not found in the list (index below 0) is replaced by the
    // first frame, or by null when there are no frames.
    if (!p.currentFrame || p.currentFrameIndex() < 0)
        p.currentFrame = p.frames().empty() ? nullptr : p.frames().front();
    recent_.loadFrom(p);
    updateStartTimes(p, settings_.playbackSpeed);
}

int EditSession::frameCount() const {
    return project().frameCount();
}

int EditSession::currentIndex() const {
    // A missing current frame gives -1, which is clamped to 0 so callers always get a usable
    // position.
    return std::max(0, project().currentFrameIndex());
}

project::FrameNode* EditSession::current() const {
    const project::Project& p = project();
    const int i = p.currentFrameIndex();
    return i < 0 ? nullptr : p.frames()[std::size_t(i)];
}

NavigationOptions EditSession::navigationOptions() const {
    NavigationOptions o = settings_.navigation;
    o.skipDeleted = skipDeletedOf(project());
    return o;
}

bool EditSession::skipDeleted() const {
    return skipDeletedOf(project());
}

void EditSession::setSkipDeleted(bool on) {
    editor::setSkipDeleted(project(), on);
}

bool EditSession::goTo(int number, SeekSwitches switches) {
    // `going_` refuses a goTo that starts while another is still running. With no frames there is
    // nowhere to go.
    if (going_ || frameCount() == 0) return false;
    going_ = true;
    project::Project& p = project();
    const int from = p.currentFrameIndex();
    // `number` counts from 1 while `seek` works with 0-based places. Without a current frame the
    // search starts from place 0.
    const int to = seek(p, from < 0 ? 0 : from, number - 1, switches, navigationOptions());
    // A negative result, or landing on the place already shown, counts as no move.
    const bool moved = to >= 0 && to != from;
    if (moved) show(*p.frames()[std::size_t(to)]);
    going_ = false;
    return moved;
}

bool EditSession::scroll(ScrollAction action, bool ctrl, bool shift, int thumbNumber) {
    const GoToRequest r = scrollRequest(action, ctrl, shift, currentIndex() + 1, frameCount(), thumbNumber);
    return goTo(r.number, r.switches);
}

bool EditSession::goToSound(bool forward) {
    const int i = soundSearch(project(), currentIndex(), forward);
    return i >= 0 && goTo(i + 1);
}

bool EditSession::goToChapter(bool forward) {
    const int i = chapterSearch(project(), currentIndex(), forward);
    return i >= 0 && goTo(i + 1);
}

void EditSession::show(project::FrameNode& f) {
    project::Project& p = project();
    const int from = p.currentFrameIndex();
    jumps_.moved(p, from < 0 ? nullptr : p.frames()[std::size_t(from)], &f);
    p.currentFrame = &f;
    // A single step back (for example, from place 8 to place 7) asks the decoder to prepare
    // kStepsBackAhead frames behind as well; any other move asks for none.
    opened_.decoder().setWanted(f.index, from - f.index == 1 ? kStepsBackAhead : 0);
}

bool EditSession::goToFrame(project::FrameNode* f) {
    if (!f || f->row < 0) return false;
    project::Project& p = project();
    if (f->row != p.currentRow()) {
        {
            // The decoder is paused only while the row switches. Its pictures and queue are
            // dropped afterwards because the places it counts now belong to another row.
            DecoderPause pause(opened_);
            p.setCurrentRow(f->row);
        }
        store().forgetPictures();
        opened_.decoder().clear(); // it counts frames by their place in the row
        updateStartTimes(p, settings_.playbackSpeed);
    }
    // Straight to the frame: a named frame is shown even when skipping would pass it.
    if (p.currentFrameIndex() == f->index) return false;
    show(*f);
    return true;
}

bool EditSession::goToBookmark(int slot) {
    // The second lookup runs only when goToFrame moved nothing. A set bookmark on the frame
    // already shown still returns true, so false means the slot holds no frame.
    return goToFrame(bookmarkFrame(project(), slot)) || bookmarkFrame(project(), slot) != nullptr;
}

bool EditSession::stepRecentEdits(bool forward) {
    project::FrameNode* f = forward ? recent_.next(project(), current()) : recent_.previous(project(), current());
    return goToFrame(f);
}

void EditSession::markChanged() {
    changed_ = true;
}

void EditSession::recordEdit(project::FrameNode& f) {
    recent_.record(f);
    recent_.storeTo(project());
    markChanged();
}

void EditSession::afterListChange() {
    store().forgetPictures();
    // The decoder counts frames by their place in the list, which just changed.
    opened_.decoder().clear();
    updateStartTimes(project(), settings_.playbackSpeed);
    markChanged();
}

bool EditSession::pushFrameEdit(const std::string& name, FrameEditUndo undo) {
    // An edit that changed nothing, or has no frame, pushes nothing and is not recorded as a
    // recent edit.
    if (!undo.changed || !undo.frame) return false;
    project::FrameNode& f = *undo.frame;
    UndoRecord r = frameEditRecord(name, std::move(undo));
    // Both directions are wrapped, so neither undo nor redo brings back an old bookmark or quick
    // mark.
    r.undo = keepingMarks(&f, std::move(r.undo));
    r.redo = keepingMarks(&f, std::move(r.redo));
    undo_.push(std::move(r));
    recordEdit(f);
    updateStartTimes(project(), settings_.playbackSpeed);
    return true;
}

bool EditSession::pushImageEdit(const std::string& name, ImageEditUndo undo) {
    if (!undo.changed() || !undo.record.frame) return false;
    project::FrameNode& f = *undo.record.frame;
    // Undo and redo swap the frame with the kept state; each swap keeps the way back.
    auto kept = std::make_shared<ImageEditUndo>(std::move(undo));
    UndoRecord r;
    r.name = name;
    r.undo = keepingMarks(&f, [kept] { *kept = restore(std::move(*kept)); });
    r.redo = keepingMarks(&f, [kept] { *kept = restore(std::move(*kept)); });
    undo_.push(std::move(r));
    recordEdit(f);
    return true;
}

bool EditSession::storeTypedText(const std::u16string& text, const std::vector<std::u16string>& visibleLines) {
    project::FrameNode* f = current();
    if (!f || !storeBubbleText(project(), *f, text, visibleLines, settings_.reading)) return false;
    markChanged();
    updateStartTimes(project(), settings_.playbackSpeed);
    return true;
}

bool EditSession::pushBubbleEdit(const std::string& name, project::FrameNode& f, const BubbleState& before) {
    // An unchanged bubble pushes nothing, so opening and closing a dialog without changes leaves
    // no undo step.
    if (sameBubble(bubbleStateOf(f), before)) return false;
    // Undo and redo swap the frame's bubble with the kept one.
    auto kept = std::make_shared<BubbleState>(before);
    // The closure holds `f` by reference and the session through `this`, so both are used whenever
    // the record is undone or redone. Each call swaps the frame's bubble with the kept one, so the
    // same closure serves undo and redo.
    auto swap = [this, &f, kept] {
        BubbleState now = bubbleStateOf(f);
        restoreBubbleState(f, *kept);
        *kept = std::move(now);
        // Start times are recomputed after every swap, because the bubble of this frame has just
        // changed.
        updateStartTimes(project(), settings_.playbackSpeed);
    };
    UndoRecord r;
    r.name = name;
    r.undo = keepingMarks(&f, swap);
    r.redo = keepingMarks(&f, swap);
    undo_.push(std::move(r));
    recordEdit(f);
    updateStartTimes(project(), settings_.playbackSpeed);
    return true;
}

bool EditSession::setDeleted(bool deleted) {
    project::FrameNode* f = current();
    return f && pushFrameEdit("删除帧", editor::setDeleted(*f, deleted));
}

bool EditSession::setTypedDisplayTime(int hundredths) {
    project::FrameNode* f = current();
    return f && pushFrameEdit("显示时间", setDisplayTime(*f, hundredths, true));
}

bool EditSession::recomputeDisplayTime() {
    project::FrameNode* f = current();
    return f && pushFrameEdit("计算", editor::recomputeDisplayTime(project(), *f, settings_.reading, false));
}

bool EditSession::insertDuplicate() {
    project::FrameNode* f = current();
    if (!f) return false;
    InsertedDuplicate inserted;
    {
        DecoderPause pause(opened_);
        inserted = editor::insertDuplicate(project(), *f, false, nullptr, &store());
    }
    if (!inserted.copy) return false;
    // The list record is pushed before the copy becomes current and before `afterListChange`
    // clears the decoder.
    undo_.push(frameListRecord("重复", project(), std::move(inserted.undo)));
    project().currentFrame = inserted.copy;
    afterListChange();
    recordEdit(*inserted.copy);
    // The copy's picture is requested only after `afterListChange` has cleared the decoder, so the
    // request is not wiped out.
    opened_.decoder().setWanted(inserted.copy->index);
    return true;
}

bool EditSession::removeDeletedFrames() {
    std::optional<project::FrameListUndo> undo;
    {
        DecoderPause pause(opened_);
        undo = editor::removeDeletedFrames(project(), &store());
    }
    if (!undo) return false;
    undo_.push(frameListRecord("移除", project(), std::move(*undo)));
    afterListChange();
    return true;
}

bool EditSession::setBookmark(int slot) {
    project::FrameNode* f = current();
    // Only slots 1 to 9 are accepted; any other slot changes nothing.
    if (!f || slot < 1 || slot > 9) return false;
    project().setBookmark(slot, f);
    markChanged();
    return true;
}

bool EditSession::toggleRangeMarking() {
    project::FrameNode* f = current();
    if (!f) return false;
    if (!range_.active()) {
        // The first call only notes the start frame and whether it was deleted, then returns
        // false.
        range_.start(*f, f->frame.deleted != 0);
        return false;
    }
    std::vector<FrameEditUndo> changes = range_.finish(project(), *f);
    // Marking ends right after `finish`; the return value still reads `range_.soundFrame()` after
    // `cancel`.
    range_.cancel();
    if (!changes.empty()) {
        // The group makes one undo step reverse every frame of the range together.
        undo_.beginGroup("删除起始范围");
        for (FrameEditUndo& u : changes) pushFrameEdit("删除起始范围", std::move(u));
        undo_.endGroup();
    }
    return range_.soundFrame() != nullptr;
}

bool EditSession::undo() {
    if (!undo_.canUndo()) return false;
    {
        DecoderPause pause(opened_);
        // Undo may replace frames or the whole list, so `afterListChange` runs after every undo,
        // even one that changed a single frame.
        undo_.undo();
    }
    afterListChange();
    return true;
}

bool EditSession::redo() {
    if (!undo_.canRedo()) return false;
    {
        DecoderPause pause(opened_);
        undo_.redo();
    }
    afterListChange();
    return true;
}

bool EditSession::save(UiPrompts& ui) {
    // Recent edits are written into the project before saving so the file carries them. `changed_`
    // is cleared only when the save succeeds.
    recent_.storeTo(project());
    if (!opened_.saveInPlace(ui)) return false;
    changed_ = false;
    return true;
}

bool EditSession::saveAs(UiPrompts& ui, const std::string& path) {
    recent_.storeTo(project());
    if (!opened_.saveAs(ui, path)) return false;
    changed_ = false;
    return true;
}

} // namespace tavlo::editor
