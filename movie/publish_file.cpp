#include "movie/publish_file.h"

#include "movie/project_options.h"
#include "project/frame_store.h"
#include "project/project_file.h"

namespace tavlo::movie {

void applyConfig(const AppConfig& config, MovieOptions& options) {
    options.granularity = config.granularity;
    options.noiseFilter = config.noiseFilter;
    options.playbackSpeed = config.playbackSpeed;
}

void applyRunConfig(const AppConfig& config, BuildRequest& request) {
    request.temporaryFolder = config.tempDirectory;
    request.metaTag = config.metaTag;
}

std::string moviePathFor(const std::string& projectPath) {
    std::string out = projectPath;
    const std::size_t dot = out.rfind('.'), slash = out.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) out.resize(dot);
    return out + ".swf";
}

BuildResult publishProjectFile(const std::string& projectPath, project::LoadOptions load,
                               BuildRequest request, UiPrompts& prompts, const OptionEdits& edits,
                               KeepBuild* keep) {
    BuildResult result;
    project::Project p;
    load.readOnly = keep == nullptr;
    if (!project::load(prompts, projectPath, p, load)) {
        result.error = "cannot open " + projectPath;
        return result;
    }
    request.options = movieOptionsOf(p);
    if (edits) edits(request.options);
    {
        project::FrameStore store(p);
        if (!store.open(result.error)) return result;
        RenderedFrameSource frames(p, store);
        if (request.outputPath.empty()) request.outputPath = moviePathFor(projectPath);
        result = buildMovie(p, frames, prompts, request);
    }
    if (keep && applyBuild(p, result)) {
        keep->saved = project::saveInPlace(prompts, p);
        if (!keep->saved) keep->problem = "the movie was built, but " + projectPath + " could not be saved";
    }
    return result;
}

} // namespace tavlo::movie
