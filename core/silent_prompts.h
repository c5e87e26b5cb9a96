#pragma once
// Prompts with nobody to ask (batch commands, benchmarks, fuzzing): questions take their fallback,
// file choices are cancelled, sizes asked for are the ones proposed, progress goes nowhere, and the
// last message is kept so that a command can turn it into its one-line error.
#include "core/ui_prompts.h"

#include <memory>
#include <optional>
#include <string>

namespace tavlo {

class SilentPrompts : public UiPrompts {
public:
    std::string lastMessage;
    Icon lastIcon = Icon::None;

    void message(const std::string& text, const std::string&, Icon icon) override {
        lastMessage = text;
        lastIcon = icon;
    }
    Answer question(const std::string&, const std::string&, Buttons, Icon, Answer fallback) override {
        return fallback;
    }
    std::unique_ptr<Progress> progress(const std::string&) override {
        return std::make_unique<SilentProgress>();
    }
    std::optional<std::string> chooseFile(const FileChoice&) override { return std::nullopt; }
    std::optional<std::pair<int, int>> askSize(const std::string&, int width, int height) override {
        return std::make_pair(width, height);
    }
};

} // namespace tavlo
