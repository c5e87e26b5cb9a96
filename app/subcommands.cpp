/*
 * Gathers the six subcommands into one fixed, ordered list and finds one by its exact name.
 */
#include "app/subcommands.h"

namespace tavlo {

extern const Subcommand kRecordCommand;
extern const Subcommand kControlCommand;
extern const Subcommand kFrameCommand;
extern const Subcommand kInfoCommand;
extern const Subcommand kPublishCommand;
extern const Subcommand kEditsCommand;

const std::vector<Subcommand>& subcommands() {
    // Built once, on the first call, so the pointers that findSubcommand returns stay valid for
    // the rest of the run.
    static const std::vector<Subcommand> list = {kRecordCommand, kControlCommand, kFrameCommand,
                                                 kInfoCommand,   kPublishCommand, kEditsCommand};
    return list;
}

const Subcommand* findSubcommand(const std::string& name) {
    // The first match in list order wins; an unknown name gives nullptr.
    for (const Subcommand& s : subcommands())
        if (name == s.name) return &s;
    return nullptr;
}

} // namespace tavlo
