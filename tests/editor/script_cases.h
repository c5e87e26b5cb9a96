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
        {entry(R"({"frame": 1, "bubble": "hi"})"), "frames[0].bubble", "unknown key", true},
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
        {R"({"tavloEdits": 1,)", "", "not JSON", false},
        {"{\"tavloEdits\": 1, \"frames\": [{\"frame\": 1, \"x\xff\": 1}]}", "", "not UTF-8", false},
        {"{\"tavloEdits\": 1, \"frames\": [{\"frame\": 1, \"\xC0\xAF\": 1}]}", "", "not UTF-8", false},
        {"{\"tavloEdits\": 1, \"frames\": [{\"frame\": 1, \"\xED\xA0\x80\": 1}]}", "", "not UTF-8", false},
        {"{\"tavloEdits\": 1, \"frames\": [{\"frame\": 1, \"\xE4\xB8\": 1}]}", "", "not UTF-8", false},
    };
}

} // namespace tavlo::test
