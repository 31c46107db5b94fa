#pragma once

#include <memory>

class QCoreApplication;
class TForm1;
class TForm2;

// Start-up: the title before the application object exists, then the two
// windows in their order.

// Sets the title, which also captions the error box.
void SetApplicationTitle();

// Puts Qt's own texts, those of its file dialogs, buttons and context
// menus, into Russian as every caption of the program is, whatever the
// desktop's language, and writes dates, numbers, sizes and file types in
// Russian too. Needs the application object; false when Qt's Russian
// translation is not installed, and Qt's texts then stay English.
bool UseRussian(QCoreApplication& application);

// Makes Form1, the main window, then Form2, hidden, and sets the two
// process-wide references; takes both down again, references first.
class TApplicationForms {
  public:
    TApplicationForms();
    ~TApplicationForms();
    TApplicationForms(const TApplicationForms&) = delete;
    TApplicationForms& operator=(const TApplicationForms&) = delete;

  private:
    std::unique_ptr<TForm1> fForm1;
    std::unique_ptr<TForm2> fForm2;
};
