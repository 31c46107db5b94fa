/*
 * Checks what highlighters share whatever their language: the sorted attribute list, change
 * handlers, skipping through tokens, copying from another highlighter, and the list of highlighter
 * classes. A tiny highlighter with one token per byte stands in where the base class itself is
 * examined, since its positions are easy to predict and it logs the calls made on it. The HTML
 * highlighter serves where real attributes or a real class are needed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Errors.h"
#include "HTMLHighlighter.h"
#include "Highlighter.h"
#include "HighlighterList.h"

namespace {

// The least a highlighter must supply: one token per byte, and a log of the
// calls SkipToLineEnd makes.
class ByteHighlighter : public TCustomHighlighter {
  public:
    using TCustomHighlighter::RegisterAttribute;

    explicit ByteHighlighter(TComponent* owner) : TCustomHighlighter(owner) {}

    std::string ClassName() const override { return "ByteHighlighter"; }
    THighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
    bool AtLineEnd() const override {
        log.push_back("AtLineEnd");
        // The terminating NUL marks the end, so NextToken must not be called once this is true; it
        // would step past the text.
        return fLine[fPos] == '\0';
    }
    std::string TokenText() const override { return std::string(TokenSpan()); }
    std::string_view TokenSpan() const override { return {fLine + fPos, 1}; }
    THighlighterAttributes* TokenAttribute() const override { return nullptr; }
    int TokenKind() const override { return 0; }
    int TokenStart() const override { return fPos; }
    void NextToken() override {
        log.push_back("NextToken");
        ++fPos;
    }
    void StartLine(const char* lineText, int) override {
        // Keeps the pointer and not a copy, so the text must outlive the walk. The tests pass
        // literals.
        fLine = lineText;
        fPos = 0;
    }

    // The list takes ownership; the pointer returned is for the test to change and inspect the
    // attribute while the highlighter lives.
    THighlighterAttributes* Add(const char* name) {
        return RegisterAttribute(std::make_unique<THighlighterAttributes>(name));
    }

    // What a concrete constructor does once its attributes are set up.
    void Connect() {
        // Values set before this point become the saved defaults and raise no notice; changes
        // after it reach the highlighter's handlers.
        ConnectAttributes(
            [this](THighlighterAttributes& changed) { NotifyAttributeChange(changed); });
    }

    // Mutable because AtLineEnd is const and has to log as well.
    mutable std::vector<std::string> log;

  private:
    const char* fLine = "";
    int fPos = 0;
};

std::vector<std::string> NamesInOrder(const TCustomHighlighter& highlighter) {
    std::vector<std::string> names;
    for (int i = 0; i < highlighter.AttributeCount(); ++i)
        names.push_back(highlighter.AttributeAt(i)->DisplayName());
    return names;
}

// Case is ignored and a shorter name goes before a longer one that starts with it, hence "b", "B
// c", "C". Ordering by character code would put "B c" and "C" before "a".
TEST(CustomHighlighter, ListsAttributesByNameIgnoringCase) {
    THTMLHighlighter html(nullptr);
    EXPECT_EQ(NamesInOrder(html),
              (std::vector<std::string>{"Asp", "Comment", "Escape ampersand", "Identifier",
                                        "Reserved word", "Space", "Symbol", "Text", "Unknown word",
                                        "Value"}));
    // With ten attributes the last index is 9, so 10 is the first one past the end. Both sides
    // give null and don't throw.
    EXPECT_EQ(html.AttributeAt(10), nullptr);
    EXPECT_EQ(html.AttributeAt(-1), nullptr);

    ByteHighlighter mixed(nullptr);
    mixed.Add("b");
    mixed.Add("C");
    mixed.Add("a");
    mixed.Add("B c");
    EXPECT_EQ(NamesInOrder(mixed), (std::vector<std::string>{"a", "b", "B c", "C"}));
}

// "TEXT" clashes with "Text". The error must leave the list as it was, with the first entry still
// in place.
TEST(CustomHighlighter, RefusesADuplicateNameIgnoringCase) {
    ByteHighlighter highlighter(nullptr);
    highlighter.Add("Text");
    highlighter.Add("Value");
    try {
        highlighter.Add("TEXT");
        FAIL() << "no error";
    } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), "String list does not allow duplicates");
    }
    EXPECT_EQ(NamesInOrder(highlighter), (std::vector<std::string>{"Text", "Value"}));
}

TEST(CustomHighlighter, BaseDefaults) {
    ByteHighlighter highlighter(nullptr);
    EXPECT_EQ(highlighter.LanguageName(), "<Unknown>");
    EXPECT_EQ(highlighter.CurrentRange(), 0);
    EXPECT_FALSE(highlighter.Enabled());
    EXPECT_EQ(highlighter.DefaultFilter(), "");
    const TCharSet chars = highlighter.IdentifierChars();
    // Every code from 33, '!', to 255 counts: 255 - 33 + 1 = 223. The blank, 32, is the first one
    // left out.
    EXPECT_EQ(chars.count(), 223u);
    EXPECT_FALSE(chars.test(' '));
    EXPECT_TRUE(chars.test('!'));
    EXPECT_TRUE(chars.test(255));
}

// A highlighter whose one attribute is connected, and handlers that log.
class ChangeHandlers : public ::testing::Test {
  protected:
    // Red is set before Connect on purpose, so it becomes the saved colour and later tests start
    // from a known value without a notice.
    ChangeHandlers() {
        fAttribute = fHighlighter.Add("Text");
        fAttribute->SetForeground(clRed);
        fHighlighter.Connect();
    }

    // Only the address serves as the key; the ints are never read. Three elements give three
    // distinct keys.
    THandlerKey Key(int n) const { return &fKeys[n]; }
    // May be called more than once with the same n, which adds a second entry under the same key.
    void AddLogging(int n) {
        fHighlighter.AddChangeHandler(Key(n), [this, n](TCustomHighlighter& changed) {
            EXPECT_EQ(&changed, &fHighlighter);
            fLog.push_back(n);
        });
    }

    ByteHighlighter fHighlighter{nullptr};
    THighlighterAttributes* fAttribute = nullptr;
    int fKeys[3] = {};
    std::vector<int> fLog;
};

TEST_F(ChangeHandlers, ConnectingMakesTheSetUpValuesTheSavedOnes) {
    EXPECT_EQ(fAttribute->SavedForeground(), clRed);
    EXPECT_EQ(fAttribute->SavedBackground(), clNone);
}

// Setting red again changes nothing and stays silent. Blue then calls all three entries in the
// order they were added, key 0 twice.
TEST_F(ChangeHandlers, AreCalledInOrderOnlyForARealChange) {
    AddLogging(0);
    AddLogging(1);
    AddLogging(0);
    fAttribute->SetForeground(clRed);
    EXPECT_TRUE(fLog.empty());
    fAttribute->SetForeground(clBlue);
    EXPECT_EQ(fLog, (std::vector<int>{0, 1, 0}));
}

// Both entries of key 0 go, though another stands between them, and the rest keep their order.
TEST_F(ChangeHandlers, RemoveTakesEveryEntryOfTheKey) {
    AddLogging(0);
    AddLogging(1);
    AddLogging(0);
    AddLogging(2);
    fHighlighter.RemoveChangeHandler(Key(0));
    fAttribute->SetStyle({fsBold});
    EXPECT_EQ(fLog, (std::vector<int>{1, 2}));
}

// The error passes out through the setter, and handler 2 is never reached. The colour is stored
// before the handlers run, so it stays changed even though the call failed.
TEST_F(ChangeHandlers, AFailingHandlerStopsTheRest) {
    AddLogging(0);
    fHighlighter.AddChangeHandler(Key(1), [](TCustomHighlighter&) { throw EError("painting"); });
    AddLogging(2);
    EXPECT_THROW(fAttribute->SetBackground(clWindow), EError);
    EXPECT_EQ(fLog, std::vector<int>{0});
    EXPECT_EQ(fAttribute->Background(), clWindow);
}

// AtLineEnd comes before each step, so an empty line sees no NextToken at all. "ab" takes two
// steps with a question before each and one more that ends the loop.
TEST(CustomHighlighter, SkipToLineEndAsksBeforeTheFirstStep) {
    ByteHighlighter highlighter(nullptr);
    highlighter.StartLine("", 0);
    highlighter.SkipToLineEnd();
    EXPECT_EQ(highlighter.log, std::vector<std::string>{"AtLineEnd"});

    highlighter.log.clear();
    highlighter.StartLine("ab", 0);
    highlighter.SkipToLineEnd();
    EXPECT_EQ(highlighter.log, (std::vector<std::string>{"AtLineEnd", "NextToken", "AtLineEnd",
                                                         "NextToken", "AtLineEnd"}));
}

// In "abcd" the token at n covers just byte n. For byte 2 the tokens at 0 and 1 end at or before
// it and are skipped, and the one at 2 reaches past it. Byte -1 skips nothing, and byte 9 lies
// beyond the text, so the walk stops at the line's end, 4.
TEST(CustomHighlighter, SkipTokensBeforeStopsAtTheFirstTokenReachingPastTheByte) {
    struct TCase {
        int Byte;
        int ExpectedStart;
    };
    for (const TCase& c :
         {TCase{-1, 0}, TCase{0, 0}, TCase{2, 2}, TCase{3, 3}, TCase{4, 4}, TCase{9, 4}}) {
        // A new highlighter for each case, so no position carries over.
        ByteHighlighter highlighter(nullptr);
        highlighter.StartLine("abcd", 0);
        highlighter.SkipTokensBefore(c.Byte);
        EXPECT_EQ(highlighter.TokenStart(), c.ExpectedStart) << "byte " << c.Byte;
        EXPECT_EQ(highlighter.AtLineEnd(), c.ExpectedStart == 4) << "byte " << c.Byte;
    }
}

TEST(CustomHighlighter, CopyFromTakesAttributesOfExactlyTheSameName) {
    THTMLHighlighter source(nullptr);
    source.KeyAttri()->SetForeground(clGreen);
    source.SpaceAttri()->SetBackground(clSilver);
    source.SetDefaultFilter("Web pages|*.htm");
    source.SetEnabled(true);
    THTMLHighlighter target(nullptr);
    // Serves twice: its address is the handler's key and its value counts the calls.
    int notified = 0;
    target.AddChangeHandler(&notified, [&](TCustomHighlighter&) { ++notified; });
    target.CopyFrom(&source);
    EXPECT_EQ(target.KeyAttri()->Foreground(), clGreen);
    EXPECT_EQ(target.SpaceAttri()->Background(), clSilver);
    // One notice for each attribute that really changed, key and space; copying equal values into
    // the others is silent.
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(target.DefaultFilter(), "Web pages|*.htm");
    EXPECT_TRUE(target.Enabled());

    ByteHighlighter other(nullptr);
    THighlighterAttributes* text = other.Add("text");
    THighlighterAttributes* value = other.Add("Value");
    other.CopyFrom(&source);
    EXPECT_EQ(text->Foreground(), clNone);
    // The names are what match, not the classes: a highlighter of another class still takes the
    // HTML value colour for its own "Value".
    EXPECT_EQ(value->Foreground(), 0xFF8000u);
}

// The message names the class of the source, or Nil for a null pointer, and then the class of the
// target.
TEST(CustomHighlighter, CopyFromAnotherKindFails) {
    THTMLHighlighter target(nullptr);
    const THighlighterAttributes attribute("Text");
    struct Case {
        const TPersistent* source;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "Cannot assign a Nil to a THTMLHighlighter."},
        {&attribute, "Cannot assign a THighlighterAttributes to a THTMLHighlighter."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            target.CopyFrom(c.source);
            // Unlike FAIL, this doesn't leave the function, so the second case still runs.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Entries are compared by address, so the test counts this very class object and not one that
// merely has the same name.
TEST(HighlighterList, HoldsTheHTMLClassOnce) {
    const THTMLHighlighter highlighter(nullptr);
    RegisterHighlighterClass(HTMLHighlighterClass);
    int found = 0;
    for (int i = 0; i < HighlighterList().Count(); ++i)
        if (&HighlighterList().At(i) == &HTMLHighlighterClass) ++found;
    EXPECT_EQ(found, 1);
    EXPECT_EQ(HTMLHighlighterClass.ClassName, highlighter.ClassName());
}

}  // namespace
