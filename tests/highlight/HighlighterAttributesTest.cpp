/*
 * Checks the colours, style and saved defaults of a single highlighter attribute, and when it
 * tells its change handler about a change. Most tests hook a recorder to an attribute, call
 * setters or CopyFrom, and compare the recorded calls with the values the attribute then holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Errors.h"
#include "HighlighterAttributes.h"

namespace {

// Hooks an attribute's change handler and records every call.
struct ChangeRecorder {
    // The handler keeps a pointer to this recorder, so the recorder must neither move nor be gone
    // while the attribute can still change.
    explicit ChangeRecorder(THighlighterAttributes& attribute) {
        attribute.ChangeHandler = [this](THighlighterAttributes& changed) {
            calls.push_back(changed.DisplayName());
        };
    }
    // The display name at the moment of each call, so the order of a rename and its signal can be
    // seen.
    std::vector<std::string> calls;
};

// Current colours start as clNone but the saved ones as 0; they agree only after SaveDefaults.
TEST(HighlighterAttributes, StartsWithoutColourStyleOrSavedValues) {
    const THighlighterAttributes attribute("Text");
    EXPECT_EQ(attribute.DisplayName(), "Text");
    EXPECT_EQ(attribute.Background(), clNone);
    EXPECT_EQ(attribute.Foreground(), clNone);
    EXPECT_EQ(attribute.Style(), TFontStyles{});
    EXPECT_EQ(attribute.SavedBackground(), 0u);
    EXPECT_EQ(attribute.SavedForeground(), 0u);
    EXPECT_EQ(attribute.SavedStyle(), TFontStyles{});
    EXPECT_FALSE(attribute.ChangeHandler);
}

// Seven setter calls give three signals: the first three set what is already there, and the last
// repeats the same styles in another order, which makes an equal set.
TEST(HighlighterAttributes, SignalsOnlyARealChange) {
    THighlighterAttributes attribute("Text");
    ChangeRecorder recorder(attribute);
    attribute.SetForeground(clNone);
    attribute.SetBackground(clNone);
    attribute.SetStyle({});
    EXPECT_TRUE(recorder.calls.empty());

    attribute.SetForeground(clRed);
    attribute.SetBackground(clYellow);
    attribute.SetStyle({fsBold, fsUnderline});
    attribute.SetStyle({fsUnderline, fsBold});
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Text", "Text", "Text"}));
    EXPECT_EQ(attribute.Foreground(), clRed);
    EXPECT_EQ(attribute.Background(), clYellow);
    EXPECT_TRUE(attribute.Style().Contains(fsUnderline));
    EXPECT_FALSE(attribute.Style().Contains(fsItalic));
}

TEST(HighlighterAttributes, ChangesWithoutHandlerAreSilent) {
    THighlighterAttributes attribute("Text");
    attribute.SetForeground(clBlue);
    EXPECT_EQ(attribute.Foreground(), clBlue);
}

// Green is set after saving and must not reach the saved navy.
TEST(HighlighterAttributes, SaveDefaultsKeepsTheCurrentValues) {
    THighlighterAttributes attribute("Key");
    attribute.SetForeground(clNavy);
    attribute.SetBackground(clSilver);
    attribute.SetStyle({fsItalic});
    attribute.SaveDefaults();
    attribute.SetForeground(clGreen);
    EXPECT_EQ(attribute.SavedForeground(), clNavy);
    EXPECT_EQ(attribute.SavedBackground(), clSilver);
    EXPECT_EQ(attribute.SavedStyle(), (TFontStyles{fsItalic}));
}

// Taking a new name alone is no change worth a signal.
TEST(HighlighterAttributes, CopyFromEqualValuesTakesOnlyTheName) {
    THighlighterAttributes source("Source");
    THighlighterAttributes target("Target");
    ChangeRecorder recorder(target);
    target.CopyFrom(&source);
    EXPECT_EQ(target.DisplayName(), "Source");
    EXPECT_TRUE(recorder.calls.empty());
}

// Three values differ, yet one call is recorded. It reads "Source", so the name is already taken
// over when the handler runs.
TEST(HighlighterAttributes, CopyFromSignalsOnceForSeveralChanges) {
    THighlighterAttributes source("Source");
    source.SetForeground(clGray);
    source.SetBackground(clBlack);
    source.SetStyle({fsStrikeOut});
    THighlighterAttributes target("Target");
    ChangeRecorder recorder(target);
    target.CopyFrom(&source);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"Source"});
    EXPECT_EQ(target.Foreground(), clGray);
    EXPECT_EQ(target.Background(), clBlack);
    EXPECT_EQ(target.Style(), (TFontStyles{fsStrikeOut}));
}

TEST(HighlighterAttributes, CopyFromNothingFailsWithTheAssignmentError) {
    THighlighterAttributes target("Target");
    try {
        target.CopyFrom(nullptr);
        // Reached only if CopyFrom returns normally.
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a Nil to a THighlighterAttributes.");
    }
}

}  // namespace
