// Frame lists: insertions, removals and moves keep references, clips, marks and the current frame
// on their frames; undo puts the project back byte for byte; pictures survive; rows and removed
// frames survive a save.
#include "project/frame_store.h"
#include "project/image/capture_writer.h"
#include "project/image/snapshot_codec.h"
#include "project/open_project.h"
#include "project/project.h"
#include "project/project_file.h"
#include "project/project_section.h"
#include "tests/project/project_fixture.h"
#include "tests/project/recorded_pictures.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <random>

namespace tavlo::project {
namespace {

using test::captureContext;

// Frames 1..n of 100/100 s each; frame k's go-to names frame `goTo[k - 1]` (0 = keep the default
// "own number + 1").
void addFrames(Project& p, int n) {
    p.frameWidth = 40;
    p.frameHeight = 30;
    for (int i = 0; i < n; ++i) {
        FrameNode& f = p.appendCapturedFrame(captureContext(40, 30));
        f.frame.displayTime = f.frame.recordedTime = 100;
    }
}

std::string section(const Project& p) {
    return writeProjectSection(p);
}

// One clip per half of an eight-frame row, 10 pixels a slot.
void addTwoClips(Project& p) {
    for (int c = 0; c < 2; ++c) {
        ClipRecord r = zeroRecord<ClipRecord>();
        r.rect[0] = c * 40;
        r.rect[2] = c * 40 + 40;
        r.frameCount = 4;
        p.clips.push_back(r);
        for (int k = 0; k < 4; ++k) p.frameAt(c * 4 + k + 1)->data.clip = c;
        r.firstFrame = Ref(p.frameAt(c * 4 + 1)->frame.frameId);
        r.lastFrame = Ref(p.frameAt(c * 4 + 4)->frame.frameId);
        r.firstFrameNumber = c * 4 + 1;
        r.lastFrameNumber = c * 4 + 4;
        p.clips.back() = r;
    }
}

struct Case {
    const char* name;
    // The change, on a project of eight frames in two clips (frames 1-4, 5-8).
    std::function<FrameListUndo(Project&)> change;
    int count;
    // Where the go-to of frame 8 (naming 3) and of frame 1 (naming 6) point after the change.
    int goToOf8, goToOf1;
    int currentNumber;   // the current frame was frame 5
    int bookmarkNumber;  // bookmark 1 was on frame 6; 0 = freed
    int firstClipFrames; // frames left in the first clip
    int secondClipLeft;  // left edge of the second clip
};

TEST(FrameLists, ChangesKeepReferencesClipsMarksAndTheCurrentFrame) {
    const std::vector<Case> cases = {
        {"insert a copy of 3 after it",
         [](Project& p) { return p.insertAfter(p.frameAt(3), p.duplicateFrame(*p.frameAt(3), false)); }, 9, 3,
         7, 6, 7, 5, 50},
        {"insert a copy of 4 at the end of the first clip",
         [](Project& p) { return p.insertAfter(p.frameAt(4), p.duplicateFrame(*p.frameAt(4), false)); }, 9, 3,
         7, 6, 7, 5, 50},
        {"insert a copy at the front",
         [](Project& p) { return p.insertAfter(nullptr, p.duplicateFrame(*p.frameAt(2), false)); }, 9, 4, 7,
         6, 7, 5, 50},
        // Frame 8 named the frame 5 s before it: now old frame 2.
        {"remove frame 3 (a target: found again by time)",
         [](Project& p) { return p.removeFrames({p.frameAt(3)}); }, 7, 2, 5, 4, 5, 3, 40},
        // Frame 1 named the frame 5 s after it: now old frame 8.
        {"remove frames 5 and 6 (the current frame and the bookmark)",
         [](Project& p) {
             return p.removeFrames({p.frameAt(5), p.frameAt(6)});
         },
         6, 3, 6, 5, 0, 4, 40},
        {"move 1 and 2 behind 7",
         [](Project& p) {
             return p.moveFrames({p.frameAt(1), p.frameAt(2)}, 0, p.frameAt(7));
         },
         8, 1, 4, 3, 4, 2, 40},
        {"move 8 to the front", [](Project& p) { return p.moveFrames({p.frameAt(8)}, 0, nullptr); }, 8, 4, 7,
         6, 7, 5, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        addFrames(p, 8);
        addTwoClips(p);
        p.frameAt(8)->frame.actionGoToFrame = 3;
        p.frameAt(1)->frame.actionGoToFrame = 6;
        p.currentFrame = p.frameAt(5);
        p.setBookmark(1, p.frameAt(6));
        const std::string before = section(p);

        FrameListUndo undo = c.change(p);
        EXPECT_EQ(p.frameCount(), c.count);
        FrameNode* eighth = nullptr;
        FrameNode* first = nullptr;
        for (FrameNode* f : p.frames()) {
            if (f->frame.frameId == 8) eighth = f;
            if (f->frame.frameId == 1) first = f;
        }
        ASSERT_TRUE(eighth && first);
        EXPECT_EQ(eighth->frame.actionGoToFrame, c.goToOf8);
        EXPECT_EQ(first->frame.actionGoToFrame, c.goToOf1);
        EXPECT_EQ(p.frameNumber(p.currentFrame), c.currentNumber);
        EXPECT_EQ(p.bookmarkNumber(p.bookmarks[0]), c.bookmarkNumber);
        EXPECT_EQ(p.clips[0].frameCount, c.firstClipFrames);
        EXPECT_EQ(p.clips[0].rect[2] - p.clips[0].rect[0], c.firstClipFrames * 10);
        EXPECT_EQ(p.clips[1].rect[0], c.secondClipLeft);
        // The clips' first and last frames and links follow the row.
        for (int k = 0; k < 2; ++k) {
            const ClipRecord& r = p.clips[std::size_t(k)];
            const FrameNode* f = p.frameAt(r.firstFrameNumber);
            ASSERT_TRUE(f);
            EXPECT_EQ(Ref(f->frame.frameId), r.firstFrame);
            EXPECT_EQ(f->data.clip, k);
            EXPECT_EQ(Ref(p.frameAt(r.lastFrameNumber)->frame.frameId), r.lastFrame);
        }

        const std::string after = section(p);
        FrameListUndo redo = p.restore(std::move(undo));
        EXPECT_EQ(section(p), before);
        EXPECT_EQ(p.frameNumber(p.currentFrame), 5);
        EXPECT_EQ(p.bookmarkNumber(p.bookmarks[0]), 6);
        p.restore(std::move(redo));
        EXPECT_EQ(section(p), after);
    }
}

TEST(FrameLists, InsertingKeepsTheGreaterThanRule) {
    // After a copy of frame 10 in a 20-frame project, a reference to 15 reads 16, one to 10 stays
    // 10, and one to 11 (the old next frame) reads 12: references name frames.
    Project p;
    addFrames(p, 20);
    p.frameAt(1)->frame.actionGoToFrame = 15;
    p.frameAt(2)->frame.hotspotGoToFrame = 10;
    p.frameAt(3)->frame.bubbleShowUntilFrame = 11;
    FrameNode* ten = p.frameAt(10);
    auto copy = p.duplicateFrame(*ten, false);
    FrameNode* inserted = copy.get();
    p.insertAfter(ten, std::move(copy));
    EXPECT_EQ(p.frameAt(1)->frame.actionGoToFrame, 16);
    EXPECT_EQ(p.frameAt(2)->frame.hotspotGoToFrame, 10);
    EXPECT_EQ(p.frameAt(3)->frame.bubbleShowUntilFrame, 12);
    EXPECT_EQ(ten->frame.actionGoToFrame, 12);      // its own "next frame", now after the copy
    EXPECT_EQ(inserted->frame.actionGoToFrame, 12); // the copy's too
    EXPECT_EQ(p.tail()->frame.actionGoToFrame, 22); // past the end stays past the end
    EXPECT_EQ(inserted->data.clip, -1);
    EXPECT_EQ(inserted->frame.clipPrev, 0u);
}

TEST(FrameLists, ARemovedTargetIsFoundByItsTimeAndAStopStaysAStop) {
    Project p;
    addFrames(p, 6);
    p.frameAt(2)->frame.displayTime = 300; // frames start at 0, 1, 4, 5, 6 and 7 s
    p.frameAt(1)->frame.actionGoToFrame = 4;
    p.frameAt(1)->frame.hotspotGoToFrame = 0; // "停止"
    p.frameAt(6)->frame.actionGoToFrame = 4;  // 2 s back
    p.removeFrames({p.frameAt(4)});           // frames now start at 0, 1, 4, 5 and 6 s
    // Frame 1 named the frame 5 s after it: the last one starting no later is old frame 5.
    EXPECT_EQ(p.frameAt(1)->frame.actionGoToFrame, 4);
    EXPECT_EQ(p.frameAt(1)->frame.hotspotGoToFrame, 0);
    // Old frame 6 named the frame 2 s before it: old frame 3, 2 s before its new start.
    EXPECT_EQ(p.frameAt(5)->frame.actionGoToFrame, 3);
}

TEST(FrameLists, RandomChangesUndoByteForByte) {
    std::mt19937 rng(13);
    for (int round = 0; round < 20; ++round) {
        Project p;
        addFrames(p, 12);
        addTwoClips(p);
        for (int i = 9; i <= 12; ++i) p.frameAt(i)->data.clip = 1; // the second clip grows over 9..12
        p.clips[1].frameCount = 8;
        p.clips[1].rect[2] = 120;
        for (int i = 1; i <= 12; ++i) {
            FrameNode* f = p.frameAt(i);
            f->frame.actionGoToFrame = int(rng() % 14);
            f->frame.bubbleShowUntilFrame = int(rng() % 14);
            f->frame.displayTime = int(rng() % 300);
        }
        p.frameAt(4)->data.editedImage = "e";
        p.frameAt(4)->frame.editScope = p.frameAt(4)->frame.editPropagate = 1;
        p.frameAt(4)->frame.editLastFrame = 7;
        p.setBookmark(2, p.frameAt(int(rng() % 12) + 1));
        p.setQuickMark(3, p.frameAt(int(rng() % 12) + 1));
        p.currentFrame = p.frameAt(int(rng() % 12) + 1);
        p.addRow();

        std::vector<std::string> states{section(p)};
        std::vector<FrameListUndo> undos;
        for (int step = 0; step < 8; ++step) {
            auto pick = [&](int row) { return p.rowFrames(row)[rng() % p.rowFrames(row).size()]; };
            const int row = p.rowFrames(1).empty() || rng() % 2 ? 0 : 1;
            if (p.rowFrames(row).size() < 2) continue;
            switch (rng() % 4) {
            case 0:
                undos.push_back(p.insertAfter(pick(row), p.duplicateFrame(*pick(row), rng() % 2)));
                break;
            case 1:
                undos.push_back(p.removeFrames({pick(row), pick(row)}));
                break;
            case 2:
                undos.push_back(p.moveFrames({pick(row)}, int(rng() % 2), rng() % 3 ? pick(row) : nullptr));
                break;
            default: {
                std::vector<FrameNode*> order = p.rowFrames(row);
                std::shuffle(order.begin(), order.end(), rng);
                order.pop_back();
                if (!p.removedFrames().empty() && rng() % 2)
                    order.push_back(p.removedFrames().front()); // back again
                undos.push_back(p.setRowOrder(row, order));
            }
            }
            if (undos.back().empty()) {
                undos.pop_back();
                continue;
            }
            states.push_back(section(p));
        }
        for (std::size_t i = undos.size(); i-- > 0;) {
            p.restore(std::move(undos[i]));
            ASSERT_EQ(section(p), states[i]) << "round " << round << ", undoing step " << i;
        }
    }
}

TEST(FrameLists, BookmarksHoldTheirFrameAndNamesFitTheirSlot) {
    Project p;
    addFrames(p, 4);
    p.frameAt(3)->data.bubblePlainText = u"一二三四五六七八九十一二三四五六七八九十"; // 3 bytes a character
    p.setBookmark(4, p.frameAt(3));
    const auto& name = p.bookmarks[3].name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.data())), "一二三四五六七八九十");
    EXPECT_EQ(name[30], 0);
    p.frameAt(2)->data.bubblePlainText = std::u16string(40, u'a');
    p.setBookmark(5, p.frameAt(2));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.bookmarks[4].name.data())), std::string(30, 'a'));

    p.insertAfter(p.frameAt(1), p.duplicateFrame(*p.frameAt(1), false));
    EXPECT_EQ(p.bookmarkNumber(p.bookmarks[3]), 4);
    EXPECT_EQ(p.frameAt(4)->frame.bookmark, 4);
    FrameListUndo undo = p.removeFrames({p.frameAt(4)});
    EXPECT_EQ(p.bookmarks[3].frame, nullptr);
    EXPECT_EQ(p.bookmarkNumber(p.bookmarks[3]), 0);
    p.restore(std::move(undo));
    EXPECT_EQ(p.bookmarkNumber(p.bookmarks[3]), 4);
    EXPECT_EQ(p.frameAt(4)->frame.bookmark, 4);
}

TEST(FrameLists, DroppingLeadingFramesKeepsNothingAndMovesTheSoundHead) {
    Project p;
    CaptureContext c = captureContext(40, 30);
    c.recordingSound = true;
    for (int i = 0; i < 5; ++i) p.appendCapturedFrame(c).frame.recordedTime = 100;
    p.frameAt(5)->frame.actionGoToFrame = 4;
    p.currentFrame = p.frameAt(1);
    p.dropLeadingFrames(2);
    EXPECT_EQ(p.frameCount(), 3);
    EXPECT_TRUE(p.removedFrames().empty());
    EXPECT_EQ(p.ownedFrames().size(), 3u);
    EXPECT_EQ(p.frameAt(3)->frame.actionGoToFrame, 2);
    EXPECT_EQ(p.currentFrame, p.frameAt(1));
    EXPECT_EQ(p.frameAt(1)->frame.syncSoundStart, 1);
    for (const FrameNode* f : p.frames())
        EXPECT_EQ(f->frame.syncSoundFirstFrame, Ref(p.head()->frame.frameId));
    EXPECT_TRUE(p.clips.empty());
}

// ---------------------------------------------------------------------------------------------
// Saved projects: rows, removed frames, pictures

using test::recordPictures;
using test::samePicture;

TEST(FrameLists, PicturesSurviveRemovalsMovesAndASaveAs) {
    test::TempHome home;
    std::vector<PixelBuffer> truth;
    const std::string path = recordPictures(home, 8, &truth);
    test::RecordingPrompts ui;
    Project p;
    ASSERT_TRUE(load(ui, path, p));
    FrameStore store(p);
    std::string error;
    ASSERT_TRUE(store.open(error)) << error;
    std::vector<FrameNode*> order = p.frames();
    for (int i = 0; i < 8; ++i) {
        PixelBuffer pic;
        ASSERT_TRUE(store.framePicture(i, pic));
        ASSERT_TRUE(samePicture(pic, truth[std::size_t(i)])) << "frame " << i + 1 << " as recorded";
    }

    FrameListUndo removal = p.removeFrames({p.frameAt(3), p.frameAt(4)}, &store);
    FrameListUndo move = p.moveFrames({p.frameAt(2)}, 0, p.frameAt(5), &store);
    FrameListUndo copy = p.insertAfter(p.frameAt(1), p.duplicateFrame(*p.frameAt(1), false), &store);
    auto check = [&](const char* when) {
        for (int i = 0; i < p.frameCount(); ++i) {
            const FrameNode* f = p.frameAt(i + 1);
            const auto at = std::find(order.begin(), order.end(), f);
            const std::size_t source =
                at != order.end() ? std::size_t(at - order.begin()) : 0; // the copy shows frame 1
            PixelBuffer pic;
            ASSERT_TRUE(store.framePicture(i, pic));
            EXPECT_TRUE(samePicture(pic, truth[source])) << when << ": frame " << i + 1;
        }
    };
    check("after the changes");
    EXPECT_FALSE(p.frameAt(2)->data.snapshot); // the copy of frame 1 needed no picture of its own

    // Undo all three, then redo them.
    FrameListUndo redoCopy = p.restore(std::move(copy));
    FrameListUndo redoMove = p.restore(std::move(move));
    FrameListUndo redoRemoval = p.restore(std::move(removal));
    store.forgetPictures();
    EXPECT_EQ(p.frames(), order);
    check("after undo");
    p.restore(std::move(redoRemoval));
    p.restore(std::move(redoMove));
    p.restore(std::move(redoCopy));
    store.forgetPictures();
    check("after redo");

    std::vector<PixelBuffer> shown(std::size_t(p.frameCount()));
    for (int i = 0; i < p.frameCount(); ++i) ASSERT_TRUE(store.framePicture(i, shown[std::size_t(i)]));
    const std::string target = home.path("copy.tavlo");
    ASSERT_TRUE(saveAsNewFile(ui, p, target));
    Project back;
    LoadOptions readOnly;
    readOnly.readOnly = true; // `p` holds the file now
    ASSERT_TRUE(load(ui, target, back, readOnly));
    EXPECT_EQ(back.frameCount(), p.frameCount());
    EXPECT_EQ(back.removedFrames().size(), 2u);
    FrameStore reread(back);
    ASSERT_TRUE(reread.open(error)) << error;
    for (int i = 0; i < back.frameCount(); ++i) {
        PixelBuffer b;
        ASSERT_TRUE(reread.framePicture(i, b));
        EXPECT_TRUE(samePicture(shown[std::size_t(i)], b)) << "frame " << i + 1 << " after Save As";
    }
}

TEST(FrameLists, MakeSnapshotKeepsTheFramePicture) {
    test::TempHome home;
    std::vector<PixelBuffer> truth;
    const std::string path = recordPictures(home, 4, &truth);
    test::RecordingPrompts ui;
    Project p;
    ASSERT_TRUE(load(ui, path, p));
    FrameStore store(p);
    std::string error;
    ASSERT_TRUE(store.open(error));
    FrameNode& third = *p.frameAt(3);
    ASSERT_TRUE(makeSnapshot(p, third, true, store));
    EXPECT_EQ(third.frame.keyImage, 1);
    EXPECT_EQ(third.frame.chapterMark, 1);
    const Snapshot& s = *third.data.snapshot;
    auto pixels = decompressSnapshotPixels(
        s.width, s.height,
        std::span(reinterpret_cast<const std::uint8_t*>(s.pixels.data()), s.pixels.size()));
    ASSERT_TRUE(pixels);
    EXPECT_TRUE(samePicture(*pixels, truth[2]));
    // Top row first: the first stored row is the picture's top.
    EXPECT_EQ(pixels->row(0)[0] & 0xFFFFFF, truth[2].row(0)[0] & 0xFFFFFF);
}

TEST(FrameLists, RowsAndRemovedFramesSurviveASaveInPlace) {
    test::TempHome home;
    const std::string path = recordPictures(home, 6);
    test::RecordingPrompts ui;
    Project p;
    ASSERT_TRUE(load(ui, path, p));
    std::vector<PixelBuffer> shown;
    {
        FrameStore store(p);
        std::string error;
        ASSERT_TRUE(store.open(error));
        p.removeFrames({p.frameAt(2)}, &store);
        p.moveFrames({p.frameAt(1)}, 0, p.frameAt(3), &store);
        for (int i = 0; i < p.frameCount(); ++i) ASSERT_TRUE(store.framePicture(i, shown.emplace_back()));
    }
    ASSERT_TRUE(saveInPlace(ui, p)) << (ui.messages().empty() ? "" : ui.messages().back());
    Project back;
    LoadOptions readOnly;
    readOnly.readOnly = true; // `p` holds the file
    ASSERT_TRUE(load(ui, path, back, readOnly));
    EXPECT_EQ(back.frameCount(), 5);
    ASSERT_EQ(back.removedFrames().size(), 1u);
    EXPECT_EQ(back.removedFrames()[0]->frame.frameId, p.removedFrames()[0]->frame.frameId);
    FrameStore reread(back);
    std::string error;
    ASSERT_TRUE(reread.open(error));
    for (int i = 0; i < back.frameCount(); ++i) {
        PixelBuffer b;
        ASSERT_TRUE(reread.framePicture(i, b));
        EXPECT_TRUE(samePicture(shown[std::size_t(i)], b)) << "frame " << i + 1 << " after saving in place";
    }
    // A second save in place finds everything where it is and writes nothing new.
    ASSERT_TRUE(saveInPlace(ui, back));
    Project again;
    ASSERT_TRUE(load(ui, path, again, readOnly));
    EXPECT_EQ(section(again), section(back));
}

TEST(OpenProject, HoldsItsFileSavesAndClosesWithTheStoreFollowing) {
    test::TempHome home;
    std::vector<PixelBuffer> truth;
    const std::string path = recordPictures(home, 5, &truth);
    test::RecordingPrompts ui;
    OpenProject open;
    ASSERT_TRUE(open.open(ui, path));

    // A second session is asked first; No leaves it closed and the first one as it was.
    test::RecordingPrompts second;
    second.answers = {Answer::No};
    OpenProject other;
    LoadReport report;
    EXPECT_FALSE(other.open(second, path, {}, &report));
    EXPECT_EQ(report.problem, kDeclinedInUse);
    ASSERT_EQ(second.shown().size(), 1u);
    EXPECT_EQ(second.shown()[0].text, kInUseText);
    EXPECT_FALSE(other.isOpen());

    // Removing a frame and saving in place writes the file anew; the store reads the new file.
    Project& p = open.project();
    open.decoder().pause(); // the decoder walks the frame list: it waits while the list changes
    p.removeFrames({p.frameAt(2)}, &open.store());
    open.decoder().clear();
    open.decoder().resume();
    ASSERT_TRUE(open.saveInPlace(ui));
    const std::size_t shownFor[] = {0, 2, 3, 4};
    for (int i = 0; i < p.frameCount(); ++i) {
        PixelBuffer pic;
        ASSERT_TRUE(open.store().framePicture(i, pic));
        EXPECT_TRUE(samePicture(pic, truth[shownFor[i]])) << "frame " << i + 1;
    }
    const std::string copy = home.path("copy.tavlo");
    ASSERT_TRUE(open.saveAs(ui, copy));
    EXPECT_EQ(open.project().filePath, copy);
    PixelBuffer last;
    ASSERT_TRUE(open.store().framePicture(3, last));
    EXPECT_TRUE(samePicture(last, truth[4]));

    // A project opened damaged leaves its side file when it closes.
    open.project().corrupted = true;
    open.close();
    EXPECT_FALSE(open.isOpen());
    EXPECT_TRUE(fileExists(keyframesPath(copy)));
    // The file is free again.
    test::RecordingPrompts third;
    EXPECT_TRUE(other.open(third, copy));
    EXPECT_TRUE(third.shown().empty());
}

} // namespace
} // namespace tavlo::project
