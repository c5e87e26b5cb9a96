/*
 * Collects actions, labels and branches that name a label, in order, and resolves the branches
 * when assemble is called. The first pass sums the encoded lengths of the actions to find each
 * label's byte position; a label adds no bytes. The second pass gives each Jump and If its signed
 * 16-bit offset to its label. The items are kept, so assemble can run again and give the same
 * result.
 */
#include "swf/assembler.h"

#include "swf/write.h"

#include <cstdint>
#include <map>

namespace tavlo::swf {

void ScriptAssembler::add(Action a) {
    items_.push_back({std::move(a), {}, {}, false});
}

void ScriptAssembler::add(const std::vector<Action>& actions) {
    for (const Action& a : actions) add(a);
}

void ScriptAssembler::label(const std::string& name) {
    // The ActionCode is only a placeholder: both passes skip label items, so it is never measured
    // or emitted.
    items_.push_back({ActionCode{}, {}, name, true});
}

void ScriptAssembler::jumpTo(const std::string& label) {
    // The branch is stored with a zero offset; assemble fills it in once every label's position is
    // known.
    items_.push_back({ActionJump{}, label, {}, false});
}

void ScriptAssembler::ifTrueTo(const std::string& label) {
    items_.push_back({ActionIf{}, label, {}, false});
}

std::optional<std::vector<Action>> ScriptAssembler::assemble(std::string* error) const {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<Action>> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Where every label stands, in bytes from the script's start.
    std::map<std::string, long long> labels;
    long long at = 0;
    for (const Item& item : items_) {
        if (item.isLabel) {
            // A duplicate name fails at once, because a second position would make the target
            // ambiguous.
            if (!labels.emplace(item.label, at).second) return fail("the label \"" + item.label + "\" is given twice");
            continue;
        }
        at += static_cast<long long>(actionLength(item.action));
    }
    std::vector<Action> out;
    at = 0;
    for (const Item& item : items_) {
        if (item.isLabel) continue;
        Action a = item.action;
        const long long end = at + static_cast<long long>(actionLength(a));
        if (!item.target.empty()) {
            const auto found = labels.find(item.target);
            if (found == labels.end()) return fail("no label \"" + item.target + "\"");
            // A branch counts from the end of its own action.
            const long long offset = found->second - end;
            if (offset < INT16_MIN || offset > INT16_MAX)
                return fail("the branch to \"" + item.target + "\" reaches " + std::to_string(offset) +
                            " bytes, beyond a 16-bit offset");
            // Only jumpTo and ifTrueTo set a target, so one of these two always matches.
            if (auto* j = std::get_if<ActionJump>(&a)) j->offset = std::int16_t(offset);
            if (auto* i = std::get_if<ActionIf>(&a)) i->offset = std::int16_t(offset);
        }
        out.push_back(std::move(a));
        at = end;
    }
    return out;
}

} // namespace tavlo::swf
