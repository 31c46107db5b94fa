#include "MainForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QMenuBar>

#include "AboutForm.h"
#include "ApplicationTitle.h"
#include "BusyCursor.h"
#include "EditArea.h"
#include "ErrorGuard.h"
#include "FindBar.h"
#include "HTMLHighlighter.h"
#include "LocalName.h"
#include "OverwriteQuestion.h"
#include "ScopeGuard.h"
#include "ScreenCentre.h"
#include "UnsavedWork.h"

TForm1* Form1 = nullptr;

namespace {

QString ShownName(const std::string& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      OpenDialog1(std::make_unique<TOpenDialog>(this)),
      SaveDialog1(std::make_unique<TSaveDialog>(this)),
      HTMLHighlighter1(std::make_unique<THTMLHighlighter>(nullptr)) {
    setWindowTitle(ApplicationTitle());
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    resize(480, 316);
    BuildMenu();
    OpenDialog1->SetTitle(QStringLiteral("Открыть существующий файл"));
    SaveDialog1->SetTitle(QStringLiteral("Сохранить файл как"));
    // Nothing in the program hands the filter to a dialog, and the editing
    // area colours with the highlighter whatever Enabled says.
    HTMLHighlighter1->SetDefaultFilter("Документ HTML (*.htm,*.html)|*.htm;*.html");
    HTMLHighlighter1->SetEnabled(false);
    BuildEditArea();
    FindBar1 = new TFindBar(*EditArea1, *this);
    new TScreenCentring(*this);
}

// The highlighter goes first; the editing area, destroyed with the window's
// children after it, has been told through the highlighter's free
// notification and no longer uses it.
TForm1::~TForm1() = default;

void TForm1::BuildMenu() {
    MainMenu1 = menuBar();
    // The menu stays in the window on desktops with a global menu bar, so
    // the editing area always sits right under it.
    MainMenu1->setNativeMenuBar(false);
    // The window is 316 high with 296 of it below the menu bar; a larger
    // font may still make the bar taller.
    MainMenu1->setMinimumHeight(20);
    MenuItem1 = MainMenu1->addMenu(QStringLiteral("&Файл"));
    connect(MenuItem1, &QMenu::aboutToShow, this, &TForm1::MenuItem1Click);
    MenuItem3 = AddItem(MenuItem1, QStringLiteral("&Создать"), &TForm1::MenuItem3Click);
    MenuItem4 = AddItem(MenuItem1, QStringLiteral("&Открыть"), &TForm1::MenuItem4Click);
    MenuItem5 = AddItem(MenuItem1, QStringLiteral("&Сохранить"), &TForm1::MenuItem5Click);
    MenuItem6 = AddItem(MenuItem1, QStringLiteral("&Сохранить как..."), &TForm1::MenuItem6Click);
    MenuItem7 = AddItem(MenuItem1, QStringLiteral("&Выход"), &TForm1::MenuItem7Click);
    MenuItem2 = MainMenu1->addMenu(QStringLiteral("&Справка"));
    MenuItem8 = AddItem(MenuItem2, QStringLiteral("&О Программе"), &TForm1::MenuItem8Click);
}

QAction* TForm1::AddItem(QMenu* menu, const QString& caption, void (TForm1::*click)()) {
    QAction* item = menu->addAction(caption);
    connect(item, &QAction::triggered, this, click);
    return item;
}

void TForm1::BuildEditArea() {
    EditArea1 = new TEditArea(this);
    setCentralWidget(EditArea1);
    EditArea1->Lines().Add("EditArea1");
    EditArea1->SetHighlighter(HTMLHighlighter1.get());
    EditArea1->setFocus();
    EditArea1->OnFileDropped = [this](const QString& fileName) {
        RunGuarded(this, [&] { OpenFile(fileName, std::nullopt); });
    };
    fUnsavedWork = new TUnsavedWork(*EditArea1, TUnsavedWork::FolderPath(), this);
}

void TForm1::OfferUnsavedWork() {
    RunGuarded(this, [this] { fUnsavedWork->OfferRecords(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    RunGuarded(this, [this] { fUnsavedWork->Ending(); });
    QMainWindow::closeEvent(event);
}

template <class Body>
void TForm1::ReplaceDocument(Body&& body) {
    fUnsavedWork->Replacing();
    // Whatever the body leaves, a partly read file included, is the
    // document the next edits are kept for.
    const TScopeGuard started([this] { fUnsavedWork->Started(); });
    body();
}

// The File menu asks nothing of its own: the submenu opens.
void TForm1::MenuItem1Click() {}

void TForm1::MenuItem3Click() {
    RunGuarded(this, [this] { ReplaceDocument([this] { EditArea1->Model().ClearDocument(); }); });
}

void TForm1::MenuItem4Click() {
    RunGuarded(this, [this] { OpenChosenFile(); });
}

void TForm1::MenuItem5Click() {
    RunGuarded(this, [this] { SaveDocument(); });
}

void TForm1::MenuItem6Click() {
    RunGuarded(this, [this] { SaveDocumentAs(); });
}

void TForm1::MenuItem7Click() { close(); }

void TForm1::MenuItem8Click() { Form2->exec(); }

void TForm1::OpenChosenFile() {
    OpenDialog1->SetDocumentEncoding(EditArea1->Lines().Encoding());
    if (OpenDialog1->Execute()) OpenFile(OpenDialog1->FileName(), OpenDialog1->Encoding());
}

void TForm1::OpenFile(const QString& fileName, std::optional<TTextEncoding> encoding) {
    const TBusyCursor busy;
    ReplaceDocument([&] { EditArea1->Model().LoadDocument(LocalName(fileName), encoding); });
}

void TForm1::SaveDocument() {
    // A copy: saving renews the name it is read from.
    const std::string ownFile = EditArea1->Model().OwnFile();
    if (ownFile.empty()) return SaveDocumentAs();
    if (EditArea1->Model().OwnFileChanged() && !AskOverwrite(this, ShownName(ownFile))) return;
    SaveTo(ownFile, std::nullopt);
}

void TForm1::SaveDocumentAs() {
    SaveDialog1->SetDocumentEncoding(EditArea1->Lines().Encoding());
    if (SaveDialog1->Execute()) SaveTo(LocalName(SaveDialog1->FileName()), SaveDialog1->Encoding());
}

void TForm1::SaveTo(const std::string& fileName, std::optional<TTextEncoding> encoding) {
    const TBusyCursor busy;
    TEditModel& model = EditArea1->Model();
    const bool recoded = encoding && *encoding != model.Lines().Encoding();
    model.SaveDocument(fileName, LocalName(TUnsavedWork::FolderPath()), encoding);
    fUnsavedWork->Saved();
    // The document goes on in the new encoding as if the file just written
    // had been opened: its bytes, its history and its record start afresh.
    // A failed save never gets here, and the document stays in the old one.
    if (recoded) ReplaceDocument([&] { model.LoadDocument(fileName, encoding); });
}
