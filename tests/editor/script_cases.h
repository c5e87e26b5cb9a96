/*
 * Holds shared test data for the edit-script reader. The first part is a list of scripts that must
 * be refused; the second is a set of JSON fragments that together use every key of a bubble, a
 * frame's annotations, a movie hotspot and the chapter style. badScripts builds most refused texts
 * by putting one faulty piece inside an otherwise well-formed version-1 script. Each refused case
 * pairs its text with the key path the message should point to and some of the words it should
 * contain. The fragments are written in the form an export produces.
 */
#pragma once
// Edit scripts that must be refused, each with the key path its message names. Shared by the
// reader's tests and the schema's, so that both judges see the same cases.
#include <string>
#include <vector>

namespace tavlo::test {

// A plain aggregate, so cases can be written as brace lists of four values.
struct BadScript {
    // The script exactly as the reader receives it, including texts that are not JSON or not valid
    // UTF-8.
    std::string text;
    // Paths join keys with dots and give list items as 0-based indexes in brackets, as in
    // frames[1].duplicates[0].deleted. So frames[0] is the first entry even though frame numbers
    // count from 1. A key that holds a line break appears in the path as it stands.
    std::string path;   // the key path in the message ("" = the text as a whole)
    std::string reason; // a piece of the reason
    // Apart from the cases already named, false also covers broken JSON, malformed UTF-8, a
    // repeated name in languages.names and a bubble width with too many decimals.
    bool schemaTells;   // the JSON Schema refuses it too (it cannot see finer times or keys given twice)
};

// Each call builds a new list, from top-level keys down through entries, duplicates, bubbles,
// languages, hotspots, actions, effects, zoom areas, chapters and the export size, ending with the
// parse and encoding faults.
inline std::vector<BadScript> badScripts() {
    // Every case built from this head carries the known format number 1, so the complaint comes
    // from the piece under test and not from the version. Giving "tavloEdits" as 2 on its own
    // shows that any other number is refused.
    const std::string head = R"({"tavloEdits": 1, "frames": [)";
    // Puts its argument into the frames list unchanged, so one argument can hold several entries
    // separated by commas. The cases that fault frames[1] rely on this.
    auto entry = [&](const std::string& e) { return head + e + "]}"; };
    // Places bubble keys inside the bubble object of an entry for frame 1, so every path these
    // cases give starts with frames[0].bubble.
    auto bubble = [&](const std::string& b) { return entry(R"({"frame": 1, "bubble": {)" + b + "}}"); };
    // The same for hotspot keys, whose paths start with frames[0].hotspot.
    auto hotspot = [&](const std::string& h) { return entry(R"({"frame": 1, "hotspot": {)" + h + "}}"); };
    // The largest unsigned 64-bit integer is refused as no such frame when given as a frame
    // number, like 1e12, and as too long when given as a time. The smallest signed 64-bit integer
    // as a time is refused as negative. Range cases sit one step outside their bounds: style 7,
    // kind 13, weight 1001, width 0 or 1.01, and export sizes 8001 and 0. The last four cases each
    // put a different malformed byte sequence into a key name and expect only a complaint about
    // the text as a whole.
    return {
        {"[]", "", "must be an object", true},
        {"{}", "tavloEdits", "missing", true},
        {R"({"tavloEdits": 2})", "tavloEdits", "not known", true},
        {R"({"tavloEdits": "1"})", "tavloEdits", "format number", true},
        {R"({"tavloEdits": 1, "colour": 1})", "colour", "unknown key", true},
        {R"({"tavloEdits": 1, "frames": {}})", "frames", "must be a list", true},
        {R"({"tavloEdits": 1, "removeDeletedFrames": "no"})", "removeDeletedFrames", "true or false", true},
        {entry("3"), "frames[0]", "must be an object", true},
        {entry("{}"), "frames[0]", "names no frame", true},
        {entry(R"({"deleted": true})"), "frames[0]", "names no frame", true},
        {entry(R"({"at": 1, "frame": 2})"), "frames[0].frame", "not both", true},
        {entry(R"({"frame": 0})"), "frames[0].frame", "count from 1", true},
        {entry(R"({"frame": -2})"), "frames[0].frame", "count from 1", true},
        {entry(R"({"frame": 1.5})"), "frames[0].frame", "whole", true},
        {entry(R"({"frame": "3"})"), "frames[0].frame", "frame number", true},
        {entry(R"({"frame": 1e12})"), "frames[0].frame", "no such frame", true},
        {entry(R"({"frame": 18446744073709551615})"), "frames[0].frame", "no such frame", true},
        {entry(R"({"at": 18446744073709551615})"), "frames[0].at", "too long", true},
        {entry(R"({"at": -9223372036854775808})"), "frames[0].at", "negative", true},
        {entry(R"({"at": -1})"), "frames[0].at", "negative", true},
        {entry(R"({"at": 1.234})"), "frames[0].at", "1/100", false},
        {entry(R"({"at": "1"})"), "frames[0].at", "must be seconds", true},
        {entry(R"({"frame": 1, "displayTime": -0.5})"), "frames[0].displayTime", "negative", true},
        {entry(R"({"frame": 1, "displayTime": 0.005})"), "frames[0].displayTime", "1/100", false},
        {entry(R"({"frame": 1, "displayTime": "pause"})"), "frames[0].displayTime", "\"stop\"", true},
        {entry(R"({"frame": 1, "displayTime": true})"), "frames[0].displayTime", "\"stop\"", true},
        {entry(R"({"frame": 1, "displayTime": 1e10})"), "frames[0].displayTime", "too long", true},
        {entry(R"({"frame": 1, "deleted": 1})"), "frames[0].deleted", "true or false", true},
        {entry(R"({"frame": 1, "snapshot": false})"), "frames[0].snapshot", "only true", true},
        {entry(R"({"frame": 1, "snapshot": "yes"})"), "frames[0].snapshot", "true or false", true},
        {entry(R"({"frame": 1, "bubble": "hi"})"), "frames[0].bubble", "must be an object", true},
        {entry(R"({"frame": 1}, {"frame": 2, "deleted": null})"), "frames[1].deleted", "true or false", true},
        {entry(R"({"frame": 1, "duplicates": {}})"), "frames[0].duplicates", "must be a list", true},
        {entry(R"({"frame": 1, "duplicates": [1]})"), "frames[0].duplicates[0]", "must be an object", true},
        {entry(R"({"frame": 1, "duplicates": [{}, {"sound": true}]})"), "frames[0].duplicates[1].sound",
         "unknown key", true},
        {entry(R"({"frame": 1, "duplicates": [{"displayTime": 0.001}]})"),
         "frames[0].duplicates[0].displayTime", "1/100", false},
        {entry(R"({"frame": 1, "duplicates": [{"withSound": "yes"}]})"), "frames[0].duplicates[0].withSound",
         "true or false", true},
        {entry(R"({"frame": 1, "duplicates": [{"deleted": 0}]})"), "frames[0].duplicates[0].deleted",
         "true or false", true},
        {entry(R"({"frame": 1, "deleted": true, "deleted": false})"), "frames[0].deleted", "given twice",
         false},
        {entry(R"({"frame": 1}, {"frame": 2, "duplicates": [{"deleted": true, "deleted": true}]})"),
         "frames[1].duplicates[0].deleted", "given twice", false},
        {R"({"tavloEdits": 1, "tavloEdits": 1})", "tavloEdits", "given twice", false},
        // Bubbles.
        {bubble(R"("colours": {"text": "#12345"})"), "frames[0].bubble.colours.text", "\"#12345\" is not #RRGGBB",
         true},
        {bubble(R"("colours": {"bubble": 16777215})"), "frames[0].bubble.colours.bubble", "is not #RRGGBB", true},
        {bubble(R"("colours": {"frame": "#000000"})"), "frames[0].bubble.colours.frame", "unknown key", true},
        {bubble(R"("style": "oval")"), "frames[0].bubble.style", "\"oval\" is not a bubble style", true},
        {bubble(R"("style": 7)"), "frames[0].bubble.style", "from 0 to 6", true},
        {bubble(R"("width": 0)"), "frames[0].bubble.width", "above 0 and at most 1", true},
        {bubble(R"("width": 1.01)"), "frames[0].bubble.width", "above 0 and at most 1", true},
        {bubble(R"("width": 0.12345)"), "frames[0].bubble.width", "not finer", false},
        {bubble(R"("align": "middle")"), "frames[0].bubble.align", R"(must be "centre", "left" or "right")", true},
        {bubble(R"("wrap": "no")"), "frames[0].bubble.wrap", "true or false", true},
        {bubble(R"("position": [1])"), "frames[0].bubble.position", "must be a point [x, y]", true},
        {bubble(R"("tail": [1.5, 2])"), "frames[0].bubble.tail[0]", "whole number", true},
        {bubble(R"("text": 12)"), "frames[0].bubble.text", "must be a text", true},
        {bubble(R"("lines": ["a", "b\nc"])"), "frames[0].bubble.lines[1]", "no line break", true},
        {bubble(R"("font": {"pixels": 10, "cellHeight": 12})"), "frames[0].bubble.font.cellHeight", "not both",
         true},
        {bubble(R"("font": {"face": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"})"), "frames[0].bubble.font.face",
         "at most 31 bytes", true},
        {bubble(R"("font": {"weight": 1001})"), "frames[0].bubble.font.weight", "from 0 to 1000", true},
        {bubble(R"("font": {"size": 10})"), "frames[0].bubble.font.size", "unknown key", true},
        {bubble(R"("showUntil": "next")"), "frames[0].bubble.showUntil", "must be a frame number", true},
        {bubble(R"("showUntil": {"at": 1, "frame": 2})"), "frames[0].bubble.showUntil", "one of them", true},
        {bubble(R"("showUntil": 0)"), "frames[0].bubble.showUntil", "count from 1", true},
        {bubble(R"("speechText": 3)"), "frames[0].bubble.speechText", "must be a text", true},
        {bubble(R"("editable": 1)"), "frames[0].bubble.editable", "true or false", true},
        {bubble(R"("languages": {"a\nb": {}})"), "frames[0].bubble.languages.a\nb", "one line", true},
        {bubble(R"("languages": {"Deutsch": {"colour": 1}})"), "frames[0].bubble.languages.Deutsch.colour",
         "unknown key", true},
        {bubble(R"("animation": {"entrance": {"zoom": {"from": "left"}}})"),
         "frames[0].bubble.animation.entrance.zoom.from", "unknown key", true},
        {bubble(R"("animation": {"exit": {"slideVertical": {"from": "left"}}})"),
         "frames[0].bubble.animation.exit.slideVertical.from", R"(must be "top" or "bottom")", true},
        {bubble(R"("animation": {"entrance": {"fade": {"easing": 1001}}})"),
         "frames[0].bubble.animation.entrance.fade.easing", "from 0 to 1000", true},
        {bubble(R"("animation": {"exit": {"duration": -1}})"), "frames[0].bubble.animation.exit.duration",
         "negative", true},
        {bubble(R"("animation": {"exit": {"duration": 0.125}})"), "frames[0].bubble.animation.exit.duration",
         "1/100", false},
        {bubble(R"("animation": {"middle": {}})"), "frames[0].bubble.animation.middle", "unknown key", true},
        {bubble(R"("size": 3)"), "frames[0].bubble.size", "unknown key", true},
        {R"({"tavloEdits": 1, "languages": {"names": ["de", "de"]}})", "languages.names[1]", "given twice", false},
        {R"({"tavloEdits": 1, "languages": {"names": "de"}})", "languages.names", "must be a list", true},
        {R"({"tavloEdits": 1, "languages": {"current": 5}})", "languages.current", "must be a text", true},
        {R"({"tavloEdits": 1, "languages": {"current": ""}})", "languages.current", "one line of 1 to 64", true},
        // Hotspots, actions, effects, zoom areas, chapters, the chapter style and the export size.
        {hotspot(R"("kind": "star")"), "frames[0].hotspot.kind", "\"star\" is not a hotspot kind", true},
        {hotspot(R"("kind": 13)"), "frames[0].hotspot.kind", "from 0 to 12", true},
        {hotspot(R"("rect": [1, 2, 3])"), "frames[0].hotspot.rect", "[left, top, right, bottom]", true},
        {hotspot(R"("rect": [0, 0, 10.5, 10])"), "frames[0].hotspot.rect[2]", "whole number", true},
        {hotspot(R"("colour": "red")"), "frames[0].hotspot.colour", "\"red\" is not #RRGGBB", true},
        {hotspot(R"("thickness": 0)"), "frames[0].hotspot.thickness", "from 1 to 100", true},
        {hotspot(R"("transparency": 101)"), "frames[0].hotspot.transparency", "from 1 to 100", true},
        {hotspot(R"("goTo": "end")"), "frames[0].hotspot.goTo", R"({"at": seconds}, "stop" or null)", true},
        {hotspot(R"("goTo": {"at": 1, "frame": 2})"), "frames[0].hotspot.goTo", "one of them", true},
        {hotspot(R"("showUntil": -1)"), "frames[0].hotspot.showUntil", "count from 1", true},
        {hotspot(R"("link": {"url": 5})"), "frames[0].hotspot.link.url", "must be a text", true},
        {hotspot(R"("link": {"target": "_new"})"), "frames[0].hotspot.link.target",
         "\"_new\" is not a link target", true},
        {hotspot(R"("link": {"href": "x"})"), "frames[0].hotspot.link.href", "unknown key", true},
        {hotspot(R"("image": {"size": "15%"})"), "frames[0].hotspot.image.size", R"(must be "10%")", true},
        {hotspot(R"("image": {"size": [0, 10]})"), "frames[0].hotspot.image.size[0]", "whole number from 1", true},
        {hotspot(R"("image": {"fadeIn": 400})"), "frames[0].hotspot.image.fadeIn", "at most 327.67 s", true},
        {hotspot(R"("image": {"transparency": -1})"), "frames[0].hotspot.image.transparency", "from 0 to 100",
         true},
        {hotspot(R"("movie": {"scale": [0, 100]})"), "frames[0].hotspot.movie.scale[0]", "from 1 to 32767", true},
        {hotspot(R"("sound": true)"), "frames[0].hotspot.sound", "unknown key", true},
        {entry(R"({"frame": 1, "actions": {"goTo": 0}})"), "frames[0].actions.goTo", "count from 1", true},
        {entry(R"({"frame": 1, "actions": null})"), "frames[0].actions", "must be an object", true},
        {entry(R"({"frame": 1, "actions": {"linearPlay": "yes"}})"), "frames[0].actions.linearPlay",
         "true or false", true},
        {entry(R"({"frame": 1, "effect": {"kind": "wipe"}})"), "frames[0].effect.kind",
         "\"wipe\" is not a frame effect", true},
        {entry(R"({"frame": 1, "effect": {"duration": 10000}})"), "frames[0].effect.duration", "at most 9999.99 s",
         true},
        {entry(R"({"frame": 1, "effect": {"duration": 0.005}})"), "frames[0].effect.duration", "1/100", false},
        {entry(R"({"frame": 1, "zoom": {"followMouse": 1}})"), "frames[0].zoom.followMouse", "true or false", true},
        {entry(R"({"frame": 1, "zoom": {"rect": "all"}})"), "frames[0].zoom.rect", "must be a rectangle", true},
        {entry(R"({"frame": 1, "chapter": {"title": 5}})"), "frames[0].chapter.title", "must be a text", true},
        {entry(R"({"frame": 1, "chapter": {"heading": "x"}})"), "frames[0].chapter.heading", "unknown key", true},
        {R"({"tavloEdits": 1, "chapterStyle": {"showOutside": "no"}})", "chapterStyle.showOutside", "true or false",
         true},
        {R"({"tavloEdits": 1, "chapterStyle": {"font": {"face": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}}})",
         "chapterStyle.font.face", "at most 31 bytes", true},
        {R"({"tavloEdits": 1, "chapterStyle": {"colours": {"text": "#GGGGGG"}}})", "chapterStyle.colours.text",
         "is not #RRGGBB", true},
        {R"({"tavloEdits": 1, "exportSize": [640]})", "exportSize", "must be a size [width, height]", true},
        {R"({"tavloEdits": 1, "exportSize": [8001, 600]})", "exportSize[0]", "from 1 to 8000", true},
        {R"({"tavloEdits": 1, "exportSize": [640, 0]})", "exportSize[1]", "from 1 to 8000", true},
        {R"({"tavloEdits": 1,)", "", "not JSON", false},
        {"{\"tavloEdits\": 1, \"frames\": [{\"frame\": 1, \"x\xff\": 1}]}", "", "not UTF-8", false},
        {"{\"tavloEdits\": 1, \"frames\": [{\"frame\": 1, \"\xC0\xAF\": 1}]}", "", "not UTF-8", false},
        {"{\"tavloEdits\": 1, \"frames\": [{\"frame\": 1, \"\xED\xA0\x80\": 1}]}", "", "not UTF-8", false},
        {"{\"tavloEdits\": 1, \"frames\": [{\"frame\": 1, \"\xE4\xB8\": 1}]}", "", "not UTF-8", false},
    };
}

// A bubble with every key, for a 64 x 48 recording of at least four frames whose fourth frame
// starts at 3 s, in the languages "Deutsch" and "English". Its export writes it back as it stands.
inline const char* kEveryBubbleKey = R"({
    "text": "Open the menu\nthen choose Save",
    "lines": ["Open the", "menu", "then choose Save"],
    "style": "方形气泡", "position": [30, 20], "tail": [50, 40], "width": 0.625, "align": "left",
    "wrap": false, "font": {"face": "Liberation Sans", "pixels": 20, "weight": 700, "italic": true},
    "colours": {"text": "#102030", "bubble": "#FFFFC2", "shadow": "#808080"},
    "underline": true, "shadow": true, "showUntil": {"at": 3}, "onHover": true, "navigation": true,
    "editable": true, "password": true, "speak": true, "speechText": "Open the menu, then save.",
    "languages": {
        "Deutsch": {"text": "Menü öffnen\ndann Speichern", "lines": ["Menü", "öffnen", "dann Speichern"],
                    "position": [31, 21], "speechText": "Menü öffnen."},
        "English": {"text": "Open", "position": [10, 10], "speechText": null}},
    "animation": {"on": true,
        "entrance": {"fade": {"on": true, "easing": 250, "reverse": true},
                     "slideHorizontal": {"on": false, "easing": 500, "from": "right"},
                     "slideVertical": {"on": true, "easing": 750, "from": "top"},
                     "zoom": {"on": false, "easing": 1000, "centre": true},
                     "duration": 0.75, "transition": 2},
        "exit": {"fade": {"on": false, "easing": 500, "reverse": false},
                 "slideHorizontal": {"on": true, "easing": 0, "from": "left"},
                 "slideVertical": {"on": false, "easing": 500, "from": "bottom"},
                 "zoom": {"on": true, "easing": 600, "centre": false},
                 "duration": 1.5, "transition": 0},
        "fadeInText": false}})";

// The language list that goes with kEveryBubbleKey, whose languages object uses exactly these two
// names; current is given as null.
inline const char* kBubbleLanguages = R"({"names": ["Deutsch", "English"], "current": null})";

// The hotspot, actions, effect, zoom area and chapter of an entry with every key, for the same
// recording (frames starting at 0, 1.2, 2, 3, 3.6 and 5.1 s), written as its export writes them.
inline const char* kEveryAnnotationKey = R"(
    "hotspot": {"kind": "图像", "rect": [10, 8, 40, 30], "colour": "#FF8000", "thickness": 7, "transparency": 60,
                "aboveBubble": false, "showPointer": true, "goTo": {"at": 3.6},
                "link": {"url": "https://example.org/help?a=1", "target": "_blank"}, "ignoreClick": true,
                "animateOnHover": true, "showUntil": {"at": 3},
                "image": {"path": "/tmp/指针.png", "size": [30, 22], "lockAspect": false, "fadeIn": 0.5,
                          "fadeOut": 0.3, "transparency": 20}},
    "actions": {"goTo": "stop", "link": {"url": "mailto:help@example.org", "target": "_self"},
                "linearPlay": true, "resync": true},
    "effect": {"kind": "缩放到区域", "duration": 1.25},
    "zoom": {"rect": [0, 0, 32, 24], "followMouse": true, "clip": true},
    "chapter": {"title": "Opening the file 打开文件", "maximiseList": true})";

// A movie hotspot with every key.
inline const char* kEveryMovieHotspotKey = R"({"kind": "Flash 影片", "rect": [0, 0, 64, 48], "colour": "#000000",
    "thickness": 1, "transparency": 100, "aboveBubble": true, "showPointer": false, "goTo": {"at": 1.2}, "link": null,
    "ignoreClick": false, "animateOnHover": false, "showUntil": null,
    "movie": {"url": "file:///home/me/intro.swf", "scale": [50, 200], "transparency": 10}})";

// The chapter style with every key, and an export size.
inline const char* kEveryChapterStyleKey = R"({"font": {"face": "Liberation Serif", "pixels": 14, "weight": 700,
    "italic": false}, "colours": {"text": "#FFFFFF", "bubble": "#203040", "shadow": "#000000"}, "underline": false,
    "shadow": true, "showOutside": false, "startMinimised": true})";
// An export size inside the range of 1 to 8000, the range that the refused exportSize cases fall
// just outside.
inline const char* kExportSize = "[640, 480]";

} // namespace tavlo::test
