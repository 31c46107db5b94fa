#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EditArea.h"
#include "FileDialog.h"
#include "MainForm.h"
#include "Startup.h"

// Answers a file dialog from a script of names instead of a person; an empty
// name cancels. The encoding answered is the one the chooser starts from
// unless the script names another. Records the name and the encoding each
// ask started from. Asked with nothing left in the script, it fails the
// test and cancels.
class TScriptedDialog {
  public:
    explicit TScriptedDialog(TFileDialog& dialog);

    void Answer(const QString& name) { fAnswers.push_back({name, false, {}}); }
    // Nothing chooses Автоопределение.
    void Answer(const QString& name, std::optional<TTextEncoding> encoding) {
        fAnswers.push_back({name, true, encoding});
    }
    int Asks() const { return static_cast<int>(fStartedFrom.size()); }
    const QStringList& StartedFrom() const { return fStartedFrom; }
    const std::vector<std::optional<TTextEncoding>>& StartEncodings() const {
        return fStartEncodings;
    }

  private:
    struct TScripted {
        QString Name;
        bool Chosen;
        std::optional<TTextEncoding> Encoding;
    };

    std::deque<TScripted> fAnswers;
    QStringList fStartedFrom;
    std::vector<std::optional<TTextEncoding>> fStartEncodings;
};

// Answers the question before Save writes over a file another program
// changed, from a script of answers instead of a person; records the file each
// ask named. Asked with nothing left in the script, it fails the test and
// answers no. Puts the message box back when it goes.
class TScriptedQuestion {
  public:
    TScriptedQuestion();
    ~TScriptedQuestion();
    TScriptedQuestion(const TScriptedQuestion&) = delete;
    TScriptedQuestion& operator=(const TScriptedQuestion&) = delete;

    void Answer(bool yes) { fAnswers.push_back(yes); }
    const QStringList& Asked() const { return fAsked; }

  private:
    std::deque<bool> fAnswers;
    QStringList fAsked;
};

// The program's windows as start-up makes them, with both file dialogs and
// the overwrite question scripted, errors recorded instead of boxed, and a
// folder for files.
class TProgram {
  public:
    TProgram();
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    TForm1& Main() { return *Form1; }
    TLineStore& Lines() { return Form1->EditArea1->Lines(); }
    QString Path(const QString& name) const { return fFolder.filePath(name); }

  private:
    TApplicationForms fForms;
    QTemporaryDir fFolder;

  public:
    TScriptedDialog Open{*Form1->OpenDialog1};
    TScriptedDialog Save{*Form1->SaveDialog1};
    TScriptedQuestion Overwrite;
    QStringList Errors;
};

std::vector<std::string> LinesOf(const TLineStore& store);
void WriteFile(const QString& path, const QByteArray& bytes);
// The file's bytes; an empty array when it cannot be read.
QByteArray ReadFile(const QString& path);

// Logs the store's notifications as "cleared", "added 0", "changed"..., while
// passing each on to the editing area that listens; puts the area's own
// listeners back when it goes.
class TStoreLog {
  public:
    explicit TStoreLog(TLineStore& store);
    ~TStoreLog();
    TStoreLog(const TStoreLog&) = delete;
    TStoreLog& operator=(const TStoreLog&) = delete;

    const std::vector<std::string>& Entries() const { return fEntries; }

  private:
    template <class Event>
    void Wrap(Event& event, const char* name);

    std::vector<std::string> fEntries;
    std::vector<std::function<void()>> fRestore;
};
