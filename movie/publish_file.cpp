/*
 * Loads a project file and builds its movie from the options the project stores, with the caller's
 * edits on top. Given a KeepBuild, a quiet editable load is tried first, and a failure falls back
 * to a read-only load with the caller's prompts. The project is saved in place only after an
 * editable load.
 */
#include "movie/publish_file.h"

#include "core/silent_prompts.h"
#include "movie/project_options.h"
#include "project/frame_store.h"
#include "project/project_file.h"

#include <memory>

namespace tavlo::movie {

void applyConfig(const AppConfig& config, MovieOptions& options) {
    options.granularity = config.granularity;
    options.noiseFilter = config.noiseFilter;
    options.playbackSpeed = config.playbackSpeed;
    applyBarConfig(config, options.bar);
}

void applyRunConfig(const AppConfig& config, BuildRequest& request) {
    request.temporaryFolder = config.tempDirectory;
    request.metaTag = config.metaTag;
    request.secureLoad = config.secureLoad;
    request.zoomPanRate = config.zoomPanRate;
}

std::string moviePathFor(const std::string& projectPath) {
    std::string out = projectPath;
    const std::size_t dot = out.rfind('.'), slash = out.rfind('/');
    // A dot counts as the extension only after the last '/': "a/lesson.tavlo" gives
    // "a/lesson.swf", while "v1.2/lesson" gives "v1.2/lesson.swf".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) out.resize(dot);
    return out + ".swf";
}

BuildResult publishProjectFile(const std::string& projectPath, project::LoadOptions load,
                               BuildRequest request, UiPrompts& prompts, const OptionEdits& edits,
                               KeepBuild* keep) {
    BuildResult result;
    auto opened = std::make_unique<project::Project>();
    // To keep the build the project must open for editing, quietly: a project held by another
    // session, a file that cannot be written or a damaged one is published read-only instead.
    bool editing = false;
    if (keep) {
        SilentPrompts quiet;
        project::LoadOptions forEditing = load;
        forEditing.readOnly = false;
        project::LoadReport report;
        editing = project::load(quiet, projectPath, *opened, forEditing, &report) && !report.damaged;
        if (!editing) {
            // The project is replaced so that the read-only load starts empty rather than from
            // whatever the failed attempt left.
            opened = std::make_unique<project::Project>();
            keep->problem = projectPath + " is in use, cannot be written or is damaged: its build counter is not kept";
        }
    }
    project::Project& p = *opened;
    load.readOnly = true;
    if (!editing && !project::load(prompts, projectPath, p, load)) {
        result.error = "cannot open " + projectPath;
        return result;
    }
    request.options = movieOptionsOf(p);
    // The edits run after the stored options are read, so configuration and command-line choices
    // win over the project.
    if (edits) edits(request.options);
    {
        // The store and the frame source live only in this block, which ends before the in-place
        // save below.
        project::FrameStore store(p);
        if (!store.open(result.error)) return result;
        RenderedFrameSource frames(p, store);
        if (request.outputPath.empty()) request.outputPath = moviePathFor(projectPath);
        result = buildMovie(p, frames, prompts, request);
    }
    // The save needs an editable load and a true result from applyBuild. A failed save leaves the
    // build result as it is and only records the problem.
    if (editing && applyBuild(p, result)) {
        keep->saved = project::saveInPlace(prompts, p);
        if (!keep->saved) keep->problem = "the movie was built, but " + projectPath + " could not be saved";
    }
    return result;
}

} // namespace tavlo::movie
