#include "app/gui/editor/spell_language.h"

#include <QLocale>

namespace tavlo::gui {

std::string dictionaryLanguageFor(const std::string& languageName) {
    const QString name = QString::fromStdString(languageName).trimmed();
    if (name.isEmpty()) return {};
    // A code first: "de", "de_DE", "de-DE".
    const QLocale byCode(name);
    if (byCode.language() != QLocale::C && name.size() <= 6) return byCode.name().toStdString();
    // Exact English or native names, then a native name holding it ("中文" in "简体中文").
    for (const bool exact : {true, false}) {
        for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
            const auto language = QLocale::Language(l);
            const QLocale locale(language);
            if (locale.language() != language) continue; // no locale data for it
            const QString native = locale.nativeLanguageName();
            const bool match = exact ? QLocale::languageToString(language).compare(name, Qt::CaseInsensitive) == 0 ||
                                           native.compare(name, Qt::CaseInsensitive) == 0
                                     : name.size() >= 2 && native.contains(name, Qt::CaseInsensitive);
            if (match) return locale.name().toStdString();
        }
    }
    return {};
}

} // namespace tavlo::gui
