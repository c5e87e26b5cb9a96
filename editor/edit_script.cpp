/*
 * Reads edit scripts from JSON text into an `EditScript`, builds one from a project's current
 * edits, writes one back as text, applies one to a project and takes the application back. Reading
 * checks size and UTF-8, parses with a callback that tracks the nesting to catch keys given twice,
 * then walks the tree and refuses unknown keys and wrong types. `Recording` maps the current row
 * to recorded frames, their start moments and the copies after them; export and apply both name
 * frames through it. Applying resolves every address before changing anything, then makes
 * snapshots, sets languages, project values, frame fields and copies, pushing an undo for each
 * change in order; `undoEdits` pops them from the back.
 */
#include "editor/edit_script.h"

#include "editor/edit_script_json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace tavlo::editor {

namespace {

using namespace script;
using project::FrameNode;
using project::Project;

// ---------------------------------------------------------------- reading

// Where the parser stands, for the message about a key given twice.
struct Level {
    // True when this level is a list; its elements then count into `index` instead of having keys.
    bool array = false;
    // Place of the latest element of a list; starts at -1 so the first element makes it 0.
    int index = -1;
    // The key read last in this object; for an outer level it is the key whose value holds the
    // next level.
    std::string key;
    // Keys seen so far in this object; an insert that finds one already present marks a key given
    // twice.
    std::set<std::string> keys;
};

// The path of the innermost object or list (its own key or index not included).
std::string pathOf(const std::vector<Level>& levels) {
    // Example: for {"frames":[{"at":1,"at":2}]} the levels are the root (key "frames"), the list
    // (index 0) and the inner object, so the path is "frames[0]" and the caller joins "at" onto
    // it.
    std::string p;
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        if (levels[i].array)
            p += "[" + std::to_string(levels[i].index) + "]";
        else
            p += (p.empty() ? "" : ".") + levels[i].key;
    }
    return p;
}

// The string "stop" means 0 (the movie stops); a number goes through `hundredths`; any other
// string or type is refused with the same message.
int displayTime(const Json& v, const std::string& path) {
    if (v.is_string()) {
        if (v.get<std::string>() != "stop") refuse(path, "must be seconds or \"stop\"");
        return 0;
    }
    if (!v.is_number()) refuse(path, "must be seconds or \"stop\"");
    return hundredths(v, path);
}

// Keys given twice were already caught during parsing, so each key here is met at most once.
CopyEdit readCopy(const Json& v, const std::string& path) {
    CopyEdit c;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        if (key == "displayTime")
            c.displayTime = displayTime(value, at);
        else if (key == "deleted")
            c.deleted = boolean(value, at);
        else if (key == "withSound")
            c.withSound = boolean(value, at);
        else
            refuse(at, "unknown key");
    }
    return c;
}

FrameEdit readFrameEdit(const Json& v, const std::string& path) {
    FrameEdit e;
    e.path = path;
    bool named = false;
    for (const auto& [key, value] : object(v, path).items()) {
        const std::string at = join(path, key);
        // "frame" and "at" are alternatives: `named` refuses an entry that gives both, in either
        // order.
        if (key == "frame" || key == "at") {
            if (named) refuse(at, "a frame is named by \"frame\" or by \"at\", not both");
            named = true;
            if (key == "frame")
                e.frame = frameNumber(value, at);
            else
                e.at = hundredths(value, at);
        } else if (key == "deleted") {
            e.deleted = boolean(value, at);
        } else if (key == "displayTime") {
            e.displayTime = displayTime(value, at);
        } else if (key == "snapshot") {
            // false is refused rather than ignored, because applying only ever makes a missing
            // snapshot.
            if (!boolean(value, at)) refuse(at, "only true: a snapshot is made, never taken away");
            e.snapshot = true;
        } else if (key == "duplicates") {
            std::vector<CopyEdit> copies;
            const Json& list = array(value, at);
            for (std::size_t i = 0; i < list.size(); ++i)
                copies.push_back(readCopy(list[i], at + "[" + std::to_string(i) + "]"));
            e.duplicates = std::move(copies);
        } else if (key == "bubble") {
            // A JSON null becomes an empty `Nullable`, which applying takes as removing the
            // bubble; anything else must be a bubble object.
            e.bubble = value.is_null() ? std::optional<BubbleEdit>() : std::optional<BubbleEdit>(readBubble(value, at));
        } else if (readAnnotation(key, value, at, e.annotations)) {
            continue;
        } else {
            refuse(at, "unknown key");
        }
    }
    // Checked after the loop, so an entry without either naming key fails even when all its other
    // keys are valid.
    if (!named) refuse(path, "names no frame: give \"frame\" or \"at\"");
    return e;
}

EditScript readScript(const Json& root) {
    EditScript s;
    // Called for its check that the root is an object; the result is not needed because `root` is
    // iterated directly.
    object(root, "");
    // Tested before the loop so that a file without the marker is refused as a whole rather than
    // on its first unknown key.
    if (!root.contains("tavloEdits")) refuse("tavloEdits", "missing: this is not a Tavlo edit script");
    for (const auto& [key, value] : root.items()) {
        if (key == "tavloEdits") {
            if (!value.is_number())
                refuse(key, "must be the format number " + std::to_string(kEditScriptVersion));
            // Compared as a double, so 1 and 1.0 are both accepted while 1.5 or 2 is refused.
            if (value.get<double>() != kEditScriptVersion)
                refuse(key, "format " + value.dump() + " is not known here; this program reads format " +
                                std::to_string(kEditScriptVersion));
        } else if (key == "frames") {
            const Json& list = array(value, key);
            for (std::size_t i = 0; i < list.size(); ++i)
                s.frames.push_back(readFrameEdit(list[i], "frames[" + std::to_string(i) + "]"));
        } else if (key == "removeDeletedFrames") {
            s.removeDeletedFrames = boolean(value, key);
        } else if (key == "languages") {
            s.languages = readLanguages(value, key);
        } else if (key == "chapterStyle") {
            s.chapterStyle = readChapterStyle(value, key);
        } else if (key == "exportSize") {
            s.exportSize = readExportSize(value, key);
        } else {
            refuse(key, "unknown key");
        }
    }
    return s;
}

// ---------------------------------------------------------------- the frames of a project

// What the script sees of the current row: the recorded frames with their place in time, and
// every frame named by its recorded frame and its place in the run of copies after it.
struct Recording {
    // One frame of the row that is not a copy.
    struct Recorded {
        FrameNode* node;
        int number; // 1-based in the row
        int start;  // hundredths into the recording
    };
    std::vector<Recorded> frames;
    // Sum of the recorded times of all recorded frames; moments at or past it name no frame.
    int end = 0;                                           // hundredths: where the last recorded frame ends
    // Every frame of the row, copies included; copies after frame n are (n, 1), (n, 2)…, a
    // recorded frame is (n, 0). Copies before the first recorded frame get owner 0.
    std::map<const FrameNode*, std::pair<int, int>> label; // frame -> (recorded number, copy)

    // Numbers count every frame of the row, copies too. Example: A recorded for 100, B a copy, C
    // recorded for 50: A is number 1 at 0, B is labelled (1, 1), C is number 3 at 100 and `end`
    // becomes 150.
    explicit Recording(const Project& p) {
        int number = 0, owner = 0, copy = 0;
        for (FrameNode* f : p.frames()) {
            ++number;
            if (f->frame.duplicated) {
                label[f] = {owner, ++copy};
                continue;
            }
            owner = number;
            copy = 0;
            label[f] = {number, 0};
            frames.push_back({f, number, end});
            // A negative time (a damaged record) counts as none, so starts never go back.
            end += std::max(0, f->frame.recordedTime);
        }
    }

    // Whether every recorded frame starts at a moment of its own.
    bool distinctStarts() const {
        for (std::size_t i = 1; i < frames.size(); ++i)
            if (frames[i].start == frames[i - 1].start) return false;
        return true;
    }

    // The recorded frame shown at moment t: the last one that starts at or before it. A frame
    // that lasts no time is named only by its start when it is the last frame.
    const Recorded* at(int t) const {
        // The last frame stays addressable by its own start even when it lasts no time, since then
        // `end` equals that start. Example: starts 0 and 100, end 150: t = 120 finds the second
        // frame, t = 150 finds none.
        if (frames.empty() || t >= std::max(end, frames.back().start + 1)) return nullptr;
        // `upper_bound` gives the first frame starting after t; the one before it is shown at t. A
        // negative t finds the beginning and yields none.
        auto it = std::upper_bound(frames.begin(), frames.end(), t,
                                   [](int v, const Recorded& r) { return v < r.start; });
        return it == frames.begin() ? nullptr : &*(it - 1);
    }

    // How a script names the frame of the current row with the 1-based number: a recorded frame by
    // its moment when moments tell frames apart, anything else by its number.
    FrameRef name(const Project& p, int n, bool byTime) const {
        // Only a recorded frame (copy place 0) found in `frames` is named by its start; copies and
        // everything else fall back to the number.
        if (byTime)
            if (const auto it = label.find(p.frameAt(n)); it != label.end() && it->second.second == 0)
                if (const Recorded* r = number(n)) return {0, r->start};
        return {n, {}};
    }

    // A binary search, valid because numbers grow along `frames`; a number that falls on a copy
    // finds nothing.
    const Recorded* number(int n) const {
        auto it = std::lower_bound(frames.begin(), frames.end(), n,
                                   [](const Recorded& r, int v) { return r.number < v; });
        return it != frames.end() && it->number == n ? &*it : nullptr;
    }
};

// The copies that directly follow a frame of the current row.
std::vector<FrameNode*> runAfter(const Project& p, FrameNode* f) {
    // Walks the row from the index `frameNumber` gives for f and stops at the first frame not
    // marked as a copy, so the run is empty when a recorded frame follows directly.
    std::vector<FrameNode*> run;
    const auto& list = p.frames();
    for (std::size_t i = std::size_t(p.frameNumber(f)); i < list.size() && list[i]->frame.duplicated; ++i)
        run.push_back(list[i]);
    return run;
}

std::string seconds(int t) {
    char b[32];
    // Example: 350 becomes "3.50", 7 becomes "0.07"; used only in messages.
    std::snprintf(b, sizeof b, "%d.%02d", t / 100, t % 100);
    return b;
}

Json displayTimeJson(int t) {
    // 0 is written as "stop", the same form `displayTime` reads back.
    return t == 0 ? Json("stop") : secondsJson(t);
}

bool hasSound(const FrameNode& f) {
    // Any of the three sound sources counts, so an exported copy keeps its sound when the script
    // is applied again.
    return f.data.soundFile || f.data.soundFileRelative || f.frame.syncSoundFirstFrame != 0;
}

} // namespace

std::optional<EditScript> readEditScript(std::string_view text, ScriptError& error) {
    // Cleared first so a successful read leaves no reason or path from an earlier call.
    error = {};
    if (text.size() > kMaxEditScriptBytes) {
        error.reason = "larger than 64 MiB";
        return std::nullopt;
    }
    if (const std::size_t bad = badUtf8At(text); bad != std::string_view::npos) {
        error.reason = "not UTF-8 (byte " + std::to_string(bad) + ")";
        return std::nullopt;
    }
    std::vector<Level> levels;
    std::optional<Refusal> twice;
    // Runs for every parse event and always returns true, so the callback only records and never
    // drops a value from the tree.
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            // An object or list inside a list is one of its elements, so the enclosing list's
            // index advances before the new level starts.
            if (!levels.empty() && levels.back().array) ++levels.back().index;
            levels.push_back({event == Json::parse_event_t::array_start, -1, {}, {}});
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            if (!levels.empty()) levels.pop_back();
            break;
        case Json::parse_event_t::key:
            if (!levels.empty()) {
                levels.back().key = parsed.get<std::string>();
                // Only the first key given twice is kept; it is reported only once parsing has
                // succeeded.
                if (!levels.back().keys.insert(levels.back().key).second && !twice)
                    twice = Refusal{join(pathOf(levels), levels.back().key), "given twice"};
            }
            break;
        case Json::parse_event_t::value:
            // Scalar elements of a list advance its index here; containers did so at their start.
            if (!levels.empty() && levels.back().array) ++levels.back().index;
            break;
        }
        return true;
    };
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), watch);
    } catch (const Json::parse_error& e) {
        std::string why = e.what();
        // The library's message begins with a bracketed "[json.exception…" tag; only the text
        // after the first "] " is kept for the user.
        if (const std::size_t k = why.find("] ");
            why.rfind("[json.exception", 0) == 0 && k != std::string::npos)
            why = why.substr(k + 2);
        error.reason = "not JSON: " + why;
        return std::nullopt;
    }
    // Checked before `readScript`, so a key given twice is reported ahead of any type or range
    // refusal.
    if (twice) {
        error = {twice->path, twice->reason};
        return std::nullopt;
    }
    try {
        return readScript(root);
    } catch (const Refusal& r) {
        error = {r.path, r.reason};
        return std::nullopt;
    }
}

EditScript exportEdits(const Project& p, AddressBy by) {
    EditScript s;
    s.languages = exportLanguages(p);
    s.chapterStyle = exportChapterStyle(p);
    s.exportSize = exportExportSize(p);
    const Recording rec(p);
    // Falls back to numbers when two recorded frames share a start, since a moment would then name
    // only one of them.
    const bool byTime = by == AddressBy::Time && rec.distinctStarts();
    for (const Recording::Recorded& r : rec.frames) {
        const project::Frame& f = r.node->frame;
        FrameEdit e;
        if (f.deleted) e.deleted = true;
        // A typed time equal to the recorded one is left out, as applying it would change nothing.
        if (f.displayTimeSet && f.displayTime != f.recordedTime) e.displayTime = f.displayTime;
        e.snapshot = r.node->data.snapshot.has_value();
        const std::vector<FrameNode*> run = runAfter(p, r.node);
        if (!run.empty()) {
            // The list is created only when copies exist: a missing "duplicates" leaves copies
            // alone, while an empty list would remove them.
            e.duplicates.emplace();
            for (const FrameNode* c : run)
                e.duplicates->push_back({c->frame.displayTime, c->frame.deleted != 0, hasSound(*c)});
        }
        // Frames named inside a bubble or annotation use the same addressing as the entries.
        const auto name = [&](int n) { return rec.name(p, n, byTime); };
        if (const std::optional<BubbleEdit> b = exportBubble(p, *r.node, name)) e.bubble = *b;
        e.annotations = exportAnnotations(p, *r.node, name);
        // A frame with nothing to report gets no entry.
        if (!e.deleted && !e.displayTime && !e.snapshot && !e.duplicates && !e.bubble && e.annotations.empty())
            continue;
        if (byTime)
            e.at = r.start;
        else
            e.frame = r.number;
        // Paths count exported entries only, so they match the places in the written file.
        e.path = "frames[" + std::to_string(s.frames.size()) + "]";
        s.frames.push_back(std::move(e));
    }
    return s;
}

std::string writeEditScript(const EditScript& s) {
    // The layout is built by hand so that each frame entry sits on its own line; `Ordered` keeps
    // each entry's keys in the order set.
    std::string out = "{\n  \"tavloEdits\": " + std::to_string(kEditScriptVersion) + ",\n";
    if (s.languages) out += "  \"languages\": " + languagesJson(*s.languages).dump() + ",\n";
    if (s.chapterStyle) out += "  \"chapterStyle\": " + chapterStyleJson(*s.chapterStyle).dump() + ",\n";
    if (s.exportSize)
        out += "  \"exportSize\": [" + std::to_string(s.exportSize->width) + ", " + std::to_string(s.exportSize->height) +
               "],\n";
    out += "  \"frames\": [";
    for (std::size_t i = 0; i < s.frames.size(); ++i) {
        const FrameEdit& e = s.frames[i];
        Ordered j;
        if (e.at)
            j["at"] = secondsJson(*e.at);
        else
            j["frame"] = e.frame;
        if (e.deleted) j["deleted"] = *e.deleted;
        if (e.displayTime) j["displayTime"] = displayTimeJson(*e.displayTime);
        if (e.snapshot) j["snapshot"] = true;
        if (e.duplicates) {
            j["duplicates"] = Ordered::array();
            for (const CopyEdit& c : *e.duplicates) {
                Ordered cj = Ordered::object();
                if (c.displayTime) cj["displayTime"] = displayTimeJson(*c.displayTime);
                if (c.deleted) cj["deleted"] = *c.deleted;
                if (c.withSound) cj["withSound"] = true;
                j["duplicates"].push_back(std::move(cj));
            }
        }
        // A bubble asked to be removed is written as null, which `readFrameEdit` reads back as
        // removal.
        if (e.bubble) j["bubble"] = *e.bubble ? bubbleJson(**e.bubble) : Ordered();
        putAnnotations(j, e.annotations);
        out += (i ? ",\n    " : "\n    ") + j.dump();
    }
    // An empty list stays on the same line as "[]".
    out += s.frames.empty() ? "]" : "\n  ]";
    out += ",\n  \"removeDeletedFrames\": ";
    out += s.removeDeletedFrames ? "true" : "false";
    out += "\n}\n";
    return out;
}

bool applyEditScript(Project& p, const EditScript& s, ApplyResult& result, ScriptError& error,
                     project::FrameStore* pictures, const ReadingSettings& reading) {
    result = {};
    error = {};
    // Built before anything changes, so every name in the script and every reported change refer
    // to the row as it was before the script.
    Recording rec(p);

    // The languages first: the bubbles' own languages are checked against the list as it will be.
    std::optional<project::LanguageList> languages = p.languages();
    // The list the script will leave is worked out first, so bubbles are checked against the
    // languages they will be shown in.
    if (s.languages && !(languages = languagesAfter(p, *s.languages, "languages", error))) return false;

    if (s.chapterStyle && !checkChapterStyle(p, *s.chapterStyle, "chapterStyle", error)) return false;

    // A frame named inside an entry (a display-until or go-to frame): its number in the project.
    const auto resolve = [&](const FrameRef& ref, const std::string& at, int& number) {
        if (ref.at) {
            const Recording::Recorded* u = rec.at(*ref.at);
            if (!u) {
                error = {at, seconds(*ref.at) + " s is past the end of the recording (" + seconds(rec.end) + " s)"};
                return false;
            }
            number = u->number;
        } else if (ref.frame > p.frameCount()) {
            error = {at, "frame " + std::to_string(ref.frame) + " is past the last frame (" +
                             std::to_string(p.frameCount()) + ")"};
            return false;
        } else {
            number = ref.frame;
        }
        return true;
    };
    const auto resolveGoTo = [&](const Nullable<GoToEdit>& g, const std::string& at, int& number) {
        // Nothing to resolve when the go-to is absent, null or a stop.
        return !g || !*g || (*g)->stop || resolve((*g)->frame, at, number);
    };

    // Every address first, so that a bad one leaves the project as it was.
    struct Target {
        // Replaced by a later entry naming the same frame.
        const FrameEdit* edit;
        const Recording::Recorded* frame;
        int showUntil;          // the number the bubble's display-until frame names
        ResolvedFrames annotations; // and those of the hotspot and the frame actions
    };
    std::vector<Target> targets;
    std::map<const FrameNode*, std::size_t> seen; // frame -> its entry in targets
    for (const FrameEdit& e : s.frames) {
        const Recording::Recorded* r = nullptr;
        if (e.at) {
            r = rec.at(*e.at);
            if (!r) {
                error = {join(e.path, "at"),
                         seconds(*e.at) + " s is past the end of the recording (" + seconds(rec.end) + " s)"};
                return false;
            }
        } else {
            r = rec.number(e.frame);
            if (!r) {
                // A missing recorded frame is either past the row's end or a copy, whose recorded
                // frame is named in the message.
                if (e.frame > p.frameCount())
                    error = {join(e.path, "frame"), "frame " + std::to_string(e.frame) +
                                                        " is past the last frame (" +
                                                        std::to_string(p.frameCount()) + ")"};
                else
                    error = {join(e.path, "frame"),
                             "frame " + std::to_string(e.frame) + " is a copy of frame " +
                                 std::to_string(rec.label.at(p.frameAt(e.frame)).first) +
                                 ": name that frame and give its \"duplicates\""};
                return false;
            }
        }
        int showUntil = 0;
        if (e.bubble && *e.bubble) {
            const BubbleEdit& b = **e.bubble;
            const std::string path = join(e.path, "bubble");
            if (!checkBubble(p, b, *languages, path, error)) return false;
            if (b.showUntil && *b.showUntil && !resolve(**b.showUntil, join(path, "showUntil"), showUntil))
                return false;
        }
        ResolvedFrames frames;
        const AnnotationsEdit& a = e.annotations;
        if (!checkAnnotations(p, *r->node, a, e.path, error)) return false;
        if (a.hotspot && *a.hotspot) {
            const HotspotEdit& h = **a.hotspot;
            const std::string path = join(e.path, "hotspot");
            if (!resolveGoTo(h.goTo, join(path, "goTo"), frames.hotspotGoTo)) return false;
            if (h.showUntil && *h.showUntil &&
                !resolve(**h.showUntil, join(path, "showUntil"), frames.hotspotShowUntil))
                return false;
        }
        if (a.actions && !resolveGoTo(a.actions->goTo, join(e.path, "actions.goTo"), frames.actionGoTo))
            return false;
        // A later entry for the same frame replaces the earlier one in its place and a warning
        // names both paths.
        if (auto it = seen.find(r->node); it != seen.end()) {
            result.warnings.push_back({e.path, "names frame " + std::to_string(r->number) + " as " +
                                                   targets[it->second].edit->path + " did; " + e.path +
                                                   " is used"});
            targets[it->second].edit = &e;
            targets[it->second].showUntil = showUntil;
            targets[it->second].annotations = frames;
        } else {
            seen[r->node] = targets.size();
            targets.push_back({&e, r, showUntil, frames});
        }
    }
    // Applied in row order, so changes and undos follow the frames from first to last.
    std::sort(targets.begin(), targets.end(),
              [](const Target& a, const Target& b) { return a.frame->number < b.frame->number; });

    auto note = [&](const FrameNode* f, Change::Kind kind, int before, int after) {
        // Frames absent from the labels are reported as (0, 0).
        const auto [frame, copy] = rec.label.count(f) ? rec.label.at(f) : std::pair<int, int>{0, 0};
        result.changes.push_back({frame, copy, kind, before, after});
    };
    auto keep = [&](FrameEditUndo u) {
        // Unchanged edits leave no undo, so `undoEdits` only takes back real changes.
        if (u.changed) result.undo.emplace_back(std::move(u));
    };

    // Snapshots first: painting is the one step that can fail, and nothing else has changed yet.
    for (const Target& t : targets) {
        FrameNode& f = *t.frame->node;
        // A frame that already has a snapshot keeps it; the request is met as it stands.
        if (!t.edit->snapshot || f.data.snapshot) continue;
        if (!pictures) {
            error = {join(t.edit->path, "snapshot"), "no frame pictures to make it from"};
            // Only snapshots made by this loop are undone, since nothing else has changed yet.
            undoEdits(p, result.undo);
            result.changes.clear();
            return false;
        }
        FrameEditUndo u = editor::makeSnapshot(p, f, f.frame.chapterMark != 0, *pictures);
        if (!u.changed) {
            error = {join(t.edit->path, "snapshot"),
                     "frame " + std::to_string(t.frame->number) + " cannot be painted"};
            undoEdits(p, result.undo);
            result.changes.clear();
            return false;
        }
        note(&f, Change::Snapshot, 0, 1);
        keep(std::move(u));
    }

    {
        BubbleUndo u;
        if (applyLanguages(p, *languages, u)) {
            result.changes.push_back({0, 0, Change::Languages, 0, 1});
            result.undo.emplace_back(std::move(u));
        }
    }
    // The project's own values that the chapter style, the export size and the annotation commands
    // set; the entries below may change them too.
    const bool annotates = s.chapterStyle || s.exportSize ||
                           std::any_of(s.frames.begin(), s.frames.end(),
                                       [](const FrameEdit& e) { return !e.annotations.empty(); });
    std::optional<ProjectAnnotationUndo> projectBefore;
    // Captured before the chapter style, the export size and the entries change them; pushed as an
    // undo only if the values differ at the end.
    if (annotates) projectBefore = projectValuesOf(p);
    if (s.chapterStyle && applyChapterStyle(p, *s.chapterStyle))
        result.changes.push_back({0, 0, Change::ChapterStyle, 0, 1});
    if (s.exportSize) {
        const ExportSize was = exportSizeOf(p);
        if (applyExportSize(p, *s.exportSize)) {
            const ExportSize now = exportSizeOf(p);
            result.changes.push_back(
                {0, 0, Change::ExportSize, was.width * 10000 + was.height, now.width * 10000 + now.height});
        }
    }

    // Deleted is set before the display time, each with its own undo and change only when it
    // changed something.
    auto setFields = [&](FrameNode& f, const std::optional<bool>& deleted, const std::optional<int>& time) {
        if (deleted) {
            const int was = f.frame.deleted != 0;
            FrameEditUndo u = setDeleted(f, *deleted);
            if (u.changed) note(&f, Change::Deleted, was, *deleted);
            keep(std::move(u));
        }
        if (time) {
            const int was = f.frame.displayTime;
            FrameEditUndo u = setDisplayTime(f, *time, true);
            if (u.changed) note(&f, Change::DisplayTime, was, *time);
            keep(std::move(u));
        }
    };

    // Copies are added in one insertion and surplus ones go in one removal: each change of the row
    // costs as much as the row is long.
    std::vector<FrameNode*> surplus;
    std::vector<project::Project::Insertion> added;
    std::vector<const CopyEdit*> addedEdits;
    for (const Target& t : targets) {
        FrameNode& f = *t.frame->node;
        const FrameEdit& e = *t.edit;
        setFields(f, e.deleted, e.displayTime);
        if (e.bubble) {
            const bool had = hasBubble(f);
            BubbleUndo u;
            if (applyBubble(p, f, *e.bubble, t.showUntil, reading, u)) {
                note(&f, Change::Bubble, had, hasBubble(f));
                result.undo.emplace_back(std::move(u));
            }
        }
        {
            FrameEditUndo u;
            for (const AnnotationChange& c : applyAnnotations(p, f, e.annotations, t.annotations, reading, u))
                note(&f, Change::Kind(int(Change::Hotspot) + int(c.part)), c.before, c.after);
            keep(std::move(u));
        }
        if (!e.duplicates) continue;
        const std::vector<FrameNode*> run = runAfter(p, &f);
        const std::vector<CopyEdit>& want = *e.duplicates;
        // Existing copies take the wanted values in order; extra wanted entries become new copies
        // below, extra copies are removed.
        for (std::size_t i = 0; i < want.size() && i < run.size(); ++i)
            setFields(*run[i], want[i].deleted, want[i].displayTime);
        // New copies are chained after the last existing copy, each after the one made before it.
        FrameNode* last = run.empty() ? &f : run.back();
        for (std::size_t i = run.size(); i < want.size(); ++i) {
            std::unique_ptr<FrameNode> copy = p.duplicateFrame(f, want[i].withSound);
            FrameNode* made = copy.get();
            // Labelled now so that notes for the new copy name its recorded frame and its place in
            // the run.
            rec.label[made] = {t.frame->number, int(i) + 1};
            added.push_back({last, std::move(copy)});
            addedEdits.push_back(&want[i]);
            last = made;
        }
        if (want.size() < run.size()) {
            for (auto c = run.begin() + std::ptrdiff_t(want.size()); c != run.end(); ++c) {
                note(*c, Change::Removed, 0, 0);
                surplus.push_back(*c);
            }
        }
    }
    if (!added.empty()) {
        std::vector<FrameNode*> copies;
        // Pointers are taken before `added` is moved into the insertion.
        for (const auto& a : added) copies.push_back(a.node.get());
        result.undo.emplace_back(p.insertFrames(std::move(added), pictures));
        for (std::size_t i = 0; i < copies.size(); ++i) {
            note(copies[i], Change::CopyAdded, 0, 1);
            // Fields are set after insertion, so their undos come after the insertion's undo and
            // are taken back first, while the copies are still in the row.
            setFields(*copies[i], addedEdits[i]->deleted, addedEdits[i]->displayTime);
        }
    }
    // One removal for all surplus copies, after the insertion, so undo puts them back before the
    // new copies go.
    if (!surplus.empty()) result.undo.emplace_back(p.removeFrames(surplus, pictures));
    if (projectBefore && !sameProjectValues(*projectBefore, p)) result.undo.emplace_back(std::move(*projectBefore));

    if (s.removeDeletedFrames) {
        std::vector<const FrameNode*> gone;
        // Collected before the removal, while the deleted frames are still in the row; notes are
        // only made if the removal happened.
        for (const FrameNode* f : p.frames())
            if (f->frame.deleted) gone.push_back(f);
        if (std::optional<project::FrameListUndo> u = removeDeletedFrames(p, pictures)) {
            for (const FrameNode* f : gone) note(f, Change::Removed, 0, 0);
            result.undo.emplace_back(std::move(*u));
        }
    }
    return true;
}

void undoEdits(Project& p, std::vector<EditUndo>& undo) {
    while (!undo.empty()) {
        // Dispatches on the kind of undo: a frame edit restores itself, bubble and project-value
        // undos need the project, frame-list undos go through the project's own restore.
        std::visit(
            [&](auto& u) {
                using Undo = std::decay_t<decltype(u)>;
                if constexpr (std::is_same_v<Undo, FrameEditUndo>)
                    restore(std::move(u));
                else if constexpr (std::is_same_v<Undo, BubbleUndo> || std::is_same_v<Undo, ProjectAnnotationUndo>)
                    restore(p, std::move(u));
                else
                    p.restore(std::move(u));
            },
            undo.back());
        undo.pop_back();
    }
}

} // namespace tavlo::editor
