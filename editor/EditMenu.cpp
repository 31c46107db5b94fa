/*
 * Builds a popup menu from a table of captions, commands and enabled flags, where a null caption
 * stands for a separator. The flags are worked out once, from the buffer, the lines and the
 * clipboard, so a menu kept longer does not follow later changes. A chosen item runs through the
 * area's ExecuteCommand.
 */
#include "EditMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "Clipboard.h"
#include "EditArea.h"

namespace {

struct TMenuItem {
    const char* Caption;
    TEditCommand Command;
    bool Enabled;
};

bool ClipboardHoldsText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && (data->hasText() || data->hasFormat(ByteMimeType));
}

}  // namespace

std::unique_ptr<QMenu> MakeEditMenu(TEditArea& area) {
    const TEditBuffer& buffer = area.Buffer();
    const bool selected = !buffer.Selection().IsEmpty();
    // Two empty lines still hold a line break to select, so only a single empty line counts as no
    // text.
    const bool anyText = area.Lines().Count() > 1 || !area.Lines().GetLine(0).empty();
    const TMenuItem items[] = {
        {"Отменить", ecUndo, buffer.UndoHistory().CanUndo()},
        {"Повторить", ecRedo, buffer.UndoHistory().CanRedo()},
        {nullptr, ecNone, false},
        {"Вырезать", ecCut, selected},
        {"Копировать", ecCopy, selected},
        {"Вставить", ecPaste, ClipboardHoldsText()},
        {"Удалить", ecDeleteChar, selected},
        {nullptr, ecNone, false},
        {"Выделить всё", ecSelectAll, anyText},
    };
    // The area is the menu's parent as well, so the returned pointer must be released before the
    // area is destroyed, or both would delete the menu.
    auto menu = std::make_unique<QMenu>(&area);
    for (const TMenuItem& item : items) {
        if (!item.Caption) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.Caption));
        action->setEnabled(item.Enabled);
        // Copied because the table is gone by the time the action fires.
        const TEditCommand command = item.Command;
        QObject::connect(action, &QAction::triggered, &area,
                         [&area, command] { area.ExecuteCommand(command); });
    }
    return menu;
}
