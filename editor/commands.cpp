/*
 * Holds the single table of editor commands and answers lookups on it. Each entry pairs a Command
 * with its menu text, its key sequence, whether it changes frames and whether it is available.
 * commandTable hands the whole table to the menu builder, commandInfo finds an entry by id,
 * commandForKeys maps a key sequence back to an id, and isForwardedKey picks the sequences other
 * windows pass on. Every lookup walks the vector in order, so the first matching entry wins.
 */
#include "editor/commands.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tavlo::editor {

namespace {

using C = Command;

// Frame-changing commands are marked `true` in the fourth column; the fifth says whether this
// build carries the feature (the rest show disabled until their windows exist).
const std::vector<CommandInfo> kTable = {
    {C::New, "新建(&N)", "Ctrl+N", false, true},
    {C::Open, "打开(&O)", "Ctrl+O", false, true},
    {C::Close, "关闭(&C)", "", false, true},
    {C::AddToProject, "添加到方案(&T)...", "Ctrl+T", true, false},
    {C::Save, "保存(&S)", "Ctrl+S", false, true},
    {C::SaveAs, "另存为(&A)...", "", false, true},
    {C::Exit, "退出(&E)", "", false, true},

    {C::Undo, "撤消(&U)", "Ctrl+Z", true, true},
    {C::Redo, "重做(&E)", "Ctrl+Y", true, true},
    // The text box has these keys of its own; the menu only names them.
    {C::TextCut, "剪切\tCtrl+X", "", true, true},
    {C::TextCopy, "复制\tCtrl+C", "", false, true},
    {C::TextPaste, "粘贴\tCtrl+V", "", true, true},
    {C::TextDelete, "删除\tDel", "", true, true},
    {C::TextSelectAll, "全部选择\tCtrl+A", "", false, true},
    {C::PreviousLanguage, "上一个语言(&L)", "Alt+L", true, true},
    {C::DefaultLanguage, "默认(&D)", "", true, true},
    {C::AddLanguage, "添加语言(&A)...", "", true, true},

    {C::RecentEditPrevious, "上一个最近编辑(&P)", "Ctrl+Shift+Left", false, true},
    {C::RecentEditNext, "下一个最近编辑(&N)", "Ctrl+Shift+Right", false, true},
    {C::NextClick, "下一鼠标单击(&E)", "Shift+Right", false, true},
    {C::PreviousClick, "上一鼠标单击(&R)", "Shift+Left", false, true},
    {C::NextEdit, "下一个时间轴编辑(&D)", "Ctrl+Right", false, true},
    {C::PreviousEdit, "上一个时间轴编辑(&P)", "Ctrl+Left", false, true},
    {C::NextMarker, "下一个工作室标记(&X)", "Alt+Right", false, true},
    {C::PreviousMarker, "上一个工作室标记(&V)", "Alt+Left", false, true},
    {C::PreviousFrame, "", "Left", false, true},
    {C::NextFrame, "", "Right", false, true},
    {C::FirstFrame, "", "Home", false, true},
    {C::LastFrame, "", "End", false, true},
    {C::StopPreview, "", "Space", false, true},
    {C::SetBookmark1, "&1: 未分配", "Alt+1", false, true},
    {C::SetBookmark2, "&2: 未分配", "Alt+2", false, true},
    {C::SetBookmark3, "&3: 未分配", "Alt+3", false, true},
    {C::SetBookmark4, "&4: 未分配", "Alt+4", false, true},
    {C::SetBookmark5, "&5: 未分配", "Alt+5", false, true},
    {C::SetBookmark6, "&6: 未分配", "Alt+6", false, true},
    {C::SetBookmark7, "&7: 未分配", "Alt+7", false, true},
    {C::SetBookmark8, "&8: 未分配", "Alt+8", false, true},
    {C::SetBookmark9, "&9: 未分配", "Alt+9", false, true},
    {C::GoToBookmark1, "&1: 未分配", "Ctrl+1", false, true},
    {C::GoToBookmark2, "&2: 未分配", "Ctrl+2", false, true},
    {C::GoToBookmark3, "&3: 未分配", "Ctrl+3", false, true},
    {C::GoToBookmark4, "&4: 未分配", "Ctrl+4", false, true},
    {C::GoToBookmark5, "&5: 未分配", "Ctrl+5", false, true},
    {C::GoToBookmark6, "&6: 未分配", "Ctrl+6", false, true},
    {C::GoToBookmark7, "&7: 未分配", "Ctrl+7", false, true},
    {C::GoToBookmark8, "&8: 未分配", "Ctrl+8", false, true},
    {C::GoToBookmark9, "&9: 未分配", "Ctrl+9", false, true},
    {C::ShowCanvas, "显示编辑器窗口(&S)", "Alt+G", false, true},
    {C::ShowStudio, "显示工作室(&T)", "Ctrl+G", false, false},
    {C::SwitchPanel, "查看声音(&V)", "Alt+T", false, false},

    {C::Preview, "预览(&W)", "Alt+P", false, true},
    {C::InsertDuplicate, "插入重覆帧(&I)", "Alt+D", true, true},
    {C::HideDeleted, "隐藏(&H)", "Alt+B", false, true},
    {C::RemoveDeleted, "移除(&R)...", "", true, true},
    {C::MarkDeleted, "将帧标记为已删除(&M)", "Del", true, true},
    {C::RangeMark, "删除起始范围(&D)", "Ctrl+B", true, true},
    {C::HideOverlays, "隐藏多个对象(&H)", "Alt+M", false, true},
    {C::MousePath, "显示鼠标路径(&P)", "", false, true},
    {C::EditImage, "编辑(&E)", "Alt+E", true, true},
    {C::EditImageWith, "编辑以(&W)...", "", true, true},
    {C::ApplyEditThisFrame, "仅仅该帧(&O)", "", true, true},
    {C::ApplyEditOnward, "该和以下帧(&F)...", "", true, true},
    {C::CopyFrame, "复制(&C)", "Alt+C", false, true},
    {C::PasteFrame, "粘贴(&P)", "Alt+V", true, true},
    {C::UndoImageEdit, "撤消编辑(&U)", "Alt+Z", true, true},
    {C::MouseNone, "无(&N)", "", true, true},
    {C::MouseDown, "下击(&D)", "", true, true},
    {C::MouseUp, "上击(&U)", "", true, true},
    {C::MouseHide, "隐藏(&H)", "", true, true},
    {C::MouseRestore, "恢复(&R)", "", true, true},
    {C::PreviousSound, "<--", "", false, true},
    {C::NextSound, "-->", "", false, true},

    {C::Font, "字体(&F)...", "Ctrl+F", true, true},
    {C::WordWrap, "自动换行(&W)", "Ctrl+W", true, true},
    {C::AlignLeft, "左(&L)", "", true, true},
    {C::AlignCentre, "中(&C)", "", true, true},
    {C::AlignRight, "右(&R)", "", true, true},
    {C::Style, "风格(&S)...", "Alt+S", true, true},
    {C::Hotspot, "添加热点(&H)", "Alt+H", true, true},
    {C::Chapter, "添加章节(&C)", "Alt+R", true, true},
    {C::PreviousChapter, "上一个(&P)", "Ctrl+Alt+Left", false, true},
    {C::NextChapter, "下一个(&N)", "Ctrl+Alt+Right", false, true},
    {C::ChapterSettings, "设置(&S)...", "", true, true},
    {C::SpellCheck, "拼写检查(&S)", "F7", false, true},
    {C::Speech, "语音(&E)...", "Ctrl+E", true, false},
    {C::ZoomToArea, "缩放为区域(&Z)", "Alt+X", true, true},
    {C::ZoomOut, "缩小(&O)", "Alt+N", true, true},
    {C::ZoomToExportSize, "缩放为导出大小(&E)", "Alt+Y", true, true},
    {C::TrackMouse, "鼠标跟踪 (tm)", "Alt+K", true, true},
    {C::ZoomSettings, "缩放设置(&S)...", "", true, true},

    {C::CreateOptions, "创建选项(&O)...", "Alt+O", false, true},
    {C::ExportSettings, "导出设置(&E)...", "Alt+F", false, false},
    {C::CreateMovie, "创建演示(&D)", "Ctrl+D", false, true},
    {C::CreateExcerpt, "创建摘录(&R)", "Alt+A", false, true},
    {C::ShowMovie, "显示演示(&S)", "Alt+W", false, true},
    {C::Publish, "发布(&P)...", "Ctrl+P", false, false},
    {C::QuickPublish, "快速发布(&Q)", "", false, false},

    {C::HelpContents, "内容(&C)", "", false, true},
    {C::ContextHelp, "上下文帮助(&H)...", "F1", false, true},
    {C::AdvancedOptions, "高级选项(&V)...", "", false, false},
    {C::CustomiseStudio, "自定义工作室(&Z)...", "", false, false},
};

} // namespace

// Returns the table in its menu order. Entries with empty menu text (Left, Right, Home, End,
// Space) only bind keys. Entries marked unavailable stay in the table so they can be shown
// disabled.
const std::vector<CommandInfo>& commandTable() {
    return kTable;
}

// Linear search by id. A Command without an entry throws std::logic_error rather than yielding a
// default, so every enum value needs a row.
const CommandInfo& commandInfo(Command id) {
    for (const CommandInfo& c : kTable)
        if (c.id == id) return c;
    // Reached only when no entry matched; no CommandInfo exists to return.
    throw std::logic_error("a command without a table entry");
}

// Compares exact strings in the portable form, so "ctrl+s" or "Ctrl+S " finds nothing.
std::optional<Command> commandForKeys(const std::string& keys) {
    // Many entries have "" as keys; without this check an empty sequence would match the first of
    // them, Close.
    if (keys.empty()) return std::nullopt;
    for (const CommandInfo& c : kTable)
        if (keys == c.keys) return c.id;
    return std::nullopt;
}

// Accepts exactly "Alt+" plus one letter, or "Ctrl+" plus one digit. "Alt+L" and "Ctrl+5" pass.
// "Alt+1", "Ctrl+N" and "Ctrl+12" fail. So the Ctrl+digit bookmark jumps are forwarded, but the
// Alt+digit bookmark sets are not.
bool isForwardedKey(const std::string& keys) {
    // rfind starting at position 0 can only match at the very start, so this is a prefix test.
    auto starts = [&](const char* p) { return keys.rfind(p, 0) == 0; };
    // The cast to unsigned char keeps std::isalpha defined for bytes above 127.
    if (starts("Alt+") && keys.size() == 5 && std::isalpha(static_cast<unsigned char>(keys[4]))) return true;
    if (starts("Ctrl+") && keys.size() == 6 && std::isdigit(static_cast<unsigned char>(keys[5]))) return true;
    return false;
}

} // namespace tavlo::editor
