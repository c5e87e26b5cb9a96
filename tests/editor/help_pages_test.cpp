// Help pages: every topic the program names, in its listing or in any source file, has its page in
// resources/help and beside the built program; page paths are formed from the install location.
#include "core/file_util.h"
#include "editor/help_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using tavlo::editor::helpPagePath;
using tavlo::editor::helpTopics;

namespace {

// The source tree root comes from a build definition, so pages and sources are read from there and
// not from the working directory.
const std::string kSource = TAVLO_SOURCE_DIR;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Topics written as string literals ("help_pan.htm", "help_pan") in the program's sources.
std::set<std::string> topicsNamedInSources() {
    std::set<std::string> found;
    // Group 1 is the topic without ".htm", so "help_pan" and "help_pan.htm" count as one topic;
    // only lowercase letters, digits and underscores after "help_" are matched.
    const std::regex literal("\"(help_[a-z0-9_]+)(\\.htm)?\"");
    for (const char* folder : {"app", "editor", "core", "platform", "project", "capture", "render", "swf",
                               "movie", "player", "sound", "publish"}) {
        const fs::path root = fs::path(kSource) / folder;
        // A folder that is absent from the tree is skipped rather than failing the test.
        if (!fs::is_directory(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = readAll(e.path());
            for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
                found.insert((*m)[1].str());
        }
    }
    return found;
}

TEST(HelpPages, EveryTopicNamedHasItsPage) {
    std::set<std::string> topics(helpTopics().begin(), helpTopics().end());
    // The set drops repeats, so a set smaller than the listing means some topic appears twice.
    EXPECT_EQ(topics.size(), helpTopics().size()) << "a topic listed twice";
    const std::set<std::string> named = topicsNamedInSources();
    // Guards the scan itself: if the pattern or the folder list stopped matching, the loop below
    // would pass with nothing to check.
    EXPECT_TRUE(named.count("help_fullscreen")) << "the recorder's pages are found in its source";
    for (const std::string& t : named)
        EXPECT_TRUE(topics.count(t)) << t << " is named in code but not listed";
    // Topics that are named but not listed are added, so their pages are checked as well as the
    // failure already reported.
    topics.insert(named.begin(), named.end());

    const std::string builtHelp = fs::path(TAVLO_BINARY).parent_path() / "help";
    for (const std::string& t : topics) {
        SCOPED_TRACE(t);
        const std::string page = helpPagePath(kSource + "/resources", t);
        ASSERT_TRUE(tavlo::fileExists(page));
        const std::string html = readAll(page);
        EXPECT_NE(html.find("<title>"), std::string::npos);
        EXPECT_NE(html.find("</html>"), std::string::npos);
        // The parent of builtHelp is the program's folder, because helpPagePath adds "help/"
        // itself; the copy there must match the source page byte for byte.
        EXPECT_EQ(readAll(helpPagePath(fs::path(builtHelp).parent_path().string(), t)), html)
            << "copied beside the program";
        // Links between pages lead to pages that exist.
        const std::regex link("href=\"([^\"]+)\"");
        // Each href is taken as a file name under resources/help, so every link must name a file
        // in that folder.
        for (std::sregex_iterator m(html.begin(), html.end(), link), end; m != end; ++m)
            EXPECT_TRUE(tavlo::fileExists(kSource + "/resources/help/" + (*m)[1].str())) << (*m)[1].str();
    }
}

// Together with the test above, this makes the listing and the folder match one to one: a stray
// file with any extension fails here.
TEST(HelpPages, EveryPageFileIsATopic) {
    const std::set<std::string> topics(helpTopics().begin(), helpTopics().end());
    for (const auto& e : fs::directory_iterator(kSource + "/resources/help"))
        EXPECT_TRUE(topics.count(e.path().stem().string())) << e.path();
}

TEST(HelpPages, PathsAreFormedFromTheInstallLocation) {
    struct Case {
        const char* location;
        const char* topic;
        const char* path;
    };
    const Case cases[] = {
        {"/usr/share/tavlo", "help_delay", "/usr/share/tavlo/help/help_delay.htm"},
        {"/opt/tavlo/", "help_pan.htm", "/opt/tavlo/help/help_pan.htm"},
        {"/", "help_welcome", "/help/help_welcome.htm"},
    };
    // A trailing slash in the location is not doubled, a topic that already ends in ".htm" does
    // not get it twice, and "/" gives "/help/...".
    for (const Case& c : cases) EXPECT_EQ(helpPagePath(c.location, c.topic), c.path) << c.topic;
}

} // namespace
