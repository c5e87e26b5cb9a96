#pragma once
// What the player style dialog decides, without widgets: the bar options being chosen, the scheme
// list with its "?" entry, when "添加" and "删除(&D)" are offered, and which names "添加" takes.
#include "movie/bar_schemes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::gui {

class PlayerStyleModel {
public:
    PlayerStyleModel(const movie::BarOptions& options, std::vector<movie::BarScheme> userSchemes);

    // The options as chosen. Colours go through setColour and chooseScheme, which keep the
    // selected scheme in step; the other fields may be set here.
    movie::BarOptions& options() { return options_; }
    const movie::BarOptions& options() const { return options_; }
    const std::vector<movie::BarScheme>& userSchemes() const { return user_; }

    // The list as shown: the built-in schemes, the user's, then "?" while the colours match none.
    std::vector<std::string> schemeNames() const;
    int selected() const { return selected_; }
    bool unmatched() const { return selected_ < 0; }
    // The row of the selection in schemeNames (the "?" row while unmatched).
    int selectedRow() const;
    // Takes the colours of the scheme in that row; the "?" row changes nothing.
    void chooseScheme(int row);

    // 0 symbol, 1 border, 2 button, 3 rollover, 4 pressed, 5 panel; 0x00RRGGBB.
    std::uint32_t colour(int part) const;
    void setColour(int part, std::uint32_t rgb);

    // Colours that are a scheme already need no new one.
    bool canAdd() const;
    // Built-in schemes stay.
    bool canDelete() const;

    struct Refusal {
        std::string title; // empty: refused without a message
        std::string text;
    };
    // Adds the colours as a scheme called `name` and selects it, or says why not.
    std::optional<Refusal> add(const std::string& name);
    // The question "删除(&D)" asks, and the deletion on Yes; afterwards the colours are unmatched
    // unless another scheme has them.
    std::string deleteTitle() const { return "Delete color scheme"; }
    std::string deleteQuestion() const;
    void deleteSelected();

private:
    int schemeCount() const;
    const movie::BarScheme& scheme(int index) const;
    void match();

    movie::BarOptions options_;
    std::vector<movie::BarScheme> user_;
    int selected_ = -1; // built-in schemes first, then the user's; -1 none
};

} // namespace tavlo::gui
