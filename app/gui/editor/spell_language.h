#pragma once
// The dictionary language of a bubble-text language. Users name their languages freely ("Deutsch",
// "German", "de_DE"); the spell checker wants a locale code.
#include <string>

namespace tavlo::gui {

// A locale code ("de_DE") for a language name or code, English or native; "" for the default
// language and for names no locale has (the checker then takes its default dictionary).
std::string dictionaryLanguageFor(const std::string& languageName);

} // namespace tavlo::gui
