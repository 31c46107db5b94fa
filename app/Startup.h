#pragma once

#include <memory>

class TForm1;
class TForm2;

// Start-up: the title before the application object exists, then the two
// windows in their order.

// Sets the title, which also captions the error box.
void SetApplicationTitle();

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
