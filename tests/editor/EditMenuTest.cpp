/*
 * Checks the popup menu that MakeEditMenu builds for an editing area: which items are enabled,
 * what they do when triggered, and that a right click opens it. The table cases set the clipboard,
 * lines, selection and key script first and build the menu last, because the expected flags
 * describe that final state. The clipboard belongs to the whole application, so these cases set it
 * anew rather than inherit what the one before left.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <string>
#include <vector>

#include "EditMenu.h"
#include "KeyScript.h"

namespace {

struct TShownItem {
    std::string Caption;
    bool Enabled;
    bool operator==(const TShownItem&) const = default;
};

// GoogleTest prints vector elements through this operator, so a mismatch shows captions and states
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TShownItem& item) {
    return out << item.Caption << (item.Enabled ? "" : " (disabled)");
}

std::vector<TShownItem> ItemsOf(const QMenu& menu) {
    std::vector<TShownItem> items;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            items.push_back({action->text().toStdString(), action->isEnabled()});
    return items;
}

// The caption must match exactly. ADD_FAILURE is used because FAIL returns without a value and
// would not compile here.
QAction* ItemNamed(const QMenu& menu, const char* caption) {
    for (QAction* action : menu.actions())
        if (action->text() == QString::fromUtf8(caption)) return action;
    ADD_FAILURE() << "no item " << caption;
    return nullptr;
}

TEST(EditMenu, ItemsAreEnabledWhereTheirCommandWouldAct) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Lines;
        TSel Selection;
        const char* Script;
        const char* Clipboard;      // "" for a clipboard without text
        std::vector<bool> Enabled;  // in the order of the captions below
    };
    // In "after an edit", typing d at byte 3 of "abc" enables undo and select all only: nothing is
    // selected and the clipboard is clear. Ctrl+Z then swaps the undo and redo flags.
    const TCase cases[] = {
        {"empty document, empty clipboard", {""}, {{0, 0}}, "", "", {0, 0, 0, 0, 0, 0, 0}},
        {"text without selection", {"abc"}, {{0, 1}}, "", "x", {0, 0, 0, 0, 1, 0, 1}},
        {"a selection", {"abc"}, {{0, 0}, {0, 2}}, "", "", {0, 0, 1, 1, 0, 1, 1}},
        {"after an edit", {"abc"}, {{0, 3}}, "[d]", "", {1, 0, 0, 0, 0, 0, 1}},
        {"after its undo", {"abc"}, {{0, 3}}, "[d] Ctrl+Z", "", {0, 1, 0, 0, 0, 0, 1}},
    };
    const char* captions[] = {"Отменить", "Повторить", "Вырезать",    "Копировать",
                              "Вставить", "Удалить",   "Выделить всё"};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (*c.Clipboard)
            QApplication::clipboard()->setText(QString::fromUtf8(c.Clipboard));
        else
            QApplication::clipboard()->clear();
        TKeyArea a(c.Lines);
        a.Select(c.Selection);
        a.Press(c.Script);
        const std::unique_ptr<QMenu> menu = MakeEditMenu(a.area);
        // Comparing whole lists also catches a missing, extra or reordered item.
        std::vector<TShownItem> expected;
        for (std::size_t i = 0; i < std::size(captions); ++i)
            expected.push_back({captions[i], c.Enabled[i]});
        EXPECT_EQ(ItemsOf(*menu), expected);
    }
}

TEST(EditMenu, EachItemRunsTheCommandOfItsKey) {
    struct TCase {
        const char* Item;
        TSel Selection;
        const char* Before;  // run first, to give undo and redo something
        std::vector<std::string> Lines;
        std::string Clipboard;
    };
    // The clipboard starts as "clip", so only cutting and copying may turn it into "ab"; deleting
    // must leave it alone.
    const TCase cases[] = {
        {"Отменить", {{0, 3}}, "[d]", {"abc"}, "clip"},
        {"Повторить", {{0, 3}}, "[d] Ctrl+Z", {"abcd"}, "clip"},
        {"Вырезать", {{0, 0}, {0, 2}}, "", {"c"}, "ab"},
        {"Копировать", {{0, 0}, {0, 2}}, "", {"abc"}, "ab"},
        {"Вставить", {{0, 1}}, "", {"aclipbc"}, "clip"},
        {"Удалить", {{0, 1}, {0, 3}}, "", {"a"}, "clip"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        QApplication::clipboard()->setText("clip");
        TKeyArea a({"abc"});
        a.Select(c.Selection);
        a.Press(c.Before);
        const std::unique_ptr<QMenu> menu = MakeEditMenu(a.area);
        ItemNamed(*menu, c.Item)->trigger();
        EXPECT_EQ(LinesOf(a.area.Lines()), c.Lines);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.Clipboard);
    }
    // Select all changes neither text nor clipboard, so it is checked by its selection, which ends
    // after "c" at {1, 1}.
    TKeyArea a({"ab", "c"});
    MakeEditMenu(a.area)->actions().back()->trigger();
    EXPECT_EQ(a.Selection().Anchor, (TBufferCoord{0, 0}));
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{1, 1}));
}

TEST(EditMenu, RightClickShowsTheMenu) {
    TKeyArea a({"abc"});
    a.area.resize(300, 200);
    a.area.show();
    std::vector<TShownItem> shown;
    // Queued before the event is sent: the callback runs in the event loop that spins while the
    // menu is open, and closing the menu lets sendEvent return.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = ItemsOf(*menu);
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, {20, 10},
                            a.area.viewport()->mapToGlobal(QPoint{20, 10}));
    QApplication::sendEvent(a.area.viewport(), &event);
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown.front().Caption, "Отменить");
}

}  // namespace
