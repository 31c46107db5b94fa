#pragma once

#include <QString>
#include <functional>

class QWidget;

// The question Save asks before it writes the document over its own file
// when another program has changed, replaced or removed that file since the
// document was loaded from it or last saved to it. Answering no leaves both
// the file and the document as they are.

// The question's text, naming the file.
QString OverwriteQuestionText(const QString& fileName);

// Asks over parent whether to write over fileName; true when the answer is
// yes. The program shows a message box captioned with the application's name,
// in which Enter and Escape mean no: only a deliberate yes loses what the
// other program wrote.
bool AskOverwrite(QWidget* parent, const QString& fileName);

// Puts someone else in the user's place: tests answer here. An empty asker
// brings the message box back.
using TOverwriteAsker = std::function<bool(QWidget* parent, const QString& fileName)>;
void SetOverwriteAsker(TOverwriteAsker asker);
