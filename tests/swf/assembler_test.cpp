// Scripts with branches to labels: offsets from the encoded sizes, every branch landing on an
// action boundary, and the scripts it must refuse.
#include "swf/assembler.h"
#include "swf/script.h"
#include "swf/write.h"

#include <gtest/gtest.h>

#include <set>

namespace tavlo::swf {
namespace {

// The byte offsets where actions start in an encoded script, walked over the bytes themselves
// (codes from 0x80 carry a 16-bit length), and each branch's target offset.
struct Walked {
    std::set<long> starts;
    std::vector<long> targets;
};

Walked walk(const std::vector<Action>& actions) {
    SwfStream s;
    for (const Action& a : actions) writeAction(s, a);
    const std::vector<std::uint8_t>& b = s.bytes();
    Walked w;
    std::size_t at = 0;
    while (at < b.size()) {
        w.starts.insert(long(at));
        const std::uint8_t code = b[at];
        std::size_t length = 1;
        if (code >= 0x80) length = 3 + std::size_t(b[at + 1] | b[at + 2] << 8);
        if (code == 0x99 || code == 0x9D) // Jump, If
            w.targets.push_back(long(at + length) + std::int16_t(b[at + 3] | b[at + 4] << 8));
        at += length;
    }
    w.starts.insert(long(b.size())); // the end of the script is a place to branch to
    return w;
}

TEST(ScriptAssembler, BranchesLandOnActionBoundariesForwardsAndBack) {
    ScriptAssembler a;
    a.label("top");
    a.add({pushString("/control:flag00001"), ActionCode{op::GetVariable}, pushString("1"), ActionCode{0x13}});
    a.ifTrueTo("seek");
    a.jumpTo("end");
    a.label("seek");
    a.add({pushString("/control:line00001"), ActionCode{op::GetVariable}, ActionGotoFrame2{true}});
    a.jumpTo("top");
    a.label("end");
    std::string error;
    const auto out = a.assemble(&error);
    ASSERT_TRUE(out) << error;
    const Walked w = walk(*out);
    ASSERT_EQ(w.targets.size(), 3u);
    for (long t : w.targets) EXPECT_TRUE(w.starts.count(t)) << "a branch to byte " << t;
    EXPECT_EQ(w.targets[2], 0) << "the jump back goes to the first action";
    EXPECT_EQ(w.targets[1], *w.starts.rbegin()) << "the jump to the end goes past the last action";
}

TEST(ScriptAssembler, RefusesMissingAndTwiceGivenLabelsAndBranchesTooFar) {
    std::string error;
    ScriptAssembler missing;
    missing.jumpTo("nowhere");
    EXPECT_FALSE(missing.assemble(&error));
    EXPECT_EQ(error, "no label \"nowhere\"");

    ScriptAssembler twice;
    twice.label("x");
    twice.label("x");
    EXPECT_FALSE(twice.assemble(&error));
    EXPECT_EQ(error, "the label \"x\" is given twice");

    // 40,000 bytes between a branch and its label: beyond a signed 16-bit offset.
    ScriptAssembler far;
    far.ifTrueTo("after");
    for (int i = 0; i < 4000; ++i) far.add(pushString("123456"));
    far.label("after");
    EXPECT_FALSE(far.assemble(&error));
    EXPECT_NE(error.find("beyond a 16-bit offset"), std::string::npos) << error;
}

} // namespace
} // namespace tavlo::swf
