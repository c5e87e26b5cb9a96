#include "project/open_project.h"

namespace tavlo::project {

OpenProject::OpenProject() = default;

OpenProject::~OpenProject() {
    close();
}

bool OpenProject::open(UiPrompts& ui, const std::string& path, LoadOptions options, LoadReport* report) {
    close();
    options.readOnly = false;
    options.combine = false;
    auto p = std::make_unique<Project>();
    if (!load(ui, path, *p, options, report)) return false;
    auto store = std::make_unique<FrameStore>(*p);
    std::string error;
    if (!store->open(error)) {
        if (report) report->problem = error;
        return false;
    }
    project_ = std::move(p);
    store_ = std::move(store);
    decoder_ = std::make_unique<BackgroundDecoder>(*store_);
    decoder_->start();
    project_->currentFrame = project_->head();
    return true;
}

bool OpenProject::afterSave(UiPrompts& ui, bool saved) {
    // A save may have written the file anew (Save As, or frames that moved): read it as it is.
    std::string error;
    const bool reopened = store_->reopen(error);
    decoder_->clear();
    decoder_->resume();
    if (!reopened) ui.message(error, "Tavlo 错误", Icon::Error);
    return saved && reopened;
}

bool OpenProject::saveInPlace(UiPrompts& ui) {
    if (!isOpen()) return false;
    decoder_->pause();
    return afterSave(ui, project::saveInPlace(ui, *project_));
}

bool OpenProject::saveAs(UiPrompts& ui, const std::string& target, const SaveOptions& options) {
    if (!isOpen()) return false;
    decoder_->pause();
    return afterSave(ui, saveAsNewFile(ui, *project_, target, options));
}

void OpenProject::close() {
    if (!project_) return;
    decoder_->stop();
    decoder_.reset();
    store_.reset();
    // A file without a project section keeps what the frames told about it for the next open.
    if (project_->corrupted && !project_->filePath.empty()) writeKeyframesFile(*project_, project_->filePath);
    project_.reset(); // releases the file and its lock
}

} // namespace tavlo::project
