/*
 * RecordingPrompts answers each prompt call by appending what was shown to shown_ under mutex_,
 * then popping the front of the matching scripted deque, or taking a default once that deque is
 * empty. Each progress object it returns holds a reference back to it and counts percent updates
 * into the shared updates_ counter. That progress object's cancelled() compares the counter with
 * cancelAfterUpdates. Because every read and write goes through mutex_, progress can be reported
 * from another thread while the test inspects shown() or percentUpdates().
 */
#include "tests/support/recording_prompts.h"

namespace tavlo::test {

class RecordingProgress : public Progress {
public:
    // Holds a reference, so the RecordingPrompts must outlive every progress it hands out.
    explicit RecordingProgress(RecordingPrompts& owner) : owner_(owner) {}
    void step(const std::string& text) override { owner_.record({ShownText::ProgressStep, text, ""}); }
    // The percent value is ignored; only the number of calls is counted.
    void setPercent(int) override {
        std::lock_guard lock(owner_.mutex_);
        ++owner_.updates_;
    }
    bool cancelled() const override {
        std::lock_guard lock(owner_.mutex_);
        // -1 never cancels and 0 cancels before any update. With 2, cancelled() turns true after
        // the second setPercent.
        return owner_.cancelAfterUpdates >= 0 && owner_.updates_ >= owner_.cancelAfterUpdates;
    }

private:
    RecordingPrompts& owner_;
};

void RecordingPrompts::record(ShownText t) {
    std::lock_guard lock(mutex_);
    shown_.push_back(std::move(t));
}

void RecordingPrompts::message(const std::string& text, const std::string& title, Icon) {
    record({ShownText::Message, text, title});
}

Answer RecordingPrompts::question(const std::string& text, const std::string& title, Buttons, Icon,
                                  Answer fallback) {
    // Recorded before taking the lock because record() locks mutex_ itself, and std::mutex is not
    // recursive, so locking first would deadlock.
    record({ShownText::Question, text, title});
    std::lock_guard lock(mutex_);
    if (answers.empty()) return fallback;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::unique_ptr<Progress> RecordingPrompts::progress(const std::string& title) {
    // The title doubles as the text, since a progress has no separate text.
    record({ShownText::ProgressTitle, title, title});
    return std::make_unique<RecordingProgress>(*this);
}

std::optional<std::string> RecordingPrompts::chooseFile(const tavlo::FileChoice& choice) {
    record({ShownText::FileChoice, choice.title, choice.title});
    std::lock_guard lock(mutex_);
    if (files.empty()) return std::nullopt;
    std::string f = files.front();
    files.pop_front();
    return f;
}

std::optional<std::pair<int, int>> RecordingPrompts::askSize(const std::string& title, int width,
                                                             int height) {
    record({ShownText::Size, std::to_string(width) + "x" + std::to_string(height), title});
    std::lock_guard lock(mutex_);
    // An empty deque confirms the proposed size, while a scripted nullopt answers Cancel.
    if (sizes.empty()) return std::make_pair(width, height);
    auto a = sizes.front();
    sizes.pop_front();
    return a;
}

// Returns a copy so the caller reads it without holding the lock.
std::vector<ShownText> RecordingPrompts::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

std::vector<std::string> RecordingPrompts::messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& s : shown_)
        if (s.kind == ShownText::Message) out.push_back(s.text);
    return out;
}

int RecordingPrompts::percentUpdates() const {
    std::lock_guard lock(mutex_);
    return updates_;
}

} // namespace tavlo::test
