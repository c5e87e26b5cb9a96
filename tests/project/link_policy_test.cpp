#include "project/link_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
namespace ed = tavlo::project;

// Spaces around the address are tolerated, but a tab or line feed inside it refuses it. A colon
// after a '?' does not turn page.html?x=a:b into a scheme.
TEST(UrlPolicy, MovieLinksAreWebPagesMailOrPagesBesideTheMovie) {
    struct Case {
        std::string url;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{
             {"http://example.com/", true},
             {"HTTPS://EXAMPLE.COM/a?b=c", true},
             {"mailto:someone@example.com", true},
             {"help/a.html", true},
             {"page.html?x=a:b", true},
             {"/help/a.html", true},
             {"  http://example.com  ", true},
             {"javascript:alert(1)", false},
             {" JavaScript:alert(1)", false},
             {"java\tscript:alert(1)", false},
             {"help/a.html\n", false},
             {"file:///etc/passwd", false},
             {"data:text/html,<b>x</b>", false},
             {"vbscript:msgbox", false},
             {"//host/x", false},
             {"\\\\host\\share", false},
             {"FSCommand:quit", false},
             {"C:\\Windows\\notepad.exe", false},
             {"http:/x", false},
             {"mailto:", false},
             {"", false},
             {"   ", false},
             {"\x7f"s, false},
         })
        EXPECT_EQ(ed::allowedMovieLink(c.url), c.allowed) << c.url;
}

TEST(UrlPolicy, FlashMovieAddressAlsoTakesAFilePath) {
    EXPECT_TRUE(ed::allowedFlashMovieAddress("file:///home/me/intro.swf"));
    EXPECT_TRUE(ed::allowedFlashMovieAddress("FILE:///home/me/intro.swf"));
    EXPECT_TRUE(ed::allowedFlashMovieAddress("https://example.com/intro.swf"));
    EXPECT_FALSE(ed::allowedFlashMovieAddress("file://"));
    EXPECT_FALSE(ed::allowedFlashMovieAddress("file:///a\nb.swf"));
    EXPECT_FALSE(ed::allowedFlashMovieAddress("javascript:x"));
}

TEST(UrlPolicy, RefusalNamesTheAddress) {
    // A '%' in the address is put in as it is, not read as a placeholder.
    EXPECT_EQ(ed::refusedLinkText("javascript:%s"),
              "Links can open only web pages (http://, https://), e-mail (mailto:) or a page beside the "
              "movie (such as help/page2.html). \"javascript:%s\" is refused: a published movie must not "
              "run scripts or open files on the viewer's computer.");
}

// Unlike movie links, relative paths are not openable here. The scheme must be http, https or
// mailto, with nothing before it or inside it.
TEST(UrlPolicy, CanvasOpensOnlyWebPagesAndMail) {
    struct Case {
        std::string url;
        bool openable;
    };
    for (const Case& c : std::vector<Case>{
             {"http://example.com/", true},
             {"HTTPS://EXAMPLE.COM", true},
             {"Mailto:someone@example.com", true},
             {"help/a.html", false},
             {"mailto:", false},
             {"http:/example.com", false},
             {"file:///etc/passwd", false},
             {"javascript:alert(1)", false},
             {"ftp://example.com", false},
             {"/usr/bin/xterm", false},
             {":http://x", false},
             {"ht tp://x", false},
             {"https\n://x", false},
         })
        EXPECT_EQ(ed::isOpenableUrl(c.url), c.openable) << c.url;
}
