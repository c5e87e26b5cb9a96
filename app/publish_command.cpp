// `tavlo publish PROJECT [-o OUT.swf]`: builds the project's Flash movie without a display, with
// progress on the terminal. Prints a JSON summary; a build that stops early ends non-zero with its
// message.
#include "app/offscreen_application.h"
#include "app/project_loading.h"
#include "app/subcommands.h"
#include "core/app_config.h"
#include "core/cli_prompts.h"
#include "movie/bar_schemes.h"
#include "movie/publish_file.h"
#include "platform/paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace tavlo {

namespace {

// The text that --help prints to standard output before the command returns 0. Nothing in the code
// ties it to the branches of runPublish, so a new switch needs a line here as well.
const char* kPublishUsage =
    "Usage: tavlo publish PROJECT.tavlo [-o OUT.swf] [--no-compress] [--quality Q] [--colours N]\n"
    "                     [--frame-rate FPS] [--size WxH] [--start-button] [--from N]\n"
    "                     [--no-pointer] [--no-shadow] [--halo] [--no-click-flash]\n"
    "                     [--fade-in] [--zoom-in] [--fade-out] [--zoom-out]\n"
    "                     [--fade-bubbles | --no-fade-bubbles]\n"
    "                     [--transparent-updates | --no-transparent-updates] [--no-save]\n"
    "                     [--no-control-bar] [--bar-style N] [--bar-scheme NAME] [--bar-items LIST]\n"
    "                     [--large-controls] [--bar-top] [--chapter-list | --no-chapter-list]\n"
    "Builds the Flash movie of the project (OUT.swf, its information text beside it) with the\n"
    "options stored in the project; the switches change them for this build.\n"
    "Without -o the movie goes beside the project, named after it. --from starts at frame N.\n"
    "--colours 0 is true colour; --size resizes the movie; --start-button holds it behind\n"
    "a play button. The pointer shows with its shadow unless switched off; --halo lights it up.\n"
    "--fade-in/--zoom-in open the movie from the background, --fade-out/--zoom-out close it.\n"
    "--fade-bubbles builds talk bubbles up over five frames; --no-fade-bubbles shows them at once.\n"
    "--transparent-updates leaves the unchanged pixels of changed areas transparent (smaller\n"
    "movies when little changes); --no-transparent-updates draws changed areas whole.\n"
    "--no-control-bar leaves the player's bar out; --bar-style 0 to 7 (0 classic, 3 to 7 the\n"
    "Vista looks); --bar-scheme takes a colour scheme by name (\"Tavlo\", \"Midnight\", ...);\n"
    "--bar-items lists what the bar shows besides its buttons, comma-separated, from stop-end,\n"
    "time, total-time, volume, info and full-screen (an empty list shows none of them).\n"
    "--large-controls shows the bar half as large again; --bar-top puts it above the movie.\n"
    "--chapter-list lists the chapters beside the movie.\n"
    "A complete build raises the project's build counter and saves it in place; --no-save\n"
    "leaves the project file untouched.\n";

// Switches that set one option of the movie.
struct OptionSwitch {
    const char* name;
    // This is a pointer to a bool member of MovieOptions, so one table entry can set any plain
    // boolean option through o.*option. Options inside o.bar cannot be reached this way, which is
    // why the bar switches have their own branches in runPublish.
    bool movie::MovieOptions::*option;
    // This is the value written when the switch appears. Paired entries such as --fade-bubbles and
    // --no-fade-bubbles set the same member to opposite values, and the edits run in command-line
    // order, so the later switch wins.
    bool value;
};
// findSwitch searches this table before the value-taking branches of runPublish. A name added here
// that matches one of those branches, such as --quality, would take it over.
constexpr OptionSwitch kSwitches[] = {
    {"--no-compress", &movie::MovieOptions::compress, false},
    {"--start-button", &movie::MovieOptions::startButton, true},
    {"--no-pointer", &movie::MovieOptions::showPointer, false},
    {"--no-shadow", &movie::MovieOptions::pointerShadow, false},
    {"--halo", &movie::MovieOptions::pointerHalo, true},
    {"--no-click-flash", &movie::MovieOptions::clickFlash, false},
    {"--fade-in", &movie::MovieOptions::fadeInAtStart, true},
    {"--zoom-in", &movie::MovieOptions::zoomInAtStart, true},
    {"--fade-out", &movie::MovieOptions::fadeOutAtEnd, true},
    {"--zoom-out", &movie::MovieOptions::zoomOutAtEnd, true},
    {"--fade-bubbles", &movie::MovieOptions::fadeBubbles, true},
    {"--no-fade-bubbles", &movie::MovieOptions::fadeBubbles, false},
    {"--transparent-updates", &movie::MovieOptions::transparentUpdates, true},
    {"--no-transparent-updates", &movie::MovieOptions::transparentUpdates, false},
    {"--chapter-list", &movie::MovieOptions::chapterList, true},
    {"--no-chapter-list", &movie::MovieOptions::chapterList, false},
};

// "--bar-items time,volume": the bar's optional parts, each named; the rest are off.
bool barItems(const std::string& list, movie::BarOptions& o) {
    // The parse works on a copy, so a rejected item leaves o unchanged. runPublish relies on this
    // when it checks the list against a throwaway probe.
    movie::BarOptions out = o;
    // Every optional part starts off, and only the listed ones come back on.
    out.showStopEnd = out.showTime = out.showTotalTime = out.showVolume = out.showInfoButton = out.showFullScreen =
        false;
    std::size_t from = 0;
    // An empty list skips the loop, leaving all parts off and returning true. Trace of "time":
    // comma=4, item "time", from=5, and 5 <= 4 fails, so the loop ends. Trace of "time,": from
    // becomes 5, and 5 <= 5 holds, so the empty last item is read and rejected.
    while (from <= list.size() && !list.empty()) {
        // find returns npos for the last item, and min clamps it to the size, so that item runs to
        // the end of the string.
        const std::size_t comma = std::min(list.find(',', from), list.size());
        const std::string item = list.substr(from, comma - from);
        if (item == "stop-end") out.showStopEnd = true;
        else if (item == "time") out.showTime = true;
        else if (item == "total-time") out.showTime = out.showTotalTime = true;
        else if (item == "volume") out.showVolume = true;
        else if (item == "info") out.showInfoButton = true;
        else if (item == "full-screen") out.showFullScreen = true;
        else return false;
        from = comma + 1;
    }
    // The result is committed only after every item has matched.
    o = out;
    return true;
}

// The result points into the static table, so the lambdas that capture it stay valid after
// argument parsing ends.
const OptionSwitch* findSwitch(const std::string& a) {
    for (const OptionSwitch& s : kSwitches)
        if (a == s.name) return &s;
    return nullptr;
}

// Exit code 1 is for builds that do not complete, and argument errors pass 2.
int failPublish(const std::string& text, int code = 1) {
    std::fprintf(stderr, "tavlo publish: %s\n", text.c_str());
    return code;
}

// strtol reads base 10, and *end must be the terminator, so "12x" fails. The s.empty() test is
// needed because strtol reads "" as 0 with end at the terminator. The range is checked on the long
// before the cast, so int(v) always fits.
bool number(const std::string& s, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

// "1280x720" → 1280, 720.
bool size(const std::string& s, int& w, int& h) {
    // The text is split at the first lowercase 'x'. For example, "1280x720" gives 1280 and 720,
    // while "1280x720x5" fails because "720x5" is not a number. Both sides must be 16 to 8000.
    const std::size_t x = s.find('x');
    return x != std::string::npos && number(s.substr(0, x), 16, 8000, w) &&
           number(s.substr(x + 1), 16, 8000, h);
}

// The arguments are first turned into a list of edits without touching any project. The command
// then reads config.txt, builds the project through publishProjectFile with an adjust step that
// applies config and edits, and prints a JSON summary. It returns 0 for a complete build or
// --help, 2 for argument errors and 1 for failed, cancelled or truncated builds.
int runPublish(const std::vector<std::string>& args) {
    std::string path, out;
    std::vector<movie::OptionEdits> edits; // the switches, applied over the project's options
    // A value of 0 means --from was not given, since an accepted --from is at least 1.
    int from = 0;
    bool save = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // This is computed before any ++i. Each value-taking branch tests it first and then
        // advances i, so the value is not read again as a switch.
        const bool hasValue = i + 1 < args.size();
        int v = 0, w = 0, h = 0;
        if (a == "--help" || a == "-h") {
            std::printf("%s", kPublishUsage);
            return 0;
        } else if (a == "-o") {
            if (!hasValue) return failPublish("-o needs a file name", 2);
            // A later -o replaces an earlier one. Without -o, out stays empty.
            out = args[++i];
        } else if (const OptionSwitch* sw = findSwitch(a)) {
            edits.push_back([sw](movie::MovieOptions& o) { o.*(sw->option) = sw->value; });
        } else if (a == "--quality") {
            // The short-circuit on !hasValue keeps args[++i] from reading past the end.
            if (!hasValue || !number(args[++i], 0, 100, v)) return failPublish("--quality takes 0 to 100", 2);
            edits.push_back([v](movie::MovieOptions& o) { o.jpegQuality = v; });
        } else if (a == "--colours") {
            // Counts from 1 to 15 are rejected, while 0 stands for true colour.
            if (!hasValue || !number(args[++i], 0, 32768, v) || (v > 0 && v < 16))
                return failPublish("--colours takes 0 (true colour) or 16 to 32768", 2);
            edits.push_back([v](movie::MovieOptions& o) { o.maximumColours = v; });
        } else if (a == "--frame-rate") {
            if (!hasValue || !number(args[++i], 1, 120, v))
                return failPublish("--frame-rate takes 1 to 120", 2);
            edits.push_back([v](movie::MovieOptions& o) { o.frameRate = v; });
        } else if (a == "--size") {
            if (!hasValue || !size(args[++i], w, h))
                return failPublish("--size takes WIDTHxHEIGHT, each 16 to 8000", 2);
            edits.push_back([w, h](movie::MovieOptions& o) {
                o.outputWidth = w;
                o.outputHeight = h;
            });
        } else if (a == "--no-control-bar") {
            edits.push_back([](movie::MovieOptions& o) { o.bar.showControlBar = false; });
        } else if (a == "--large-controls") {
            edits.push_back([](movie::MovieOptions& o) { o.bar.largeControls = true; });
        } else if (a == "--bar-top") {
            edits.push_back([](movie::MovieOptions& o) { o.bar.barAbove = true; });
        } else if (a == "--bar-style") {
            if (!hasValue || !number(args[++i], 0, 7, v)) return failPublish("--bar-style takes 0 to 7", 2);
            edits.push_back([v](movie::MovieOptions& o) { o.bar.barStyle = v; });
        } else if (a == "--bar-scheme") {
            // The scheme is looked up while parsing, so an unknown name stops the command before
            // any loading or building.
            const movie::BarScheme* scheme = hasValue ? movie::findBarScheme(args[++i], {}) : nullptr;
            if (!scheme) return failPublish("--bar-scheme takes the name of a colour scheme, such as \"Tavlo\"", 2);
            edits.push_back([scheme](movie::MovieOptions& o) {
                movie::applyBarScheme(*scheme, o.bar);
                // applyBarScheme sets o.bar.buttonColour, and the button colour of the movie
                // options is copied from it so the two stay the same.
                o.buttonColour = o.bar.buttonColour;
            });
        } else if (a == "--bar-items") {
            // The list is checked once against a throwaway BarOptions, so a bad name fails here.
            // The lambda parses the same text again over the real bar options, where it has
            // already been shown to succeed.
            movie::BarOptions probe;
            if (!hasValue || !barItems(args[++i], probe))
                return failPublish("--bar-items takes a list of stop-end, time, total-time, volume, info, full-screen", 2);
            const std::string list = args[i];
            edits.push_back([list](movie::MovieOptions& o) { barItems(list, o.bar); });
        } else if (a == "--no-save") {
            save = false;
        } else if (a == "--from") {
            // Frame numbers from 1 to 2^30 are accepted.
            if (!hasValue || !number(args[++i], 1, 1 << 30, from))
                return failPublish("--from takes a frame number", 2);
        } else if (path.empty() && (a.empty() || a[0] != '-')) {
            // The first argument not starting with '-' is the project. A second such argument
            // falls through to the error below.
            path = a;
        } else {
            return failPublish("unexpected argument \"" + a + "\"", 2);
        }
    }
    if (path.empty()) return failPublish("usage: tavlo publish PROJECT.tavlo [-o OUT.swf]", 2);
    // The advanced options that the movie reads, then the switches.
    AppConfig config;
    Paths paths(Environment::fromProcess());
    // The system temporary folder is set before config.txt is read, so it is the value used when
    // the file does not set one.
    config.tempDirectory = paths.systemTempPath();
    // Without a settings file, config keeps its defaults.
    if (std::string file = paths.findSettingsFile("config.txt"); !file.empty()) readConfigFile(file, config);
    // Config is applied first, then the switches in command-line order. So a switch overrides
    // config.txt, and a later switch overrides an earlier one.
    const auto adjust = [&](movie::MovieOptions& o) {
        movie::applyConfig(config, o);
        for (const auto& e : edits) e(o);
    };

    const auto application = offscreenApplication(); // bubble text is laid out with real fonts
    CliPrompts cli;
    CliPrompts::catchInterrupt();
    movie::BuildRequest request;
    request.outputPath = out;
    request.startFrame = from;
    movie::applyRunConfig(config, request);
    // keep is passed only when saving, and its saved flag and problem text are read after the
    // build. With --no-save it stays as constructed, so "saved" reports its default.
    movie::KeepBuild keep;
    const movie::BuildResult r = movie::publishProjectFile(path, projectLoadOptions(!save), request, cli, adjust,
                                                           save ? &keep : nullptr);
    // Failed and cancelled builds print only the message and return 1, with no JSON.
    if (r.outcome == movie::BuildResult::Outcome::Failed ||
        r.outcome == movie::BuildResult::Outcome::Cancelled)
        return failPublish(trimForTerminal(r.error));

    // The summary is the single line on standard output, while warnings and problems go to
    // standard error, so stdout can be parsed as JSON.
    nlohmann::json summary = {{"movie", r.files.movie},
                              {"information", r.files.info},
                              {"swf_frames", r.swfFrames},
                              {"frame_rate", r.frameRate},
                              {"segments", r.segments},
                              {"size_kb", r.sizeKb},
                              {"twips_per_pixel", r.unit.twipsPerPixel},
                              {"bar_height", r.barHeight},
                              {"regions", r.regions},
                              {"new_bitmaps", r.newBitmaps},
                              {"reused_bitmaps", r.reusedBitmaps},
                              {"plain_rectangles", r.plainRectangles},
                              {"transparent_regions", r.transparentRegions},
                              {"build", r.buildNumber},
                              {"saved", keep.saved}};
    // The main_movie key is present only when the result has a loader.
    if (r.loader) summary["main_movie"] = r.files.mainMovie;
    std::printf("%s\n", summary.dump().c_str());
    for (const std::string& w : r.warnings) std::fprintf(stderr, "tavlo publish: %s: warning: %s\n", path.c_str(), w.c_str());
    if (!keep.problem.empty()) std::fprintf(stderr, "tavlo publish: %s\n", keep.problem.c_str());
    // A truncated build has already printed its summary and warnings, yet still ends with status 1
    // and its message.
    if (r.outcome == movie::BuildResult::Outcome::Truncated) return failPublish(trimForTerminal(r.error));
    return 0;
}

} // namespace

// A namespace-scope const object has internal linkage unless it is declared extern, and this
// declaration lets code outside this file refer to the subcommand.
extern const Subcommand kPublishCommand;
const Subcommand kPublishCommand{"publish", "build the Flash movie of a project", runPublish};

} // namespace tavlo
