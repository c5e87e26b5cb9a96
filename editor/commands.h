#pragma once
// The editor's commands in one table: menu text, keys, and whether the command changes frames.
// The edit window builds its menus and shortcuts from it; other editor windows forward the keys
// they catch as command ids, so one key always means one command.
#include <optional>
#include <string>
#include <vector>

namespace tavlo::editor {

enum class Command {
    // 文件
    New, Open, Close, AddToProject, Save, SaveAs, Exit,
    // 文本 (the bubble text editor and undo)
    Undo, Redo, TextCut, TextCopy, TextPaste, TextDelete, TextSelectAll, PreviousLanguage, DefaultLanguage,
    AddLanguage,
    // 查看
    RecentEditPrevious, RecentEditNext, NextClick, PreviousClick, NextEdit, PreviousEdit, NextMarker,
    PreviousMarker, PreviousFrame, NextFrame, FirstFrame, LastFrame, StopPreview,
    SetBookmark1, SetBookmark2, SetBookmark3, SetBookmark4, SetBookmark5, SetBookmark6, SetBookmark7,
    SetBookmark8, SetBookmark9,
    GoToBookmark1, GoToBookmark2, GoToBookmark3, GoToBookmark4, GoToBookmark5, GoToBookmark6,
    GoToBookmark7, GoToBookmark8, GoToBookmark9,
    ShowCanvas, ShowStudio, SwitchPanel,
    // 帧
    Preview, InsertDuplicate, HideDeleted, RemoveDeleted, MarkDeleted, RangeMark, HideOverlays, MousePath,
    EditImage, EditImageWith, ApplyEditThisFrame, ApplyEditOnward, CopyFrame, PasteFrame, UndoImageEdit,
    MouseNone, MouseDown, MouseUp, MouseHide, MouseRestore, PreviousSound, NextSound,
    // 格式
    Font, WordWrap, AlignLeft, AlignCentre, AlignRight, Style, Hotspot, Chapter, PreviousChapter,
    NextChapter, ChapterSettings, SpellCheck, Speech, ZoomToArea, ZoomOut, ZoomToExportSize, TrackMouse,
    ZoomSettings,
    // 创建
    CreateOptions, ExportSettings, CreateMovie, CreateExcerpt, ShowMovie, Publish, QuickPublish,
    // 帮助
    HelpContents, ContextHelp, AdvancedOptions, CustomiseStudio,
};

struct CommandInfo {
    Command id;
    const char* menuText; // the menu item as shown ("\t" and the keys included where the menu shows them)
    const char* keys;     // in QKeySequence's portable form ("Ctrl+S", "Alt+1"); "" for none
    bool changesFrames;   // refused while creating or under a modal window
    bool available;       // false: the feature belongs to a later part of the editor; shown disabled
};

const std::vector<CommandInfo>& commandTable();
const CommandInfo& commandInfo(Command id);
// The command bound to a key sequence in portable form, if any.
std::optional<Command> commandForKeys(const std::string& keys);
// Alt+letter and Ctrl+digit keys: what the other editor windows catch and forward.
bool isForwardedKey(const std::string& keys);

} // namespace tavlo::editor
