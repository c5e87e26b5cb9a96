#include "project/link_policy.h"

namespace tavlo::project {
namespace {

bool hasControlCharacter(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != prefix[i]) return false;
    return true;
}

// The scheme in lower case when a colon comes before the first '/', '?' or '#' (as browsers read
// it); "" when the address has none. Text before such a colon is a scheme even when it is not a
// well-formed one, so "C:\x" or "a b:c" never pass as relative links.
std::string schemeOf(std::string_view url, bool& hasScheme) {
    const std::size_t end = url.find_first_of(":/?#\\");
    hasScheme = end != std::string_view::npos && url[end] == ':';
    std::string scheme;
    if (!hasScheme) return scheme;
    for (const char c : url.substr(0, end)) scheme += lower(c);
    return scheme;
}

bool isSlash(char c) { return c == '/' || c == '\\'; }

} // namespace

bool allowedMovieLink(std::string_view url) {
    if (hasControlCharacter(url)) return false;
    url = trimmed(url);
    if (url.empty()) return false;
    bool hasScheme = false;
    const std::string scheme = schemeOf(url, hasScheme);
    if (!hasScheme) // a page beside the movie; "//host" would leave it (browsers read '\' as '/')
        return !(url.size() >= 2 && isSlash(url[0]) && isSlash(url[1]));
    const std::string_view rest = url.substr(scheme.size() + 1);
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
    if (scheme == "mailto") return !rest.empty();
    return false;
}

bool allowedFlashMovieAddress(std::string_view address) {
    if (hasControlCharacter(address)) return false;
    const std::string_view a = trimmed(address);
    if (startsWithNoCase(a, "file://")) return a.size() > 7;
    return allowedMovieLink(a);
}

std::string refusedLinkText(std::string_view url) {
    std::string text = kRefusedLinkText;
    const std::size_t at = text.find("%s");
    text.replace(at, 2, url);
    return text;
}

bool isOpenableUrl(const std::string& url) {
    bool hasScheme = false;
    schemeOf(url, hasScheme);
    return hasScheme && allowedMovieLink(url);
}

} // namespace tavlo::project
