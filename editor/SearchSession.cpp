/*
 * Turns find bar commands into jobs that advance one budgeted slice at a time. A public command
 * runs its body inside Searching, which starts the timer if work is left; Tick then calls RunSlice
 * until Working is false. At most one of fFind and fReplaceAll exists at a time, since
 * StartCommand drops both first, while fCount waits behind them. Edits come back through the
 * area's OnDocumentChanged callback, even those made here, so a job is moved out of its member
 * before its result touches the area.
 */
#include "SearchSession.h"

#include <utility>

#include "BusyCursor.h"
#include "EditArea.h"
#include "ErrorGuard.h"
#include "MatchWalk.h"
#include "SearchErrors.h"

TSearchSession::TSearchSession(TEditArea& area) : fArea(area), fAreaAlive(&area) {
    fSlices.setInterval(0);
    connect(&fSlices, &QTimer::timeout, this, &TSearchSession::Tick);
    fArea.OnDocumentChanged = [this] { DocumentChanged(); };
}

// The area may go first, as a sibling in the same window.
TSearchSession::~TSearchSession() {
    // The callback captures this, so a surviving area must not keep it.
    if (fAreaAlive) fArea.OnDocumentChanged = nullptr;
}

template <class Body>
void TSearchSession::Searching(Body&& body) {
    try {
        body();
    } catch (const ESearchLimit& e) {
        // Once StopAll has run, Working is false, so the timer is not started again for the search
        // that hit the limit.
        StopAll();
        SetNotice(QString::fromUtf8(e.what()), TFault::Limit);
        fAttention = true;
    } catch (...) {
        // Whatever failed would fail again at the next slice.
        StopAll();
        throw;
    }
    if (Working() && !fSlices.isActive()) fSlices.start();
    emit StatusChanged();
    // The flag is cleared as it is read, so one event signals once, however many slices follow.
    if (std::exchange(fAttention, false)) emit AttentionWanted();
}

void TSearchSession::SetPattern(const QString& text, TSearchOptions options) {
    fText = text.toStdString();
    fOptions = options;
    Searching([this] {
        Compile();
        if (fPattern) FindFrom(fArea.Buffer().Selection().Begin(), TSearchDirection::Forward);
    });
}

void TSearchSession::Compile() {
    StopAll();
    // An earlier "nothing found" belonged to the old pattern.
    fKnownNone = false;
    fPattern.reset();
    SetNotice({});
    // Kept to build replacements in the same encoding and to let DocumentChanged notice when the
    // pattern no longer fits the document.
    fEncoding = fArea.Lines().Encoding();
    try {
        auto pattern = std::make_shared<const TSearchPattern>(fText, fOptions, fEncoding);
        // An empty pattern leaves fPattern null without a fault, and the commands then do nothing.
        if (!pattern->IsEmpty()) fPattern = std::move(pattern);
    } catch (const ESearchPattern& e) {
        SetNotice(QString::fromUtf8(e.what()), TFault::Pattern);
    }
    fArea.SetSearchMarks(fWatched ? fPattern : nullptr);
}

void TSearchSession::FindNext() {
    Searching([this] {
        if (fPattern) FindFrom(fArea.Buffer().Selection().End(), TSearchDirection::Forward);
    });
}

void TSearchSession::FindPrevious() {
    Searching([this] {
        if (fPattern) FindFrom(fArea.Buffer().Selection().Begin(), TSearchDirection::Backward);
    });
}

void TSearchSession::FindFrom(TBufferCoord from, TSearchDirection direction) {
    StartCommand();
    fDirection = direction;
    fFind = std::make_unique<TFindJob>(fArea.Lines(), *fPattern, from, direction);
    // The first slice runs at once, so a search that fits in one budget ends within the command
    // itself, without waiting for the timer.
    StepFind();
}

void TSearchSession::Replace(const QString& replacement) {
    Searching([&] {
        if (!fPattern) return;
        // Comes before ReplacementOf, because it clears the notice in which a bad replacement is
        // reported.
        StartCommand();
        const std::optional<TReplacement> bytes = ReplacementOf(replacement);
        if (!bytes) return;
        const TSelection& selection = fArea.Buffer().Selection();
        // Copied by value, since the edit below can move the selection. With bytes 4 to 7
        // selected, the walk covers starts from 4 up to 5, and a match of 4 to 6 is found but not
        // replaced.
        const TSearchMatch selected{selection.Begin(), selection.End()};
        // Only a match that starts where the selection does can be it.
        TMatchWalk walk(fArea.Lines(), *fPattern, selected.Start,
                        {selected.Start.Line, selected.Start.Byte + 1});
        if (!selection.IsEmpty() && walk.Next() && walk.Match() == selected)
            fArea.ReplaceText(selected.Start, selected.End, bytes->For(walk));
        // Reads the selection afresh, after any replacement. The search goes on even when nothing
        // was replaced, so the first Replace may merely select a match.
        FindFrom(fArea.Buffer().Selection().End(), TSearchDirection::Forward);
    });
}

void TSearchSession::ReplaceAll(const QString& replacement) {
    Searching([&] {
        if (!fPattern) return;
        StartCommand();
        // Held in a member because the job may outlast this call by many slices.
        fReplacement = ReplacementOf(replacement);
        if (!fReplacement) return;
        fReplaceAll = std::make_unique<TReplaceAllJob>(fArea.Lines(), *fPattern, *fReplacement);
        StepReplaceAll();
    });
}

std::optional<TReplacement> TSearchSession::ReplacementOf(const QString& text) {
    try {
        return TReplacement(text.toStdString(), fOptions.Regex, fPattern->GroupCount(), fEncoding);
    } catch (const ESearchPattern& e) {
        SetNotice(QString::fromUtf8(e.what()), TFault::Replacement);
        return std::nullopt;
    }
}

bool TSearchSession::Stop() {
    if (!Busy()) return false;
    // Chosen while fFind still tells which of the two was running; DropCommand erases that.
    SetNotice(fFind ? QStringLiteral("Поиск остановлен") : QStringLiteral("Замена остановлена"));
    DropCommand();
    emit StatusChanged();
    return true;
}

bool TSearchSession::Working() const {
    return Busy() || fCountStale || (fCount && !fCount->Done());
}

void TSearchSession::SetWatched(bool watched) {
    if (watched == fWatched) return;
    fWatched = watched;
    fArea.SetSearchMarks(fWatched ? fPattern : nullptr);
    Searching([this] {
        if (!fWatched) {
            fCount.reset();
            fCountStale = false;
        } else if (!fKnownNone) {
            // A search under way counts once it has found its match.
            fCountStale = true;
            if (!Busy()) RestartCount();
        }
    });
}

void TSearchSession::StartCommand() {
    DropCommand();
    SetNotice({});
    fCommandClock.start();
}

void TSearchSession::DropCommand() {
    fFind.reset();
    // The job goes before the replacement it was built from.
    fReplaceAll.reset();
    fReplacement.reset();
    fProgressShown = false;
}

void TSearchSession::StopAll() {
    DropCommand();
    fCount.reset();
    fCountStale = false;
}

void TSearchSession::DocumentChanged() {
    // A pattern fault outlives the edit, since the pattern is still the one that failed; other
    // notices spoke of the text as it was.
    if (!Stop() && fFault != TFault::Pattern) SetNotice({});
    fKnownNone = false;
    if (fArea.Lines().Encoding() != fEncoding) Compile();
    // Set after Compile, whose StopAll clears the flag.
    fCountStale = fWatched && fPattern;
    if (Working() && !fSlices.isActive()) fSlices.start();
    emit StatusChanged();
}

void TSearchSession::Tick() {
    RunGuarded(&fArea, [this] { Searching([this] { RunSlice(); }); });
    if (!Working()) fSlices.stop();
}

void TSearchSession::RunSlice() {
    if (fFind) return StepFind();
    if (fReplaceAll) return StepReplaceAll();
    // Checked before stepping, so a count begun on the earlier text is replaced and never
    // advanced.
    if (fCountStale) return RestartCount();
    if (fCount && !fCount->Done()) fCount->Step(fSlicing.Budget);
}

void TSearchSession::StepFind() {
    if (fFind->Step(fSlicing.Budget))
        FindDone();
    else
        NoteProgress();
}

void TSearchSession::StepReplaceAll() {
    if (fReplaceAll->Step(fSlicing.Budget))
        ReplaceAllDone();
    else
        NoteProgress();
}

void TSearchSession::NoteProgress() {
    // With the default delay, a command that ends within 200 ms shows no progress; a longer one
    // asks for attention once.
    if (fProgressShown || fCommandClock.elapsed() < fSlicing.ProgressDelay) return;
    fProgressShown = true;
    fAttention = true;
}

void TSearchSession::FindDone() {
    // The local keeps the result alive while Busy already reads false.
    const std::unique_ptr<TFindJob> job = std::move(fFind);
    fProgressShown = false;
    if (!job->Result()) {
        // The search went all around: there is nothing to count.
        fKnownNone = true;
        fCount.reset();
        fCountStale = false;
        fAttention = true;
        return;
    }
    if (job->Wrapped()) {
        SetNotice(fDirection == TSearchDirection::Forward
                      ? QStringLiteral("Поиск продолжен с начала")
                      : QStringLiteral("Поиск продолжен с конца"));
        fAttention = true;
    }
    fArea.ShowRange(job->Result()->Start, job->Result()->End);
    // Follows ShowRange, so that the count takes the match just shown as its mark.
    RestartCount();
}

void TSearchSession::ReplaceAllDone() {
    // With the member empty, Stop finds nothing under way when the edit reports back, and no
    // "stopped" notice appears.
    const std::unique_ptr<TReplaceAllJob> job = std::move(fReplaceAll);
    fProgressShown = false;
    if (job->Count() > 0) {
        // Most of a large document may be written and scanned again.
        const TBusyCursor busy;
        fArea.ReplaceSpans(job->Spans());
    }
    // After the edit, whose own notice would clear it.
    SetNotice(QStringLiteral("Заменено: %1").arg(job->Count()));
}

void TSearchSession::RestartCount() {
    fCountStale = false;
    fCount.reset();
    if (!fWatched || !fPattern) return;
    fKnownNone = false;
    const TSelection& selection = fArea.Buffer().Selection();
    fMarkSelected = !selection.IsEmpty();
    // Counted from the next turn of the event loop on: a character typed
    // into the field waits only for its own match to be found and shown.
    fCount = std::make_unique<TMatchCount>(fArea.Lines(), *fPattern, selection.Begin());
}

void TSearchSession::SetNotice(const QString& notice, TFault fault) {
    fNotice = notice;
    fFault = fault;
}

// Progress hides everything else, and a fault hides the count; otherwise the count and the notice
// are joined by a dash when both exist.
QString TSearchSession::StatusText() const {
    if (fProgressShown && Busy()) {
        // The cast truncates: a progress of 0.256 shows as 25%.
        const int percent =
            static_cast<int>(100 * (fFind ? fFind->Progress() : fReplaceAll->Progress()));
        return (fFind ? QStringLiteral("Поиск… %1%") : QStringLiteral("Замена… %1%")).arg(percent);
    }
    if (fFault != TFault::None) return fNotice;
    const QString count = CountText();
    if (count.isEmpty() || fNotice.isEmpty()) return count + fNotice;
    return count + QStringLiteral(" — ") + fNotice;
}

QString TSearchSession::CountText() const {
    if (!fWatched || !fPattern) return {};
    if (fKnownNone) return QStringLiteral("Нет совпадений");
    if (!fCount) return {};
    // A stale count keeps showing its old numbers, marked with the ellipsis, until it restarts.
    const bool done = fCount->Done() && !fCountStale;
    if (done && fCount->Total() == 0) return QStringLiteral("Нет совпадений");
    // Counted so far, and more to come.
    const QString more = done ? QString() : QStringLiteral("…");
    // Before excludes the marked match, hence the one added: 2 before it and 12 in total give "3
    // из 12", or "3 из 12…" while counting goes on.
    if (fMarkSelected && fCount->AtMark())
        return QStringLiteral("%1 из %2%3")
            .arg(fCount->Before() + 1)
            .arg(fCount->Total())
            .arg(more);
    return QStringLiteral("Совпадений: %1%2").arg(fCount->Total()).arg(more);
}
