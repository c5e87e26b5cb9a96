#pragma once
// A project opened for editing: loaded and locked, with the frame store that paints its frames and
// the background decoder that keeps the next frames ready. Saves pause the decoder and point the
// store at the file as written; closing stops the decoder, leaves the side file of a damaged
// project and releases the file.
#include "core/ui_prompts.h"
#include "project/frame_store.h"
#include "project/image/background_decoder.h"
#include "project/project.h"
#include "project/project_file.h"

#include <memory>
#include <string>

namespace tavlo::project {

class OpenProject {
public:
    OpenProject();
    ~OpenProject();
    OpenProject(const OpenProject&) = delete;
    OpenProject& operator=(const OpenProject&) = delete;

    // Loads for editing (never read-only): a file another session holds asks kInUseText first.
    // On failure nothing is open and the reason is in `report`.
    bool open(UiPrompts& ui, const std::string& path, LoadOptions options = {}, LoadReport* report = nullptr);
    bool isOpen() const { return project_ != nullptr; }

    Project& project() { return *project_; }
    const Project& project() const { return *project_; }
    FrameStore& store() { return *store_; }
    BackgroundDecoder& decoder() { return *decoder_; }

    // "保存" and "另存为"; the store reads the file as written afterwards.
    bool saveInPlace(UiPrompts& ui);
    bool saveAs(UiPrompts& ui, const std::string& target, const SaveOptions& options = {});
    // Stops the decoder and releases the file; a project opened damaged leaves its ".keyframes".
    void close();

private:
    bool afterSave(UiPrompts& ui, bool saved);

    std::unique_ptr<Project> project_;
    std::unique_ptr<FrameStore> store_;
    std::unique_ptr<BackgroundDecoder> decoder_;
};

} // namespace tavlo::project
