#pragma once
// Bubble-text languages of the edit window: adding a name, choosing a language, "上一个语言"
// (Alt+L), the "语言" submenu and the window title while a language is chosen. The list is kept
// in the project's settings block (project::LanguageList, slot 0 = the default language).
#include "project/project.h"

#include <optional>
#include <string>
#include <vector>

namespace tavlo::editor {

inline constexpr const char* kAddLanguagePrompt = "输入新语言";
inline constexpr const char* kLanguagesFullText =
    "No more languages can be added: a project holds at most 254 besides the default.";
inline constexpr int kMaxLanguageNameLength = 64; // characters

enum class AddLanguage {
    Added,
    Present, // the name is there already: nothing added
    Invalid, // empty, longer than 64 characters, or more than one line
    Full,    // every slot is taken: say kLanguagesFullText
};

struct AddedLanguage {
    AddLanguage result = AddLanguage::Invalid;
    int slot = 0; // the slot (1..254) of the name added or found
};

// "添加语言(&A)...": the name goes into the first free slot (a slot whose name is empty, else a new
// one after the last).
AddedLanguage addLanguage(project::LanguageList& list, const std::string& name);

// Makes slot `index` (0 = default) the current language of every frame, remembering the one before.
// False when it is current already or names no language.
bool chooseLanguage(project::Project& p, int index);

// The slot "上一个语言" goes to: the previous language; when it equals the current one, the next
// slot; a slot without a name is the default language.
int previousLanguageSlot(const project::LanguageList& list);
// "上一个语言" (Alt+L). False when nothing changed.
bool switchToPreviousLanguage(project::Project& p);

// One entry of the "语言" submenu: "默认(&D)", then the names.
struct LanguageMenuEntry {
    int slot = 0;
    std::string text;
    bool checked = false;
    bool operator==(const LanguageMenuEntry&) const = default;
};
std::vector<LanguageMenuEntry> languageMenu(const project::LanguageList& list);

// The edit window's title: "[%s] %s - Tavlo" while a language other than the default is chosen.
std::string languageWindowTitle(const project::Project& p, const std::string& projectName,
                                std::optional<long long> exportedBytes = std::nullopt);

} // namespace tavlo::editor
