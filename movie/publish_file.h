#pragma once
// Publishing a saved project file: load it read-only, paint its frames from the file (with their
// image edits) and build the movie. Shared by `tavlo publish` and the recorder's "/c".
#include "core/app_config.h"
#include "movie/movie_builder.h"
#include "project/project_file.h"

#include <functional>
#include <string>

namespace tavlo::movie {

// The advanced options of "config.txt" that a movie reads.
void applyConfig(const AppConfig& config, MovieOptions& options);
// The configuration's part of a run: the temporary folder for the cache file, the meta tag.
void applyRunConfig(const AppConfig& config, BuildRequest& request);

// Changes made to the project's own options before the build (configuration, command line).
using OptionEdits = std::function<void(MovieOptions&)>;

// Whether the build is kept in the project file (its counter and start times, by the in-place
// save), and how that went.
struct KeepBuild {
    bool saved = false;
    std::string problem; // why a completed build could not be saved
};

// The project is loaded with `load`: read-only, or for editing when `keep` asks to save the build
// (quietly; held, unwritable or damaged projects are then published read-only, `keep->problem`
// saying why the build is not kept).
// The movie is built with the options the project stores (request.options is replaced by them),
// then `edits`. Without request.outputPath the movie goes beside the project, named after it. A
// project that cannot be opened gives Outcome::Failed with the reason.
BuildResult publishProjectFile(const std::string& projectPath, project::LoadOptions load,
                               BuildRequest request, UiPrompts& prompts, const OptionEdits& edits = {},
                               KeepBuild* keep = nullptr);

// The movie path beside a project: "lesson.tavlo" → "lesson.swf".
std::string moviePathFor(const std::string& projectPath);

} // namespace tavlo::movie
