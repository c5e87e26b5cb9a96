#pragma once
// Which addresses a published movie may carry, and which links the canvas opens when clicked with
// Ctrl during preview. A movie runs on the viewer's computer: its links may open web pages, mail
// or a page beside the movie, never scripts, files or programs.
#include <string>
#include <string_view>

namespace tavlo::project {

// Title and text of the refusal; "%s" is the refused address.
inline constexpr const char* kRefusedLinkTitle = "URL / 命令";
inline constexpr const char* kRefusedLinkText =
    "Links can open only web pages (http://, https://), e-mail (mailto:) or a page beside the movie "
    "(such as help/page2.html). \"%s\" is refused: a published movie must not run scripts or open "
    "files on the viewer's computer.";

// A hotspot or frame link the movie may carry: http://, https:// or mailto: (the scheme in any case,
// blanks around the address ignored), or a relative page link (no scheme, not "//host"). Control
// characters anywhere refuse it, so "java\tscript:" cannot pass as a relative link. An empty
// address is no link and is refused.
bool allowedMovieLink(std::string_view url);

// The address of a "Flash 影片" hotspot: an allowed movie link, or "file://" followed by a path
// (what choosing a file stores).
bool allowedFlashMovieAddress(std::string_view address);

// kRefusedLinkText with the address put in.
std::string refusedLinkText(std::string_view url);

// The canvas's Ctrl+click in preview: web pages and mail only (not relative links: there is no page
// beside the project to resolve them against).
bool isOpenableUrl(const std::string& url);

} // namespace tavlo::project
