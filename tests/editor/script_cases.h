#pragma once
// Edit scripts that must be refused, each with the key path its message names. Shared by the
// reader's tests and the schema's, so that both judges see the same cases.
#include <string>
#include <vector>

namespace tavlo::test {

struct BadScript {
    std::string text;
    std::string path;   // the key path in the message ("" = the text as a whole)
    std::string reason; // a piece of the reason
    bool schemaTells;   // the JSON Schema refuses it too (it cannot see finer times or keys given twice)
};

inline std::vector<BadScript> badScripts() {
    const std::string head = R"({"tavloEdits": 1, "frames": [)";
    auto entry = [&](const std::string& e) { return head + e + "]}"; };
    auto bubble = [&](const std::string& b) { return entry(R"({"frame": 1, "bubble": {)" + b + "}}"); };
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

inline const char* kBubbleLanguages = R"({"names": ["Deutsch", "English"], "current": null})";

} // namespace tavlo::test
