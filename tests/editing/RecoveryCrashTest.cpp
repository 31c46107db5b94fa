#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CommandSteps.h"
#include "CoordPrinter.h"
#include "DocumentState.h"
#include "Errors.h"
#include "KilledChild.h"
#include "Recovery.h"
#include "TempFolder.h"

// The editing model, with its recovery record, driven through random command
// sequences in a child process that is killed at a random moment: whatever
// the moment, every record left behind restores a state the document passed
// through, and a kill after a quiet spell restores the last state.

namespace {

using TClock = std::chrono::steady_clock;

// The program writes a record out a second after its first pending edit;
// here the spell is shorter, so that many kills fit in the test command.
constexpr auto FlushDelay = std::chrono::milliseconds(10);

std::vector<std::uint8_t> ChoicesOf(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(4096);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// One session of commands from a seed, the same in the child and in the
// test's own replay.
class TSession {
  public:
    // Open reads from openPath, which stays while the session lives.
    TSession(unsigned seed, const std::string& openPath)
        : fBytes(ChoicesOf(seed)),
          fChoices(fBytes.data(), fBytes.size()),
          fSteps(fModel, fView, fChoices, openPath) {
        fSteps.Start();
    }

    static constexpr int Steps = 120;

    TEditModel& Model() { return fModel; }
    TCommandSteps& CommandSteps() { return fSteps; }
    bool Done() { return fChoices.Done() || fSteps.DocumentTooLarge(); }
    void Step() { fSteps.Step(); }
    TDocumentState State() const { return StateOf(fModel.Lines(), fModel.Buffer().Caret()); }

  private:
    std::vector<std::uint8_t> fBytes;
    TChoices fChoices;
    TFakeView fView;
    TEditModel fModel{fView};
    TCommandSteps fSteps;
};

// The states the session passes through, the starting one first.
std::vector<TDocumentState> StatesOf(unsigned seed, const std::string& openPath) {
    TSession session(seed, openPath);
    std::vector<TDocumentState> states{session.State()};
    for (int step = 0; step < TSession::Steps && !session.Done(); ++step) {
        session.Step();
        states.push_back(session.State());
    }
    return states;
}

// The child: runs the session with its record, writing the record out as the
// program does, and after a quiet spell tells the step it rests at and the
// record it wrote.
// The child's opened file is not the replay's: a record may copy it after the
// replay has gone on to other text.
[[noreturn]] void RunChild(unsigned seed, const std::string& folder, int pipe) {
    TSession session(seed, folder + "-opened.html");
    TRecovery recovery(folder);
    TEditModel& model = session.Model();
    std::optional<TClock::time_point> pendingSince;
    model.OnEdited = [&](const TTextEdit& edit) {
        recovery.Edited(edit, model.Lines());
        if (!pendingSince) pendingSince = TClock::now();
    };
    const auto flush = [&] {
        recovery.Flush(model.Buffer().Caret());
        pendingSince.reset();
    };
    session.CommandSteps().OnReplacing = [&] {
        recovery.Closed(model.Buffer().Caret());
        pendingSince.reset();
    };
    session.CommandSteps().OnStarted = [&](const std::string&) {
        recovery.SetOwnFile(model.OwnFileOnDisk());
    };
    std::mt19937 random(seed);
    for (int step = 0; step < TSession::Steps && !session.Done(); ++step) {
        session.Step();
        if (pendingSince && TClock::now() - *pendingSince >= FlushDelay) flush();
        if (random() % 16 == 0) {
            std::this_thread::sleep_for(FlushDelay);
            flush();
            recovery.Wait();
            Tell(pipe, QuietMessage({step + 1, recovery.RecordName()}));
            std::this_thread::sleep_for(FlushDelay);
            Tell(pipe, "editing");
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(10));
    std::_Exit(0);
}

std::string ReadAll(int pipe) {
    std::string told;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe, buffer, sizeof buffer)) > 0;) told.append(buffer, n);
    return told;
}

void KillAtRandom(unsigned seed, const std::string& folder) {
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipes[0]);
        RunChild(seed, folder, pipes[1]);
    }
    ::close(pipes[1]);
    std::mt19937 random(seed * 7919);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::optional<TQuiet> quiet = KilledInQuiet(ReadAll(pipes[0]));
    ::close(pipes[0]);

    const std::vector<TDocumentState> states = StatesOf(seed, folder + "-replayed.html");
    const TFolder records(folder);
    for (const std::string& name : IdleRecords(records)) {
        SCOPED_TRACE("record " + name);
        TLineStore store;
        TRestoredDocument restored;
        try {
            restored = RestoreRecord(records, name, store);
        } catch (const ERecoveryError&) {
            // A record killed before its first write holds nothing yet.
            EXPECT_EQ(ReadBytes(records.PathOf(name)), "");
            continue;
        }
        const TDocumentState state = StateOf(store, restored.Caret);
        EXPECT_NE(std::find(states.begin(), states.end(), state), states.end())
            << "restored a state the document never passed through";
        if (quiet && name == quiet->Record) {
            EXPECT_EQ(state, states[quiet->Step])
                << "killed after a quiet spell, not the last state";
        }
    }
}

TEST(RecoveryCrash, EveryRecordAKillLeavesRestoresAStateTheDocumentPassedThrough) {
    const int count = KillCount("VELMORA_CRASH_KILLS", 200);
    for (int kill = 0; kill < count; ++kill) {
        SCOPED_TRACE("seed " + std::to_string(kill + 1));
        const TTempFolder temp;
        KillAtRandom(static_cast<unsigned>(kill + 1), temp / "recovery");
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }
}

}  // namespace
