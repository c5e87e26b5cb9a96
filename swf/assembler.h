#pragma once
// Action scripts with branches to labels: If and Jump name a label, and their offsets come from
// the encoded sizes of the actions between, so no offset is counted by hand and none wraps.
#include "swf/types.h"

#include <optional>
#include <string>
#include <vector>

namespace tavlo::swf {

class ScriptAssembler {
public:
    void add(Action a);
    void add(const std::vector<Action>& actions);
    // The place the next action will take.
    void label(const std::string& name);
    void jumpTo(const std::string& label);
    // Pops a value and branches when it is true.
    void ifTrueTo(const std::string& label);

    // The actions with their branch offsets; nothing when a label is missing or given twice, or a
    // branch reaches further than a signed 16-bit offset can (`error` says which).
    std::optional<std::vector<Action>> assemble(std::string* error = nullptr) const;

private:
    struct Item {
        Action action;
        std::string target; // a branch's label; empty for other actions
        std::string label;  // a label standing here; the item has no action then
        bool isLabel = false;
    };
    std::vector<Item> items_;
};

} // namespace tavlo::swf
