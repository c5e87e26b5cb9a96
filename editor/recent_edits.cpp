/*
 * Builds the scroll bar's navigation lists and their menu texts. RecentEdits keeps eight frame
 * entries with captions from editText, moving an edited frame to the front, and copies them to and
 * from the project's quick marks and their 32-byte names. JumpHistory keeps the four frames left
 * by moves of more than one frame or across rows. Every menu and step skips frames that no longer
 * stand in a row, and every text goes through format, which cuts it at 255 bytes.
 */
#include "editor/recent_edits.h"

#include "project/text_convert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavlo::editor {

namespace {

constexpr int kTextCharacters = 30;

// snprintf writes at most 255 characters plus the terminator but returns the length it wanted, so
// a 300-character result is cut to 255; an encoding error gives an empty string.
template <typename... Args> std::string format(const char* pattern, Args... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return n < 0 ? std::string() : std::string(buffer, std::size_t(std::min(n, int(sizeof buffer) - 1)));
}

bool isControl(char16_t c) {
    // C0 controls, DEL and the C1 controls 0x80 to 0x9F.
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

// The UTF-8 text cut at a character boundary so that it and a terminating 0 fit 32 bytes.
std::array<std::int8_t, 32> storedName(const std::string& text) {
    // For a 40-byte text n starts at 31; if byte 31 continues a multibyte character, n backs up to
    // that character's lead byte so no character is split, and out[31] always stays 0.
    std::size_t n = std::min<std::size_t>(text.size(), 31);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::array<std::int8_t, 32> out{};
    std::memcpy(out.data(), text.data(), n);
    return out;
}

std::string numberedItem(const project::Project& p, const project::FrameNode& f, const std::string& text) {
    return format("行 %-2.1d 帧 &%-4.1d %s", timelineRow(f), p.frameNumber(&f), text.c_str());
}

} // namespace

int timelineRow(const project::FrameNode& f) {
    // A row of -1 means none and gives 0; row 0 shows as 1.
    return f.row >= 0 ? f.row + 1 : 0;
}

std::string editText(const project::FrameNode& f) {
    if (!f.data.bubblePlainText) return {};
    const std::u16string& text = *f.data.bubblePlainText;
    std::u16string out;
    int characters = 0;
    // The loop counts characters, not UTF-16 units: a valid surrogate pair is copied whole and
    // counts once, so the cut at 30 never splits it.
    for (std::size_t i = 0; i < text.size() && characters < kTextCharacters; ++characters) {
        const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        if (pair) {
            out.append(text, i, 2);
            i += 2;
        } else {
            out += isControl(text[i]) ? u' ' : text[i];
            ++i;
        }
    }
    return project::utf16ToUtf8(out);
}

std::string markName(const std::array<std::int8_t, 32>& name) {
    // Without a 0 byte, all 32 bytes are taken.
    const auto end = std::find(name.begin(), name.end(), 0);
    return std::string(reinterpret_cast<const char*>(name.data()), std::size_t(end - name.begin()));
}

// ---------------------------------------------------------------------------------------------
// Recent edits

void RecentEdits::record(project::FrameNode& f) {
    auto same = [&](const Entry& e) { return e.frame == &f; };
    auto at = std::find_if(entries_.begin(), entries_.end(), same);
    // When the frame has no entry, the last place is rotated to the front and overwritten,
    // dropping the oldest entry.
    if (at == entries_.end()) at = entries_.end() - 1; // the oldest place drops out
    std::rotate(entries_.begin(), at, at + 1);
    entries_[0] = Entry{&f, editText(f)};
    for (auto e = entries_.begin() + 1; e != entries_.end(); ++e)
        if (same(*e)) *e = Entry{};
    // Each new edit restarts browsing from the newest entry.
    cursor_ = 0;
}

void RecentEdits::clear() {
    entries_ = {};
    cursor_ = 0;
}

std::vector<NavigationMenuItem> RecentEdits::menu(const project::Project& p,
                                                  const project::FrameNode* current) const {
    std::vector<NavigationMenuItem> items;
    for (const Entry& e : entries_)
        if (e.frame && e.frame != current && p.inRow(e.frame))
            items.push_back({e.frame, numberedItem(p, *e.frame, e.text)});
    return items;
}

project::FrameNode* RecentEdits::step(const project::Project& p, const project::FrameNode* current,
                                      int direction) {
    for (int k = 0; k < kEntries; ++k) {
        // Adding kEntries keeps the value non-negative for direction -1; eight tries visit every
        // place once, ending where the cursor started.
        cursor_ = (cursor_ + direction + kEntries) % kEntries;
        project::FrameNode* f = entries_[std::size_t(cursor_)].frame;
        if (f && f != current && p.inRow(f)) return f;
    }
    return nullptr;
}

project::FrameNode* RecentEdits::previous(const project::Project& p, const project::FrameNode* current) {
    // Older entries sit at higher places, so previous steps upward.
    return step(p, current, 1);
}

project::FrameNode* RecentEdits::next(const project::Project& p, const project::FrameNode* current) {
    return step(p, current, -1);
}

void RecentEdits::loadFrom(const project::Project& p) {
    clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Quick mark places here are 0-based, while setQuickMark in storeTo takes 1-based numbers.
        project::FrameNode* f = p.quickMarks[i].frame;
        if (f && p.inRow(f)) entries_[i] = Entry{f, markName(p.settings.block.quickMarkNames[i])};
    }
}

void RecentEdits::storeTo(project::Project& p) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const bool kept = e.frame && p.inRow(e.frame);
        // A frame that no longer stands in a row clears its quick mark and stores an empty name.
        p.setQuickMark(int(i) + 1, kept ? e.frame : nullptr);
        p.settings.block.quickMarkNames[i] = storedName(kept ? e.text : std::string());
    }
}

// ---------------------------------------------------------------------------------------------
// Remembered positions

void JumpHistory::moved(const project::Project& p, project::FrameNode* from, project::FrameNode* to) {
    if (!from || !to || from == to || !p.inRow(from)) return;
    // Steps to the next or previous frame of the same row are not jumps and are not remembered.
    if (from->row == to->row && std::abs(from->index - to->index) <= 1) return;
    auto at = std::find(positions_.begin(), positions_.end(), from);
    // As in record: a remembered frame moves to the front, otherwise the oldest of the four drops
    // out.
    if (at == positions_.end()) at = positions_.end() - 1;
    std::rotate(positions_.begin(), at, at + 1);
    positions_[0] = from;
}

std::vector<NavigationMenuItem> JumpHistory::menu(const project::Project& p) const {
    std::vector<NavigationMenuItem> items;
    for (project::FrameNode* f : positions_)
        if (f && p.inRow(f)) items.push_back({f, format("Frame &%d   ", p.frameNumber(f))});
    return items;
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

project::FrameNode* bookmarkFrame(const project::Project& p, int slot) {
    // Slots are 1-based; 0 or a slot beyond the project's bookmark list gives null.
    if (slot < 1 || slot > int(p.bookmarks.size())) return nullptr;
    project::FrameNode* f = p.bookmarks[std::size_t(slot) - 1].frame;
    return p.inRow(f) ? f : nullptr;
}

std::string bookmarkSetText(int row, int number, int slot) {
    return format("(设置为行 %-2.1d 帧 %d )\tAlt+&%d", row, number, slot);
}

std::string bookmarkGoText(int row, int number, const std::string& text, int slot) {
    return format("行 %-2.1d 帧 %-4.1d %s   \tCtrl+&%d", row, number, text.c_str(), slot);
}

std::string bookmarkUnsetText(int slot) {
    return format("&%d: 未分配", slot);
}

std::string bookmarkSetItem(const project::Project& p, int slot) {
    const project::FrameNode* f = bookmarkFrame(p, slot);
    return f ? bookmarkSetText(timelineRow(*f), p.frameNumber(f), slot) : bookmarkUnsetText(slot);
}

std::string bookmarkGoItem(const project::Project& p, int slot) {
    const project::FrameNode* f = bookmarkFrame(p, slot);
    if (!f) return bookmarkUnsetText(slot);
    // The bookmark's stored name is read through markName, so it ends at its first 0 byte.
    return bookmarkGoText(timelineRow(*f), p.frameNumber(f),
                          markName(p.bookmarks[std::size_t(slot) - 1].name), slot);
}

} // namespace tavlo::editor
