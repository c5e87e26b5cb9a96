/*
 * Edits and reads the project's language list: names are checked and placed into slots, where slot
 * n is names[n − 1] and slot 0, the default, has no entry. Choosing a language and the
 * previous-language toggle both go through project::switchLanguage, while the menu and the title
 * only read the list.
 */
#include "editor/bubble_languages.h"

#include "editor/frame_label.h"
#include "project/language_texts.h"

#include <algorithm>

namespace tavlo::editor {

namespace {

// Slot 0 is the default language and holds no name, so the names vector may reach one less than
// the slot count.
constexpr int kMaxNames = project::LanguageList::kSlots - 1;

// Characters of a UTF-8 text: every byte that does not continue a sequence.
int characterCount(const std::string& s) {
    // Only lead bytes are counted, so a two-byte character such as "é" counts once.
    return int(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Every control byte below 32 is refused, a tab as well as a line break.
bool isOneLine(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

bool namesLanguage(const project::LanguageList& l, int slot) {
    return slot >= 1 && slot <= int(l.names.size()) && !l.names[std::size_t(slot) - 1].empty();
}

} // namespace

AddedLanguage addLanguage(project::LanguageList& list, const std::string& name) {
    const int length = characterCount(name);
    if (length < 1 || length > kMaxLanguageNameLength || !isOneLine(name)) return {AddLanguage::Invalid, 0};
    auto& names = list.names;
    if (const auto at = std::find(names.begin(), names.end(), name); at != names.end())
        return {AddLanguage::Present, int(at - names.begin()) + 1};
    // An emptied slot is reused before the list grows, so the slot numbers of other names never
    // shift.
    const auto freeSlot = std::find(names.begin(), names.end(), std::string());
    if (freeSlot != names.end()) {
        *freeSlot = name;
        return {AddLanguage::Added, int(freeSlot - names.begin()) + 1};
    }
    if (int(names.size()) >= kMaxNames) return {AddLanguage::Full, 0};
    names.push_back(name);
    return {AddLanguage::Added, int(names.size())};
}

bool chooseLanguage(project::Project& p, int index) {
    const project::LanguageList& l = p.languages();
    if (index == l.current || (index != 0 && !namesLanguage(l, index))) return false;
    project::switchLanguage(p, index);
    return true;
}

int previousLanguageSlot(const project::LanguageList& l) {
    // Example: current 2 and previous 2 give slot 3; if slot 3 has no name the answer is 0.
    const int target = l.previous != l.current ? l.previous : l.current + 1;
    return namesLanguage(l, target) ? target : 0;
}

bool switchToPreviousLanguage(project::Project& p) {
    const int target = previousLanguageSlot(p.languages());
    // With current 0, previous 0 and slot 1 unnamed the target is 0 again, so nothing switches.
    if (target == p.languages().current) return false;
    project::switchLanguage(p, target);
    return true;
}

std::vector<LanguageMenuEntry> languageMenu(const project::LanguageList& l) {
    // The default entry is also checked when the current slot names nothing, so exactly one entry
    // ends up checked.
    std::vector<LanguageMenuEntry> menu{{0, "默认(&D)", l.current == 0 || !namesLanguage(l, l.current)}};
    for (int slot = 1; slot <= int(l.names.size()); ++slot)
        if (namesLanguage(l, slot)) menu.push_back({slot, l.names[std::size_t(slot) - 1], slot == l.current});
    return menu;
}

std::string languageWindowTitle(const project::Project& p, const std::string& projectName,
                                std::optional<long long> exportedBytes) {
    return windowTitle(projectName, exportedBytes, p.languages().currentName());
}

} // namespace tavlo::editor
