// Bubble languages are named freely; the spell checker gets the locale they stand for.
#include "app/gui/editor/spell_language.h"
#include "tests/app/gui/test_application.h"

#include <gtest/gtest.h>

namespace tavlo::gui {
namespace {

TEST(SpellLanguage, NamesCodesAndNativeNamesGiveTheLocale) {
    test::testApplication();
    struct Case {
        const char* name;
        const char* language; // the code's language part; "" = the default dictionary
    } cases[] = {
        {"", ""},        {"de_DE", "de"},   {"de-AT", "de"},  {"fr", "fr"},         {"German", "de"},
        {"deutsch", "de"}, {"Français", "fr"}, {"中文", "zh"}, {"English", "en"}, {"Klingonish", ""},
    };
    for (const Case& c : cases) {
        const std::string code = dictionaryLanguageFor(c.name);
        EXPECT_EQ(code.substr(0, code.find('_')), c.language) << c.name << " gave " << code;
    }
}

} // namespace
} // namespace tavlo::gui
