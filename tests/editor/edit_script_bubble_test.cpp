// Talk bubbles and languages in edit scripts, applied to projects in memory.
#include "editor/bubble_text.h"
#include "editor/edit_script.h"
#include "project/project_section.h"
#include "tests/editor/script_cases.h"
#include "tests/project/project_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::BubbleEdit;
using editor::Change;
using editor::EditScript;
using editor::ScriptError;

namespace {

// The recording the shared cases are written for: 64 x 48, frames starting at 0, 1.2, 2, 3, 3.6
// and 5.1 s.
project::Project recording() {
    project::Project p;
    p.frameWidth = 64;
    p.frameHeight = 48;
    p.defaults.setFrameSize(64, 48);
    // The six times add up to 600 cs, the 6.00 s end quoted by the showUntil refusal.
    for (int t : {120, 80, 100, 60, 150, 90}) {
        project::FrameNode& f = p.appendCapturedFrame(test::captureContext(64, 48));
        f.frame.recordedTime = f.frame.displayTime = t;
    }
    return p;
}

// A script that fails to parse fails the test and is replaced by a default EditScript, so the
// caller can still go on.
EditScript read(const std::string& text) {
    ScriptError e;
    std::optional<EditScript> s = editor::readEditScript(text, e);
    EXPECT_TRUE(s) << text << "\n" << e.text();
    return s.value_or(EditScript{});
}

// Applies the script text; the error text when it is refused.
std::string apply(project::Project& p, const std::string& text, editor::ApplyResult& r) {
    ScriptError e;
    // Parsing goes through read, so a malformed script fails the test there instead of coming back
    // as error text.
    if (!editor::applyEditScript(p, read(text), r, e)) return e.text();
    return "";
}

std::string section(const project::Project& p) {
    return project::writeProjectSection(p);
}

// Builds a script with one frame entry of the given address and bubble, plus a languages block, by
// default the shared two-language one.
std::string withBubble(const std::string& address, const std::string& bubble,
                       const std::string& languages = test::kBubbleLanguages) {
    return R"({"tavloEdits": 1, "languages": )" + languages + R"(, "frames": [{)" + address +
           R"(, "bubble": )" + bubble + "}]}";
}

} // namespace

TEST(EditScriptBubble, EveryKeyAppliesToTheRecordAndExportsBackEqual) {
    project::Project p = recording();
    const std::string before = section(p);
    const std::string script = withBubble(R"("at": 1.2)", test::kEveryBubbleKey);
    editor::ApplyResult r;
    ASSERT_EQ(apply(p, script, r), "");

    const project::FrameNode& f = *p.frameAt(2);
    const project::Frame& rec = f.frame;
    EXPECT_EQ(rec.bubbleStyle, 1);
    EXPECT_EQ(rec.bubbleX, 30);
    EXPECT_EQ(rec.bubblePointY, 40);
    EXPECT_EQ(rec.bubbleWidth, 6250);
    EXPECT_EQ(rec.bubbleAlign, 1);
    EXPECT_EQ(rec.bubbleWordWrap, 1); // the record keeps "word wrap off"
    EXPECT_EQ(std::uint32_t(rec.bubbleTextColour), 0x302010u);
    EXPECT_EQ(rec.bubbleShadowColour, 0x808080u);
    EXPECT_EQ(rec.bubbleShowUntil, 1);
    EXPECT_EQ(rec.bubbleShowUntilFrame, 4);
    EXPECT_NE(rec.bubbleContinueOnEnter, 0);
    EXPECT_EQ(rec.bubbleAdvanced, 1);
    EXPECT_EQ(rec.bubbleAnimated, 1);
    ASSERT_TRUE(f.data.bubbleFont);
    EXPECT_EQ(f.data.bubbleFont->height, -20);
    EXPECT_EQ(f.data.bubbleFont->weight, 700);
    EXPECT_EQ(project::faceNameOf(*f.data.bubbleFont), "Liberation Sans");
    EXPECT_EQ(f.data.bubblePlainText, u"Open the menu\nthen choose Save");
    // The bubble keeps the plain text with its one line break and, apart from it, the encoded
    // lines that break it into three shown lines.
    EXPECT_EQ(f.data.bubbleText, editor::encodeBubbleLines({u"Open the", u"menu", u"then choose Save"}));
    ASSERT_TRUE(f.data.bubbleAnimation);
    const project::BubbleAnimation& a = *f.data.bubbleAnimation;
    EXPECT_EQ(a.fadeIn, 1);
    EXPECT_EQ(a.slideHorizontalIn, 0);
    EXPECT_EQ(a.entranceDuration, 75);
    EXPECT_EQ(a.options[0].optionA, 1);   // fade in: reverse
    EXPECT_EQ(a.options[3].easing, 750);  // slide up/down in
    EXPECT_EQ(a.options[6].optionA, 1);   // slide left/right out: from the left...
    EXPECT_EQ(a.options[6].optionB, 0);   // ...so not from the right
    EXPECT_EQ(a.options[8].optionB, 1);   // slide up/down out: from the bottom
    ASSERT_EQ(f.data.languageTexts.size(), 2u);
    // The names end up in this order after the script, and the frame holds one text entry for each
    // language.
    EXPECT_EQ(p.languages().names, (std::vector<std::string>{"Deutsch", "English"}));
    // Exactly two changes: the project-wide languages first, then frame 2's bubble going from none
    // to present (after = 1).
    ASSERT_EQ(r.changes.size(), 2u);
    EXPECT_EQ(r.changes[0].kind, Change::Languages);
    EXPECT_EQ(r.changes[1].kind, Change::Bubble);
    EXPECT_EQ(r.changes[1].frame, 2);
    EXPECT_EQ(r.changes[1].after, 1);

    // The export says the same as the script, key for key.
    const EditScript out = editor::exportEdits(p);
    // The original script is parsed again, so the export can be compared with it part by part.
    const EditScript want = read(script);
    EXPECT_EQ(out.languages, want.languages);
    ASSERT_EQ(out.frames.size(), 1u);
    // at is in centiseconds: 120 is frame 2's 1.2 s start.
    EXPECT_EQ(out.frames[0].at, 120);
    ASSERT_TRUE(out.frames[0].bubble && *out.frames[0].bubble);
    // Both layers of the bubble field are checked present before the double dereference; the
    // written export goes into the failure message.
    EXPECT_EQ(**out.frames[0].bubble, **want.frames[0].bubble) << editor::writeEditScript(out);
    EXPECT_EQ(read(editor::writeEditScript(out)).frames[0].bubble, want.frames[0].bubble);

    // Applying it again changes nothing; undo takes everything back.
    const std::string edited = section(p);
    editor::ApplyResult again;
    ASSERT_EQ(apply(p, editor::writeEditScript(out), again), "");
    EXPECT_TRUE(again.changes.empty());
    EXPECT_EQ(section(p), edited);
    // Undo from the first application restores the saved section and also empties the language
    // names the script added.
    editor::undoEdits(p, r.undo);
    EXPECT_EQ(section(p), before);
    EXPECT_TRUE(p.languages().names.empty());
}

TEST(EditScriptBubble, TextGoesInAsTheTextBoxStoresIt) {
    project::Project p = recording();
    // Styles 0 and 3 are given different colours, so the test can tell which style's look a new
    // bubble copies.
    project::BubbleStyle& round = p.bubbleStyles[0];
    round.customised = true;
    round.textColour = 0x0000FF;
    p.bubbleStyles[3].customised = true;
    p.bubbleStyles[3].bubbleColour = 0x00FF00;
    // Frame 4's time is typed, so the reading time must not replace it.
    editor::setDisplayTime(*p.frameAt(4), 500, true);
    editor::ApplyResult r;
    // Frame 2 gets text only, frame 3 text in style 3, and frame 4 text with explicit lines.
    ASSERT_EQ(apply(p, R"({"tavloEdits": 1, "frames": [
        {"frame": 2, "bubble": {"text": "两行\n文本"}},
        {"frame": 3, "bubble": {"text": "panel", "style": 3}},
        {"frame": 4, "bubble": {"text": "a long text that takes a while to read", "lines": ["a long text", "that takes a while to read"]}}]})",
                    r),
              "");
    const project::FrameNode& two = *p.frameAt(2);
    // Without lines the text asks to be laid out from its own line breaks.
    EXPECT_EQ(two.data.bubbleText, (std::u16string{editor::kBubbleFromPlainText, 0}));
    EXPECT_EQ(two.frame.bubbleStyle, 0);
    EXPECT_EQ(two.frame.bubbleTextColour, 0x0000FF); // the current style's look
    // The stored time is above the recorded 80 and is left unmarked as typed, so a later
    // recomputation may still change it.
    EXPECT_GT(two.frame.displayTime, 80);             // the reading time
    EXPECT_EQ(two.frame.displayTimeSet, 0);
    // A first text in another style takes that style's look.
    EXPECT_EQ(p.frameAt(3)->frame.bubbleStyle, 3);
    EXPECT_EQ(p.frameAt(3)->frame.bubbleBackColour, 0x00FF00u);
    // A typed display time stays.
    EXPECT_EQ(p.frameAt(4)->frame.displayTime, 500);
    EXPECT_EQ(p.frameAt(4)->data.bubbleText,
              editor::encodeBubbleLines({u"a long text", u"that takes a while to read"}));

    // The export leaves the lines out where they are the text's own.
    const EditScript out = editor::exportEdits(p);
    ASSERT_EQ(out.frames.size(), 3u);
    // Frame 2's lines come from its own text and are not written out; frame 4's explicit lines
    // are.
    EXPECT_FALSE((*out.frames[0].bubble)->lines);
    EXPECT_TRUE((*out.frames[2].bubble)->lines);

    // null takes the bubble away, speech included; the look stays in the record.
    p.frameAt(2)->data.speechText = u"say it";
    // r still holds the changes of the first run; the size check below shows that a new
    // application replaces them.
    ASSERT_EQ(apply(p, R"({"tavloEdits": 1, "frames": [{"frame": 2, "bubble": null}]})", r), "");
    EXPECT_FALSE(p.frameAt(2)->data.bubbleText);
    EXPECT_FALSE(p.frameAt(2)->data.bubblePlainText);
    EXPECT_FALSE(p.frameAt(2)->data.speechText);
    ASSERT_EQ(r.changes.size(), 1u);
    EXPECT_EQ(r.changes[0].before, 1);
    EXPECT_EQ(r.changes[0].after, 0);
    // Only frames 3 and 4 still have bubbles to export.
    EXPECT_EQ(editor::exportEdits(p).frames.size(), 2u);
}

TEST(EditScriptBubble, ChoosingTheCurrentLanguageSwitchesEveryFrame) {
    project::Project p = recording();
    editor::ApplyResult made;
    // Frame 2 gets the shared bubble with its Deutsch texts before a separate script switches the
    // language.
    ASSERT_EQ(apply(p, withBubble(R"("frame": 2)", test::kEveryBubbleKey), made), "");
    const std::string before = section(p);
    editor::ApplyResult r;
    // Setting only current switches every frame to that language's text, position and speech.
    ASSERT_EQ(apply(p, R"({"tavloEdits": 1, "languages": {"current": "Deutsch"}})", r), "");
    const project::FrameNode& f = *p.frameAt(2);
    EXPECT_EQ(f.data.bubblePlainText, u"Menü öffnen\ndann Speichern");
    EXPECT_EQ(f.frame.bubbleX, 31);
    EXPECT_EQ(f.data.speechText, u"Menü öffnen.");
    EXPECT_EQ(p.languages().current, 1);

    // The default language's texts are now an entry of their own, under "".
    const EditScript out = editor::exportEdits(p);
    ASSERT_EQ(out.frames.size(), 1u);
    const BubbleEdit& b = **out.frames[0].bubble;
    // The "" entry holds the text and position frame 2 had before the switch. Deutsch no longer
    // appears among the bubble's other languages, since its texts are now the bubble's own.
    ASSERT_TRUE(b.languages.count(""));
    EXPECT_EQ(b.languages.at("")->text, u"Open the menu\nthen choose Save");
    EXPECT_EQ(b.languages.at("")->position, (editor::BubblePoint{30, 20}));
    EXPECT_FALSE(b.languages.count("Deutsch"));
    EXPECT_EQ(out.languages->current, std::optional<std::string>("Deutsch"));

    // Undoing the switch restores the section saved just before it.
    editor::undoEdits(p, r.undo);
    EXPECT_EQ(section(p), before);
}

TEST(EditScriptBubble, RefusedWhereTheBubbleDoesNotFitTheProject) {
    struct Case {
        std::string script;
        std::string error;
    };
    // Frame 1's empty entry comes first, so every error about the bubble names frames[1].
    const auto one = [](const std::string& bubble) {
        return R"({"tavloEdits": 1, "frames": [{"frame": 1}, {"frame": 3, "bubble": {)" + bubble + "}}]}";
    };
    // For positions, an x of 64, a y of 48 and any negative value count as outside the 64 x 48
    // movie. A bubble language must be among the project's names, and "" is refused because the
    // current language's texts are the bubble's own.
    const Case cases[] = {
        {one(R"("position": [64, 10])"), "frames[1].bubble.position: [64, 10] is outside the movie (64x48)"},
        {one(R"("position": [0, -1])"), "frames[1].bubble.position: [0, -1] is outside the movie (64x48)"},
        {one(R"("tail": [10, 48])"), "frames[1].bubble.tail: [10, 48] is outside the movie (64x48)"},
        {one(R"("showUntil": 7)"), "frames[1].bubble.showUntil: frame 7 is past the last frame (6)"},
        {one(R"("showUntil": {"at": 6.5})"),
         "frames[1].bubble.showUntil: 6.50 s is past the end of the recording (6.00 s)"},
        {one(R"("languages": {"Deutsch": {}})"), "frames[1].bubble.languages.Deutsch: not a language of the project"},
        {one(R"("languages": {"": {}})"),
         "frames[1].bubble.languages.: the current language: its texts are the bubble's own"},
        {R"({"tavloEdits": 1, "languages": {"names": ["Deutsch"], "current": "Français"}})",
         "languages.current: \"Français\" is not among the names"},
        {R"({"tavloEdits": 1, "languages": {"names": ["Deutsch"], "current": "Deutsch"},
            "frames": [{"frame": 2, "bubble": {"languages": {"English": {"position": [70, 0]}}}}]})",
         "frames[0].bubble.languages.English: not a language of the project"},
        {R"({"tavloEdits": 1, "languages": {"names": ["Deutsch"]},
            "frames": [{"frame": 2, "bubble": {"languages": {"Deutsch": {"position": [70, 0]}}}}]})",
         "frames[0].bubble.languages.Deutsch.position: [70, 0] is outside the movie (64x48)"},
    };
    // Each case starts from a fresh project and must leave both the saved section and the language
    // list untouched, even where the languages part alone was valid.
    for (const Case& c : cases) {
        project::Project p = recording();
        const std::string before = section(p);
        editor::ApplyResult r;
        EXPECT_EQ(apply(p, c.script, r), c.error);
        EXPECT_EQ(section(p), before) << c.error;
        EXPECT_TRUE(p.languages().names.empty()) << c.error;
    }
    // Once a language is current, leaving it out of the names is refused.
    project::Project p = recording();
    editor::ApplyResult r;
    ASSERT_EQ(apply(p, R"({"tavloEdits": 1, "languages": {"names": ["Deutsch"], "current": "Deutsch"}})", r), "");
    EXPECT_EQ(apply(p, R"({"tavloEdits": 1, "languages": {"names": ["English"]}})", r),
              "languages.names: leaves out the current language \"Deutsch\"");
}

TEST(EditScriptBubble, TextsAreBoundedAt1MiB) {
    // kMaxScriptTextBytes is the longest text accepted; one byte more is refused with the 1 MiB
    // message.
    std::string big(editor::kMaxScriptTextBytes, 'x');
    ScriptError e;
    EXPECT_TRUE(editor::readEditScript(withBubble(R"("frame": 1)", R"({"text": ")" + big + "\"}"), e)) << e.text();
    big += "x";
    EXPECT_FALSE(editor::readEditScript(withBubble(R"("frame": 1)", R"({"text": ")" + big + "\"}"), e));
    EXPECT_EQ(e.text(), "frames[0].bubble.text: longer than 1 MiB");
    // Each line is just over half the limit, so two of them together are over it: the limit
    // applies to all the lines taken together.
    const std::string half(editor::kMaxScriptTextBytes / 2 + 1, 'y');
    EXPECT_FALSE(editor::readEditScript(
        withBubble(R"("frame": 1)", R"({"lines": [")" + half + R"(", ")" + half + "\"]}"), e));
    EXPECT_EQ(e.text(), "frames[0].bubble.lines: longer than 1 MiB");
}
