/*
 * Finds spelling mistakes in bubble text with Hunspell. SpellChecker picks a dictionary file pair
 * from a folder, and its Engine converts words to and from the dictionary's character set when
 * that is not UTF-8. check splits UTF-8 text into words, leaves addresses and paths alone, and
 * reports each unknown word with its byte offset and its UTF-16 position and length. SpellWalk
 * visits the current row's frames once, from a chosen frame and wrapping, and stops at each frame
 * whose text has mistakes.
 */
#include "editor/spell_check.h"

#include "core/file_util.h"
#include "project/text_convert.h"

#include <hunspell.hxx>
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <dirent.h>
#include <string_view>

namespace tavlo::editor {

namespace {

struct CodePoint {
    char32_t value;
    std::size_t offset; // bytes
    std::size_t size;   // bytes
    int utf16;          // UTF-16 units before it
};

// UTF-8 into code points with their places; a broken sequence is one U+FFFD per byte.
std::vector<CodePoint> decode(std::string_view s) {
    std::vector<CodePoint> out;
    int utf16 = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four; a continuation byte or any other lead gets 0 and fails the check below.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        bool ok = n > 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            ok = (t & 0xC0) == 0x80;
            // For C3 A9, c starts as 0x03 and becomes 0x03 << 6 | 0x29 = 0xE9.
            c = (c << 6) | (t & 0x3F);
        }
        if (!ok) {
            n = 1;
            c = 0xFFFD;
        }
        out.push_back({c, i, n, utf16});
        utf16 += c >= 0x10000 ? 2 : 1;
        i += n;
    }
    return out;
}

// Converts between character sets; nothing when a character has no place in the target.
std::optional<std::string> convert(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return std::nullopt;
    // The output gets four bytes per input byte plus 16, and whatever is left unused in ol after
    // the call is cut off; iconv moves the pointers and counts, so copies are passed.
    std::string in = text, out(text.size() * 4 + 16, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // Any failure, including a character the target set lacks or a full output buffer, gives
    // nothing.
    if (r == std::size_t(-1)) return std::nullopt;
    out.resize(out.size() - ol);
    return out;
}

// Letters are the characters that have a case, as the dictionaries' word lists count them: Latin,
// Greek, Cyrillic and the like, but not scripts without case (CJK text is never a word).
bool isCasedLetter(char32_t c) {
    // Made once on the first call; when the system has no C.UTF-8 locale it stays null and the
    // fallback below is used.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    if (c >= 0x10000) return false;
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    // Without the locale, letters from 0xC0 up to 0x24F count, except the multiplication and
    // division signs.
    if (!utf8) return c >= 0xC0 && c < 0x250 && c != 0xD7 && c != 0xF7;
    const auto w = static_cast<wint_t>(c);
    // A character counts when it is classed as upper or lower case, or when a case mapping changes
    // it.
    return iswupper_l(w, utf8) || iswlower_l(w, utf8) || towupper_l(w, utf8) != w || towlower_l(w, utf8) != w;
}

bool dictionaryThere(const std::string& folder, const std::string& name) {
    return fileExists(folder + "/" + name + ".dic") && fileExists(folder + "/" + name + ".aff");
}

} // namespace

struct SpellChecker::Engine {
    Hunspell hunspell;
    bool utf8;
    std::string encoding;
    std::vector<char32_t> wordChars; // sorted

    Engine(const std::string& aff, const std::string& dic) : hunspell(aff.c_str(), dic.c_str()) {
        // Non-UTF-8 dictionaries keep words, word characters and suggestions in their own set, so
        // spell and suggest convert each way.
        encoding = hunspell.get_dict_encoding();
        utf8 = encoding == "UTF-8" || encoding == "utf-8";
        if (utf8) {
            for (const w_char& w : hunspell.get_wordchars_utf16())
                wordChars.push_back(char32_t(w.h << 8 | w.l));
        } else if (auto chars = convert(hunspell.get_wordchars_cpp(), "UTF-8", encoding.c_str())) {
            for (const CodePoint& c : decode(*chars)) wordChars.push_back(c.value);
        }
        std::sort(wordChars.begin(), wordChars.end());
    }

    bool wordChar(char32_t c) const {
        return isCasedLetter(c) || std::binary_search(wordChars.begin(), wordChars.end(), c);
    }

    bool spell(const std::string& word) {
        if (utf8) return hunspell.spell(word);
        // A word that the dictionary's set cannot hold is reported as misspelled.
        const auto w = convert(word, encoding.c_str(), "UTF-8");
        return w && hunspell.spell(*w);
    }

    std::vector<std::string> suggest(const std::string& word) {
        if (utf8) return hunspell.suggest(word);
        const auto w = convert(word, encoding.c_str(), "UTF-8");
        if (!w) return {};
        std::vector<std::string> out;
        for (const std::string& s : hunspell.suggest(*w))
            if (auto u = convert(s, "UTF-8", encoding.c_str())) out.push_back(*u);
        return out;
    }
};

std::string SpellChecker::findDictionary(const std::string& language, const std::string& folder) {
    std::string name = language;
    // 'en-US' becomes 'en_US', the form the dictionary file names use.
    std::replace(name.begin(), name.end(), '-', '_');
    if (!name.empty() && name.find('/') == std::string::npos && dictionaryThere(folder, name)) return name;
    // "de" (or "de_XX" not installed): the first installed dictionary of that language.
    const std::string prefix = name.substr(0, name.find('_')) + "_";
    std::vector<std::string> found;
    // For 'de_CH' the prefix is 'de_'; an empty language gives just '_', and the folder scan is
    // skipped.
    if (prefix.size() > 1) {
        if (DIR* d = opendir(folder.c_str())) {
            while (const dirent* e = readdir(d)) {
                const std::string file = e->d_name;
                if (file.size() > 4 && file.ends_with(".dic") && file.starts_with(prefix)) {
                    const std::string candidate = file.substr(0, file.size() - 4);
                    if (dictionaryThere(folder, candidate)) found.push_back(candidate);
                }
            }
            closedir(d);
        }
    }
    // Among several matches the alphabetically smallest wins, e.g. de_AT before de_DE, whatever
    // order readdir gives.
    if (!found.empty()) return *std::min_element(found.begin(), found.end());
    // With no match for the language, the pick falls back to kDefaultDictionary, or to an empty
    // name when that pair is not installed either.
    return dictionaryThere(folder, kDefaultDictionary) ? kDefaultDictionary : "";
}

SpellChecker::SpellChecker(const std::string& language, const std::string& folder) {
    name_ = findDictionary(language, folder);
    // Without a dictionary no engine exists; available is false and check finds nothing.
    if (name_.empty()) return;
    const std::string base = folder + "/" + name_;
    engine_ = std::make_unique<Engine>(base + ".aff", base + ".dic");
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::available() const {
    return engine_ != nullptr;
}

bool SpellChecker::correct(const std::string& word) const {
    return !engine_ || engine_->spell(word);
}

std::vector<std::string> SpellChecker::suggest(const std::string& word) const {
    return engine_ ? engine_->suggest(word) : std::vector<std::string>{};
}

std::vector<Misspelling> SpellChecker::check(const std::string& text, bool withSuggestions) const {
    std::vector<Misspelling> out;
    if (!engine_) return out;
    const std::vector<CodePoint> cps = decode(text);
    const std::size_t n = cps.size();
    auto word = [&](std::size_t i) { return i < n && engine_->wordChar(cps[i].value); };

    // Addresses: a run of word characters and the punctuation of paths and addresses that holds
    // "@", "://" or ":\", or begins with "/", is left alone.
    std::vector<char> address(n, 0);
    {
        static constexpr std::u32string_view pathChars = U"-_\\.:/~%*$[]?!";
        bool inRun = false, isAddress = false;
        std::size_t runStart = 0;
        // i runs one past the end with a blank standing in, so a run that reaches the end of the
        // text is closed and marked too.
        for (std::size_t i = 0; i <= n; ++i) {
            const char32_t c = i < n ? cps[i].value : U' ';
            if (!inRun) {
                if (word(i) || c == U'/') {
                    inRun = true;
                    runStart = i;
                    isAddress = c == U'/';
                }
                continue;
            }
            const bool scheme =
                c == U':' && i + 2 < n && cps[i + 1].value == U'/' && cps[i + 2].value == U'/';
            const bool drive = c == U':' && i + 1 < n && cps[i + 1].value == U'\\';
            // '@', '://' or ':\' anywhere inside the run marks the whole run, and these characters
            // stay part of it.
            if (c == U'@' || scheme || drive) {
                isAddress = true;
            } else if (i == n || !(word(i) || pathChars.find(c) != std::u32string_view::npos)) {
                if (isAddress) std::fill(address.begin() + long(runStart), address.begin() + long(i), 1);
                inRun = isAddress = false;
            }
        }
    }

    // If the dictionary counts either apostrophe form as a word character, either form may join
    // two word parts, as in 'don’t'.
    const bool apostrophes = engine_->wordChar(U'\'') || engine_->wordChar(U'\u2019');
    for (std::size_t i = 0; i < n;) {
        if (!word(i) || address[i]) {
            ++i;
            continue;
        }
        std::size_t e = i + 1;
        for (;;) {
            if (word(e) && !address[e]) {
                ++e;
            } else if (e < n && apostrophes && (cps[e].value == U'\'' || cps[e].value == U'\u2019') &&
                       word(e + 1) && !address[e + 1]) {
                // An apostrophe is taken only between two word characters, so a leading or
                // trailing one stays outside the word.
                e += 2;
            } else {
                break;
            }
        }
        const std::size_t from = cps[i].offset, to = cps[e - 1].offset + cps[e - 1].size;
        std::string w = text.substr(from, to - from);
        if (!engine_->spell(w)) {
            Misspelling m;
            m.offset = from;
            m.position = cps[i].utf16;
            // Length is in UTF-16 units up to the next code point, or at the end of the text up to
            // the end of the last one; 'naïve' is 6 bytes but 5 units.
            m.length = (e < n ? cps[e].utf16 : cps[e - 1].utf16 + (cps[e - 1].value >= 0x10000 ? 2 : 1)) -
                       m.position;
            if (withSuggestions) m.suggestions = engine_->suggest(w);
            m.word = std::move(w);
            out.push_back(std::move(m));
        }
        i = e;
    }
    return out;
}

SpellWalk::SpellWalk(const project::Project& project, const SpellChecker& checker, int startIndex)
    : project_(project), checker_(checker), start_(nullptr), startIndex_(std::max(0, startIndex)),
      nextFrame_(nullptr), position_(startIndex_) {
    const auto& row = project_.frames();
    if (startIndex_ < int(row.size())) start_ = nextFrame_ = row[std::size_t(startIndex_)];
}

namespace {

bool inCurrentRow(const project::Project& p, const project::FrameNode* f) {
    return f && p.inRow(f) && f->row == p.currentRow();
}

} // namespace

int SpellWalk::startIndex() const {
    // While the start frame still stands in the current row, its present index is given, following
    // insertions; otherwise the stored index, clamped to the last frame (0 for an empty row).
    if (inCurrentRow(project_, start_)) return start_->index;
    return std::min(startIndex_, std::max(0, project_.frameCount() - 1));
}

std::optional<SpellStop> SpellWalk::next() {
    while (!done_ && checker_.available()) {
        const auto& row = project_.frames();
        const int n = int(row.size());
        // visited_ caps the walk at one pass over n frames even when the start frame was removed.
        if (n == 0 || visited_ >= n) break;
        // Following the frame rather than a number keeps the walk in place when frames are
        // inserted or removed before it.
        if (inCurrentRow(project_, nextFrame_)) position_ = nextFrame_->index;
        if (position_ >= n) position_ = 0;
        project::FrameNode* f = row[std::size_t(position_)];
        if (visited_ > 0 && f == start_) break;
        const int here = position_;
        ++visited_;
        position_ = (position_ + 1) % n;
        // The frame to visit next is remembered before the text is checked, so the walk resumes
        // after this frame.
        nextFrame_ = row[std::size_t(position_)];
        if (!f->data.bubblePlainText || f->data.bubblePlainText->empty()) continue;
        std::vector<Misspelling> errors =
            checker_.check(project::utf16ToUtf8(*f->data.bubblePlainText), false);
        if (errors.empty()) continue;
        for (Misspelling& m : errors) m.suggestions = checker_.suggest(m.word); // only where the walk stops
        return SpellStop{f, here, std::move(errors)};
    }
    done_ = true;
    return std::nullopt;
}

} // namespace tavlo::editor
