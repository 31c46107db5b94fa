#pragma once

// The settings of an editing area. The editing core consults most of them;
// DragDropEditing, ShowScrollHint, BracketHighlight and WantTabs belong to the
// widget alone. The tab width is not among them: it is the line store's, the
// one every column is counted with.
struct TEditOptions {
    bool AutoIndent = true;
    // The selection can be dragged to another place with the mouse.
    bool DragDropEditing = true;
    bool GroupUndo = true;
    bool ScrollPastEol = true;
    // Dragging the vertical scroll bar shows the top line's number.
    bool ShowScrollHint = true;
    // Backspace in a line's leading blanks goes back to an indentation of a
    // line above.
    bool SmartTabDelete = true;
    // Tab aims for the next word of the line above.
    bool SmartTabs = true;
    bool TabsToSpaces = true;
    bool TrimTrailingSpaces = true;
    // The bracket beside the caret and its match are drawn emphasised.
    bool BracketHighlight = true;
    bool InsertMode = true;
    // Tab is the editing area's key even when another control could take the
    // focus.
    bool WantTabs = false;
    // The columns that block indenting adds and removes.
    int BlockIndent = 2;
    // The caret may go this many columns into the virtual space, or to the end
    // of a longer line.
    int MaxLeftChar = 1024;
};
