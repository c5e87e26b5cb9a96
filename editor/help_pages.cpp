/*
 * Lists the help topics and turns a topic into the path of its page under the install location.
 */
#include "editor/help_pages.h"

namespace tavlo::editor {

const std::vector<std::string>& helpTopics() {
    // Built on the first call and returned by reference to every later caller.
    static const std::vector<std::string> topics = {
        // the recorder window
        "help_welcome", "help_exit", "help_movie_editor", "help_combine", "help_cap_more_options",
        "help_fullscreen", "help_pan",
        // the edit window
        "help_scrollbar", "help_delay", "help_talkbox_editor", "help_font", "help_style", "help_color",
        "help_delete", "help_hotspot", "help_preview_button", "help_size", "help_create", "help_view",
        "help_publish", "help_save", "help_sound", "help_sound_search", "help_sound_record",
        "help_sound_options", "help_sound_single_frame", "help_sound_background", "help_sound_sync",
        "help_sound_quality", "help_sound_edit",
        // the studio and the dialogs
        "help_studio", "help_edit_speech", "help_publish_advanced", "help_publish_youtube_settings",
        "help_avi_settings", "help_avi_compression"};
    return topics;
}

std::string helpPagePath(const std::string& installLocation, const std::string& topic) {
    std::string folder = installLocation;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // Something must come before ".htm" for it to count as the extension, so the topic ".htm"
    // alone becomes ".htm.htm".
    const bool hasExtension = topic.size() > 4 && topic.compare(topic.size() - 4, 4, ".htm") == 0;
    return folder + "/help/" + topic + (hasExtension ? "" : ".htm");
}

} // namespace tavlo::editor
