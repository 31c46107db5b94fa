#pragma once

class QWidget;

// Puts a window, frame and all, in the middle of its screen's available area.
void CentreOnScreen(QWidget& window);
