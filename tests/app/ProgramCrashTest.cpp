#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CrashingProgram.h"
#include "DocumentState.h"
#include "KilledChild.h"
#include "LocalName.h"
#include "ModalAnswer.h"
#include "ProgramFixture.h"
#include "RecoveryRecord.h"
#include "StateMessage.h"
#include "UnsavedWork.h"

// The program itself, in a child process typing and running File commands
// with its own event loop and its own flush timer, killed at a random moment:
// whatever the moment, the next start restores from each record it left a
// state the document passed through, and after a quiet spell the last text.

namespace {

// Short enough that many kills fit in the test command; a few kills keep the
// program's own delay.
constexpr int ShortFlushDelayMs = 20;
// Kills fall within the time of this many quiet spells after the first state.
constexpr int SpellsToKillIn = 4;

struct TKilled {
    std::string Told;
    std::string ErrorOutput;
};

// Where the kills of a run fall: spread over their time, the kill numbered
// Index at a random moment of its own share, so that even a few kills reach
// typing, writing and resting.
struct TKillMoment {
    int Index = 0;
    int Count = 1;

    int Ms(unsigned seed, int flushDelayMs) const {
        const int shareMs = std::max(1, SpellsToKillIn * (flushDelayMs + QuietMarginMs) / Count);
        std::mt19937 random(seed * 7919);
        return Index * shareMs + static_cast<int>(random() % static_cast<unsigned>(shareMs));
    }
};

// Runs the session of seed and kills it at its moment.
TKilled RunAndKill(unsigned seed, int flushDelayMs, TKillMoment moment) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                CrashingProgramArguments(seed, flushDelayMs));
    TKilled killed;
    const auto read = [&] { killed.Told += child.readAllStandardOutput().toStdString(); };
    while (killed.Told.find('\n') == std::string::npos && child.waitForReadyRead(30000)) read();
    const int killAtMs = moment.Ms(seed, flushDelayMs);
    QElapsedTimer clock;
    clock.start();
    while (child.state() == QProcess::Running && clock.elapsed() < killAtMs) {
        child.waitForReadyRead(static_cast<int>(killAtMs - clock.elapsed()));
        read();
    }
    const bool ranUntilKilled = child.state() == QProcess::Running;
    child.kill();
    child.waitForFinished(30000);
    read();
    killed.ErrorOutput = child.readAllStandardError().toStdString();
    EXPECT_TRUE(ranUntilKilled) << "the program ended before the kill:\n" << killed.ErrorOutput;
    return killed;
}

// The record the program restored last: a restored record is held by the
// program, so it is the one the folder has and no one else could restore.
std::optional<std::string> HeldRecord() {
    const std::vector<std::string> idle =
        IdleRecords(TFolder(LocalName(TUnsavedWork::FolderPath())));
    for (const QString& name : RecordFiles())
        if (std::find(idle.begin(), idle.end(), name.toStdString()) == idle.end())
            return name.toStdString();
    return std::nullopt;
}

struct TRestored {
    std::map<std::string, TDocumentState> Records;
    QStringList Errors;
};

// Starts the program as the next start after the kill and says yes to each
// record it offers, taking each restored document before the next replaces
// it.
TRestored RestoreAtTheNextStart() {
    TProgram program;
    TEditArea& area = *program.Main().EditArea1;
    TRestored restored;
    const auto take = [&] {
        if (const std::optional<std::string> name = HeldRecord())
            restored.Records[*name] = StateOf(area.Lines(), area.Buffer().Caret());
    };
    {
        TModalAnswer answer(AnswerAs<QMessageBox>([&](QMessageBox& box) {
                                take();
                                box.button(QMessageBox::Yes)->click();
                            }),
                            TModalAnswer::EachWindow);
        program.Main().OfferUnsavedWork();
    }
    take();
    restored.Errors = program.Errors;
    return restored;
}

bool SameText(const TDocumentState& a, const TDocumentState& b) {
    return a.Lines == b.Lines && a.EmptyStore == b.EmptyStore;
}

// The first error a command of the child reported, if one did.
std::string FirstError(const std::string& told) {
    const std::size_t error = told.find("\nerror ");
    if (error == std::string::npos) return {};
    return told.substr(error + 1, told.find('\n', error + 1) - error - 1);
}

// The bytes of each record the kill left, before the next start reads them.
std::map<std::string, QByteArray> RecordsLeft() {
    std::map<std::string, QByteArray> left;
    for (const QString& name : RecordFiles())
        left[name.toStdString()] = ReadFile(TUnsavedWork::FolderPath() + QLatin1Char('/') + name);
    return left;
}

void ExpectEachRecordRestoresAToldState(const std::map<std::string, QByteArray>& left,
                                        const TRestored& restored,
                                        const std::vector<TDocumentState>& states) {
    for (const auto& [name, bytes] : left) {
        SCOPED_TRACE("record " + name);
        const auto found = restored.Records.find(name);
        if (found == restored.Records.end()) {
            EXPECT_EQ(bytes, "")
                << "a record passed over must be one killed before its first write";
            continue;
        }
        EXPECT_NE(std::find(states.begin(), states.end(), found->second), states.end())
            << "restored a state the document never passed through: " << found->second;
    }
}

void ExpectTheLastTextAfterTheQuietSpell(const TQuiet& quiet, const TRestored& restored,
                                         const std::vector<TDocumentState>& states) {
    SCOPED_TRACE("killed after a quiet spell, record " + quiet.Record);
    const auto found = restored.Records.find(quiet.Record);
    ASSERT_TRUE(found != restored.Records.end()) << "the record of the document was not restored";
    EXPECT_TRUE(SameText(found->second, states.at(quiet.Step)))
        << "restored " << found->second << "\nlast state " << states.at(quiet.Step);
}

void KillAtRandom(unsigned seed, int flushDelayMs, TKillMoment moment) {
    QDir(TUnsavedWork::FolderPath()).removeRecursively();
    const TKilled killed = RunAndKill(seed, flushDelayMs, moment);
    const std::vector<TDocumentState> states = ToldStates(killed.Told);
    ASSERT_FALSE(states.empty()) << "the program told no state:\n" << killed.ErrorOutput;
    EXPECT_EQ(FirstError(killed.Told), "");
    const std::map<std::string, QByteArray> left = RecordsLeft();
    const TRestored restored = RestoreAtTheNextStart();
    EXPECT_TRUE(restored.Errors.isEmpty()) << restored.Errors.join('\n').toStdString();
    ExpectEachRecordRestoresAToldState(left, restored, states);
    const std::optional<TQuiet> quiet = KilledInQuiet(killed.Told);
    if (quiet && !quiet->Record.empty())
        ExpectTheLastTextAfterTheQuietSpell(*quiet, restored, states);
}

void KillManyTimes(const char* variable, int byDefault, unsigned firstSeed, int flushDelayMs) {
    const int count = KillCount(variable, byDefault);
    for (int kill = 0; kill < count; ++kill) {
        const unsigned seed = firstSeed + static_cast<unsigned>(kill);
        SCOPED_TRACE("seed " + std::to_string(seed));
        KillAtRandom(seed, flushDelayMs, {kill, count});
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(ProgramCrash, EveryRecordAKilledProgramLeavesRestoresAStateItPassedThrough) {
    KillManyTimes("VELMORA_PROGRAM_CRASH_KILLS", 30, 1, ShortFlushDelayMs);
}

TEST(ProgramCrash, TheProgramsOwnFlushDelayKeepsTheSameGuarantee) {
    KillManyTimes("VELMORA_PROGRAM_CRASH_SLOW_KILLS", 3, 100001, TUnsavedWork::FlushDelayMs);
}

}  // namespace
