#pragma once

#include <QMenu>
#include <memory>

class TEditArea;

// The editing area's right-click menu: the commands every editor offers
// there, each running the command of its key and enabled only where that
// command would do something.
std::unique_ptr<QMenu> MakeEditMenu(TEditArea& area);
