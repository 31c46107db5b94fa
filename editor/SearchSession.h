#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "FindJob.h"
#include "MatchCount.h"
#include "ReplaceAllJob.h"
#include "Replacement.h"
#include "SearchOptions.h"
#include "SearchPattern.h"
#include "TextEncoding.h"

class TEditArea;

// The find bar's searching of one editing area's document: the pattern the
// field and the options give, Find next and previous, Replace, Replace all,
// and the count of matches, each run a slice at a time from a zero-interval
// timer, so that the window keeps painting and answering while a search
// crosses a large file.
//
// The jobs read the store as it was when they started: any change of the
// document drops the search or the Replace all under way and counts again.
// Replace all writes nothing until every match is in, and then as one
// command, so a Replace all stopped part way leaves the document untouched.
class TSearchSession : public QObject {
    Q_OBJECT

  public:
    // Which input the status speaks of when it tells of a fault.
    enum class TFault { None, Pattern, Replacement, Limit };

    // How the work is cut: about Budget bytes read a slice, and progress
    // shown once a search or a Replace all has taken ProgressDelay ms.
    struct TSlicing {
        std::size_t Budget = std::size_t{4} << 20;
        int ProgressDelay = 200;
    };

    explicit TSearchSession(TEditArea& area);
    ~TSearchSession() override;

    // Tests cut the work finer, to stop it part way.
    void SetSlicing(TSlicing slicing) { fSlicing = slicing; }

    // The pattern as the field holds it, searched for at once from the
    // selection's start, so that a pattern typed further keeps its match. A
    // regular expression PCRE2 refuses is told in the status and searched
    // for nowhere.
    void SetPattern(const QString& text, TSearchOptions options);
    // Whether there is a pattern to search for: not empty, and compiled.
    bool HasPattern() const { return fPattern != nullptr; }
    // From the selection's end, and back from its start.
    void FindNext();
    void FindPrevious();
    // Replaces the selection when it is exactly a match, then finds the next.
    void Replace(const QString& replacement);
    // Replaces every match as one command once all of them are in.
    void ReplaceAll(const QString& replacement);
    // Stops the search or the Replace all under way; false when there is none.
    bool Stop();
    // Whether a search or a Replace all is under way.
    bool Busy() const { return fFind || fReplaceAll; }
    // Whether any slice is still to run, the count's included.
    bool Working() const;

    // While watched, the matches are marked on screen and counted.
    void SetWatched(bool watched);

    // What the bar shows: "3 из 12", a notice, a fault, or the progress.
    QString StatusText() const;
    TFault Fault() const { return fFault; }

  signals:
    void StatusChanged();
    // Something happened that the user should see even with the bar closed:
    // a search went around the end, found nothing, or met PCRE2's limits, or
    // the progress is shown.
    void AttentionWanted();

  private:
    void Compile();
    void DocumentChanged();
    void FindFrom(TBufferCoord from, TSearchDirection direction);
    void StartCommand();
    void DropCommand();
    // Drops the count as well: nothing is left to run.
    void StopAll();
    void Tick();
    // Runs a slice of what is left: the search or Replace all first, then
    // the count.
    void RunSlice();
    void StepFind();
    void StepReplaceAll();
    void FindDone();
    void ReplaceAllDone();
    void RestartCount();
    // Shows the progress once the command has run long enough.
    void NoteProgress();
    // Runs body, turning the limits PCRE2 met into the status; then tells
    // the bar the status changed.
    template <class Body>
    void Searching(Body&& body);
    std::optional<TReplacement> ReplacementOf(const QString& text);
    void SetNotice(const QString& notice, TFault fault = TFault::None);
    QString CountText() const;

    TEditArea& fArea;
    QPointer<TEditArea> fAreaAlive;
    TSlicing fSlicing;
    QTimer fSlices;
    std::string fText;
    TSearchOptions fOptions;
    TTextEncoding fEncoding = TTextEncoding::Utf8;
    // The jobs below read through it: they are dropped before it changes.
    std::shared_ptr<const TSearchPattern> fPattern;
    bool fWatched = false;

    std::unique_ptr<TFindJob> fFind;
    TSearchDirection fDirection = TSearchDirection::Forward;
    std::optional<TReplacement> fReplacement;
    std::unique_ptr<TReplaceAllJob> fReplaceAll;
    QElapsedTimer fCommandClock;
    bool fProgressShown = false;

    std::unique_ptr<TMatchCount> fCount;
    // The document changed since the count began: it starts over at the
    // next slice, so that a burst of typing counts once.
    bool fCountStale = false;
    // The count began on a selection, which may be the match it counts.
    bool fMarkSelected = false;
    // A search went all around the document and found nothing.
    bool fKnownNone = false;

    QString fNotice;
    TFault fFault = TFault::None;
    // What happened should be seen: AttentionWanted goes out once the
    // status is told.
    bool fAttention = false;
};
