#pragma once
// Spell checking of bubble texts with the system's hunspell dictionaries, and the walk of "拼写检查"
// (F7): from the current frame through the following frames' bubbles, round to the frame it began
// at, stopping at every frame whose text has errors.
#include "project/project.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::editor {

inline constexpr const char* kDictionaryFolder = "/usr/share/hunspell";
inline constexpr const char* kDefaultDictionary = "en_US";
inline constexpr const char* kSpellCheckUnavailable = "Spell check not available.";
inline constexpr const char* kSpellCheckDone = "完成拼写检查.     ";

struct Misspelling {
    std::string word;       // as written (UTF-8)
    std::size_t offset = 0; // bytes into the UTF-8 text
    int position = 0;       // the same place in UTF-16 units, as a text box counts
    int length = 0;         // UTF-16 units
    std::vector<std::string> suggestions;
    bool operator==(const Misspelling&) const = default;
};

class SpellChecker {
public:
    // The dictionary of `language` ("de_DE", "de-DE" or "de") in `folder`, else the default one.
    explicit SpellChecker(const std::string& language = kDefaultDictionary,
                          const std::string& folder = kDictionaryFolder);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // False when no dictionary could be opened ("Spell check not available.").
    bool available() const;
    // The name of the dictionary in use ("en_US"), "" when none.
    const std::string& dictionary() const { return name_; }

    // The misspelt words of a UTF-8 text in their order. Words are runs of letters and of the
    // dictionary's word characters, an apostrophe between two of them included; web and mail
    // addresses and file paths are not checked.
    std::vector<Misspelling> check(const std::string& text, bool withSuggestions = true) const;
    bool correct(const std::string& word) const;
    std::vector<std::string> suggest(const std::string& word) const;

    // The dictionary name `language` stands for in `folder`: the exact name, else the first
    // dictionary of that language, else the default one; "" when none is installed.
    static std::string findDictionary(const std::string& language, const std::string& folder);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
    std::string name_;
};

// One stop of the walk: a frame whose bubble text has errors.
struct SpellStop {
    project::FrameNode* frame = nullptr;
    int index = 0; // 0-based place in the current row
    std::vector<Misspelling> errors;
};

// The walk over the current row's bubble texts. It checks the start frame first, then the frames
// after it, wrapping past the last frame to the first, and ends before the start frame comes
// round again. Texts are read when reached, so corrections made at a stop are seen.
class SpellWalk {
public:
    SpellWalk(const project::Project& project, const SpellChecker& checker, int startIndex);
    // The next frame with errors (with suggestions), or nothing when the walk is back at the start
    // frame: then "完成拼写检查.     " is shown and the window returns to startIndex().
    std::optional<SpellStop> next();
    bool done() const { return done_; }
    int startIndex() const;

private:
    const project::Project& project_;
    const SpellChecker& checker_;
    project::FrameNode* start_;
    int startIndex_;
    project::FrameNode* nextFrame_; // the frame to check next, followed while frames come and go
    int position_;                  // its place, used when it has left the row
    int visited_ = 0;               // frames checked; the walk never checks more than the row holds
    bool done_ = false;
};

} // namespace tavlo::editor
