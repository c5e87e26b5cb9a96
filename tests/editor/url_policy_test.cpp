/*
 * Checks isOpenableUrl case by case. Only http, https and mailto are accepted, in any letter case,
 * and web addresses need "//". A bare "http:" or "mailto:", other schemes, plain paths or hosts,
 * empty text and schemes broken by a space or newline are refused.
 */
#include "editor/url_policy.h"

#include <gtest/gtest.h>

TEST(UrlPolicy, OnlyWebPagesAndMailOpen) {
    struct Case {
        const char* url;
        bool openable;
    };
    for (const Case& c : std::vector<Case>{
             {"http://example.com/", true},
             {"https://example.com/a?b=c", true},
             {"HTTPS://EXAMPLE.COM", true},
             {"Mailto:someone@example.com", true},
             {"mailto:", false},
             {"http:", false},
             {"http:/example.com", false},
             {"file:///etc/passwd", false},
             {"javascript:alert(1)", false},
             {"ftp://example.com", false},
             {"/usr/bin/xterm", false},
             {"example.com", false},
             {"", false},
             {":http://x", false},
             {"ht tp://x", false},
             {"https\n://x", false},
         })
        EXPECT_EQ(tavlo::editor::isOpenableUrl(c.url), c.openable) << c.url;
}
