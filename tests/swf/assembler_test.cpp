// Scripts with branches to labels: offsets from the encoded sizes, every branch landing on an
// action boundary, and the scripts it must refuse.
#include "swf/assembler.h"
#include "swf/script.h"
#include "swf/write.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>


namespace tavlo::swf {
namespace {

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
    const test::WalkedScript w = test::walkScript(*out);
    ASSERT_EQ(w.targets.size(), 3u);
    EXPECT_TRUE(w.branchesOnBoundaries());
    EXPECT_EQ(w.targets[2], 0) << "the jump back goes to the first action";
    EXPECT_EQ(w.targets[1], w.starts.back()) << "the jump to the end goes past the last action";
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
