/*
 * Reads and writes the keyed options of "config.txt" through one table that ties each key text to
 * a kind and to a function returning a type-erased pointer to the matching AppConfig field.
 * formatConfig walks the table in order and turns each field into text by its kind; parseConfig
 * matches each line against the same table by prefix and converts the rest back. Because both
 * directions cast through the table, each key's kind must match its member's type. readConfigFile
 * and writeConfigFile add only the whole-file read and the replacing write.
 */
#include "core/app_config.h"

#include "core/file_util.h"
#include "core/line_format.h"

#include <cstdio>
#include <vector>

namespace tavlo {

namespace {

// Decides how a field is cast and converted in both directions; YesNo is written as the single
// letter Y or N.
enum class Kind { Text, Float, Int, YesNo };

struct Key {
    const char* name;
    Kind kind;
    // Returns the address of this key's member inside whichever config is passed, so one static
    // table serves every AppConfig instance.
    void* (*field)(AppConfig&);
};

// Instantiated once per member pointer, so each table entry gets its own plain function pointer;
// the void* hides the member's type, which the entry's Kind has to restore.
template <auto Member> void* fieldOf(AppConfig& c) {
    return &(c.*Member);
}

// The keyed options in the order the writer puts them.
const std::vector<Key>& keys() {
    // Built once on first use. Every name ends in '=', so a line can start with at most one key
    // and the first-match search in parseConfig never picks the wrong entry.
    static const std::vector<Key> k = {
        {"temp_directory=", Kind::Text, fieldOf<&AppConfig::tempDirectory>},
        {"delay_scale=", Kind::Float, fieldOf<&AppConfig::delayScale>},
        {"delay_minimum=", Kind::Int, fieldOf<&AppConfig::delayMinimum>},
        {"fixed_fps=", Kind::Int, fieldOf<&AppConfig::fixedFps>},
        {"export_timing_data=", Kind::YesNo, fieldOf<&AppConfig::exportTimingData>},
        {"record_auto_detect=", Kind::YesNo, fieldOf<&AppConfig::recordAutoDetect>},
        {"record_frequency=", Kind::Int, fieldOf<&AppConfig::recordFrequency>},
        {"record_channels=", Kind::Int, fieldOf<&AppConfig::recordChannels>},
        {"record_bits=", Kind::Int, fieldOf<&AppConfig::recordBits>},
        {"continue_playing=", Kind::YesNo, fieldOf<&AppConfig::continuePlaying>},
        {"enable_sync_sound=", Kind::YesNo, fieldOf<&AppConfig::enableSyncSound>},
        {"continuous_recording=", Kind::YesNo, fieldOf<&AppConfig::continuousRecording>},
        {"search_long_delays=", Kind::YesNo, fieldOf<&AppConfig::searchLongDelays>},
        {"long_delay_minimum=", Kind::Int, fieldOf<&AppConfig::longDelayMinimum>},
        {"allow_resync=", Kind::YesNo, fieldOf<&AppConfig::allowResync>},
        {"noise_filter=", Kind::Int, fieldOf<&AppConfig::noiseFilter>},
        {"alternate_pause=", Kind::YesNo, fieldOf<&AppConfig::alternatePause>},
        {"zoom_pan_rate=", Kind::Int, fieldOf<&AppConfig::zoomPanRate>},
        {"granularity=", Kind::Int, fieldOf<&AppConfig::granularity>},
        {"allow_keyboard_control=", Kind::YesNo, fieldOf<&AppConfig::allowKeyboardControl>},
        {"callout_navigation=", Kind::YesNo, fieldOf<&AppConfig::calloutNavigation>},
        {"use_custom_defaults=", Kind::YesNo, fieldOf<&AppConfig::useCustomDefaults>},
        {"meta_tag=", Kind::Text, fieldOf<&AppConfig::metaTag>},
        {"secure_load=", Kind::YesNo, fieldOf<&AppConfig::secureLoad>},
        {"external_ftp_settings=", Kind::YesNo, fieldOf<&AppConfig::externalFtpSettings>},
        {"remove_ghost_frames=", Kind::YesNo, fieldOf<&AppConfig::removeGhostFrames>},
        {"hidden_tips=", Kind::Text, fieldOf<&AppConfig::hiddenTips>},
    };
    return k;
}

// These five options are left out of the file while empty or false; parsing such a file then keeps
// whatever the config already held for them.
bool writtenOnlyWhenSet(const std::string_view name) {
    return name == "meta_tag=" || name == "secure_load=" || name == "external_ftp_settings=" ||
           name == "remove_ghost_frames=" || name == "hidden_tips=";
}

// Removes trailing bytes at or below 0x20, such as spaces, a stray CR or a tab after a folder
// path.
std::string stripTrailingNonPrintable(std::string_view v) {
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= 0x20) v.remove_suffix(1);
    return std::string(v);
}

} // namespace

std::string formatConfig(const AppConfig& config) {
    AppConfig c = config; // the key table hands out mutable fields
    char head[64];
    // The first line is fixed text built from constants; parseConfig matches no key to it and
    // treats it like any unkeyed line.
    std::snprintf(head, sizeof head, "Professional_v%d.%2.2d.%2.2d\r\n", 8, 60, 66);
    std::string out = head;
    for (const Key& k : keys()) {
        void* f = k.field(c);
        std::string value;
        switch (k.kind) {
        case Kind::Text:
            value = *static_cast<std::string*>(f);
            break;
        case Kind::Float:
            value = formatFixed6(*static_cast<double*>(f));
            break;
        case Kind::Int:
            value = std::to_string(*static_cast<int*>(f));
            break;
        case Kind::YesNo:
            value = *static_cast<bool*>(f) ? "Y" : "N";
            break;
        }
        // For a Text key the test is the formatted value being non-empty; the other three keys in
        // this set are all YesNo, so reading the field as a bool matches its type.
        if (writtenOnlyWhenSet(k.name)) {
            bool set = k.kind == Kind::Text ? !value.empty() : *static_cast<bool*>(f);
            if (!set) continue;
        }
        out += k.name;
        out += value;
        out += "\r\n";
    }
    return out;
}

// Lines may end in LF or CR LF, and a last line without an ending is still read. Options absent
// from the text keep the values `config` already had, so callers can parse over defaults.
void parseConfig(std::string_view text, AppConfig& config) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // An over-long line is dropped whole: reading it in pieces would turn its tail into a line
        // of its own.
        if (line.size() > kConfigMaxLine) continue;

        const Key* match = nullptr;
        for (const Key& k : keys()) {
            if (line.starts_with(k.name)) {
                match = &k;
                break;
            }
        }
        // A line naming no key is taken as a bare folder path: with trailing blanks stripped it
        // replaces tempDirectory only when it is an existing directory, and is otherwise ignored;
        // an empty line ends up here and changes nothing.
        if (!match) {
            std::string folder = stripTrailingNonPrintable(line);
            if (isDirectory(folder)) config.tempDirectory = folder;
            continue;
        }
        std::string_view value = line.substr(std::string_view(match->name).size());
        void* f = match->field(config);
        switch (match->kind) {
        case Kind::Text:
            // tempDirectory keeps its rule of naming only an existing folder: "/tmp/cap " is
            // trimmed to "/tmp/cap" and accepted only if that folder exists, otherwise the
            // previous setting stays.
            if (f == &config.tempDirectory) {
                std::string folder = stripTrailingNonPrintable(value);
                if (isDirectory(folder)) config.tempDirectory = folder;
            } else {
                *static_cast<std::string*>(f) = std::string(value);
            }
            break;
        case Kind::Float:
            *static_cast<double*>(f) = parseDecimalDouble(value);
            break;
        case Kind::Int:
            *static_cast<int*>(f) = parseDecimalInt(value);
            break;
        case Kind::YesNo:
            *static_cast<bool*>(f) = !value.empty() && (value[0] == 'Y' || value[0] == 'y');
            break;
        }
    }
}

bool readConfigFile(const std::string& path, AppConfig& config) {
    auto text = readWholeFile(path);
    // False only when the file cannot be opened or read; malformed content never fails, it is
    // skipped or read leniently.
    if (!text) return false;
    parseConfig(*text, config);
    return true;
}

bool writeConfigFile(const std::string& path, const AppConfig& config) {
    return writeFileReplacing(path, formatConfig(config));
}

} // namespace tavlo
