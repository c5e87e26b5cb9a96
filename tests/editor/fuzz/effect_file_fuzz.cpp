// libFuzzer target: any bytes as an effect file load or are refused with the settings unchanged;
// what loads is written and read back to the same text.
// With TAVLO_FUZZ_WRITE_SEED=DIR the effect files of the defaults and of an older version are
// written into DIR first (scripts/fuzz).
#include "editor/effect_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using tavlo::project::BubbleAnimation;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("TAVLO_FUZZ_WRITE_SEED")) {
        BubbleAnimation a;
        a.fadeIn = a.zoomOut = 1;
        a.options[2].version = 0;
        const std::string latest = tavlo::editor::formatEffect(a);
        std::ofstream(std::filesystem::path(dir) / "effect3") << latest;
        std::ofstream(std::filesystem::path(dir) / "effect1") << "1" << latest.substr(1, latest.size() - 7);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    BubbleAnimation a;
    a.fadeInText = 7;
    const BubbleAnimation before = a;
    if (!tavlo::editor::parseEffect(text, a)) {
        if (!(a == before)) std::abort();
        return 0;
    }
    for (const auto& o : a.options)
        if (o.version > 0 && (o.easing < 0 || o.easing > tavlo::project::kMaxEasing)) std::abort();
    const std::string written = tavlo::editor::formatEffect(a);
    BubbleAnimation back;
    if (!tavlo::editor::parseEffect(written, back) || tavlo::editor::formatEffect(back) != written) std::abort();
    return 0;
}
