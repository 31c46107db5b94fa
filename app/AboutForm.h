#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About window: names the program, describes it in one sentence, credits
// its makers, and closes with its one button or its title bar. Made hidden at
// start-up and shown modally as often as asked, always with the same content.
class TForm2 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm2(QWidget* parent = nullptr);

    QPushButton* Button1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label10;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;

    void Button1Click();

  private:
    void BuildButton();
    void BuildPicture();
    void BuildLabels();
};

// The About window, from start-up until the program ends.
extern TForm2* Form2;
