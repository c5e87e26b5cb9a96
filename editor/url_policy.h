#pragma once
// Which hotspot links the canvas opens when clicked with Ctrl during preview: web pages and mail
// only. Anything else (files, programs, unknown schemes) is refused and the window beeps.
#include <string>

namespace tavlo::editor {

inline bool isOpenableUrl(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            return false;
    }
    if (scheme == "mailto") return colon + 1 < url.size();
    return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 &&
           url.size() > colon + 3;
}

} // namespace tavlo::editor
