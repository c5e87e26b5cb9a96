/*
 * Holds the bar options being edited and the index of the scheme whose colours they equal.
 * Built-in schemes come first in the index and the user's follow. The constructor and each real
 * colour change run match, which takes the first scheme with equal colours, so selected_ is -1
 * exactly when none fits, and the list then ends in a "?" row. chooseScheme and add set the
 * selection directly, deleteSelected recomputes it, and canAdd and canDelete guard add and
 * deleteSelected.
 */
#include "app/gui/editor/player_style_model.h"

#include <algorithm>

namespace tavlo::gui {

namespace {

// The options' colour field for a part (symbol … panel), const or not.
template <typename Options> auto& colourField(Options& o, int part) {
    // Out-of-range parts are clamped rather than rejected, so part -3 reaches the symbol colour
    // and part 9 the panel colour.
    switch (std::clamp(part, 0, 5)) {
    case 0: return o.symbolColour;
    case 1: return o.borderColour;
    case 2: return o.buttonColour;
    case 3: return o.rolloverColour;
    case 4: return o.pressedColour;
    default: return o.panelColour;
    }
}

// Also true for an empty string, so add refuses "" as well as names made only of spaces and tabs.
bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

} // namespace

PlayerStyleModel::PlayerStyleModel(const movie::BarOptions& options, std::vector<movie::BarScheme> userSchemes)
    : options_(options), user_(std::move(userSchemes)) {
    match();
}

int PlayerStyleModel::schemeCount() const {
    return int(movie::builtInBarSchemes().size() + user_.size());
}

const movie::BarScheme& PlayerStyleModel::scheme(int index) const {
    // Indices below the built-in count pick a built-in scheme and the rest index user_ after
    // subtracting that count; with 4 built-ins, index 5 is user_[1].
    const auto builtIn = movie::builtInBarSchemes();
    return index < int(builtIn.size()) ? builtIn[std::size_t(index)] : user_[std::size_t(index) - builtIn.size()];
}

void PlayerStyleModel::match() {
    const movie::BarColours colours = movie::barColoursOf(options_);
    // The loop stops at the first match, so when two schemes share colours the earlier one,
    // built-in before user, is selected.
    selected_ = -1;
    for (int i = 0; i < schemeCount() && selected_ < 0; ++i)
        if (scheme(i).colours == colours) selected_ = i;
}

std::vector<std::string> PlayerStyleModel::schemeNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < schemeCount(); ++i) names.push_back(scheme(i).name);
    if (unmatched()) names.push_back("?");
    return names;
}

int PlayerStyleModel::selectedRow() const {
    // The "?" row sits just after the last scheme, so its row number equals schemeCount.
    return unmatched() ? schemeCount() : selected_;
}

void PlayerStyleModel::chooseScheme(int row) {
    if (row < 0 || row >= schemeCount()) return;
    movie::applyBarScheme(scheme(row), options_);
    selected_ = row; // even when an earlier scheme has the same colours
}

std::uint32_t PlayerStyleModel::colour(int part) const {
    return colourField(options_, part);
}

void PlayerStyleModel::setColour(int part, std::uint32_t rgb) {
    std::uint32_t& field = colourField(options_, part);
    // Only the low 24 bits are kept, so 0xFF123456 stores 0x123456. An unchanged value returns
    // before match, which leaves a selection made by chooseScheme as it was.
    if (field == (rgb & 0xFFFFFF)) return;
    field = rgb & 0xFFFFFF;
    match();
}

bool PlayerStyleModel::canAdd() const {
    return unmatched() && int(user_.size()) < movie::kMaxUserBarSchemes;
}

bool PlayerStyleModel::canDelete() const {
    // Only rows past the built-ins qualify; -1 is below any count, so nothing is deletable while
    // unmatched.
    return selected_ >= int(movie::builtInBarSchemes().size());
}

std::optional<PlayerStyleModel::Refusal> PlayerStyleModel::add(const std::string& name) {
    // Names the state file could not hold back are not taken; the name box keeps to them.
    if (!canAdd() || blank(name) || movie::utf8Length(name) > std::size_t(movie::kMaxBarSchemeNameLength) ||
        name.find_first_of("\r\n") != std::string::npos)
        return Refusal{};
    // Duplicates are looked for only among the user's schemes.
    if (movie::findBarScheme(name, user_))
        return Refusal{"Duplicate scheme name",
                       "The color scheme " + name + " already exists.    \nPlease use another name.    "};
    user_.push_back({name, movie::barColoursOf(options_)});
    // The new scheme is last in the combined list, so it becomes the selection without running
    // match.
    selected_ = schemeCount() - 1;
    return std::nullopt;
}

std::string PlayerStyleModel::deleteQuestion() const {
    // With no selection the name is empty and the question reads "...delete the  color scheme ?".
    const std::string name = selected_ >= 0 ? scheme(selected_).name : std::string();
    return "Are you sure you want to delete the " + name + " color scheme ?     ";
}

void PlayerStyleModel::deleteSelected() {
    if (!canDelete()) return;
    // Converts the combined index to a user_ index; match then selects whichever scheme, if any,
    // still has the current colours.
    user_.erase(user_.begin() + (selected_ - int(movie::builtInBarSchemes().size())));
    match();
}

} // namespace tavlo::gui
