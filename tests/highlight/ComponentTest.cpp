/*
 * Checks the ownership and death notices of TComponent through a small subclass that logs its name
 * as it dies, so that the order of entries in the log shows the order of destruction. Each test
 * declares its log before its components, as they hold a reference to it and write to it in their
 * destructors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component.h"
#include "Errors.h"

namespace {

// A component that writes its name into a shared log when it dies.
class LoggingComponent : public TComponent {
  public:
    LoggingComponent(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), fLog(log) {
        SetName(std::move(name));
    }
    ~LoggingComponent() override { fLog.push_back(Name()); }

    std::string ClassName() const override { return "LoggingComponent"; }
    void CopyFrom(const TPersistent* source) override { AssignError(source); }

  private:
    std::vector<std::string>& fLog;
};

TEST(Component, OwnerFreesWhatItOwns) {
    std::vector<std::string> log;
    auto* form = new LoggingComponent(nullptr, "Form1", log);
    new LoggingComponent(form, "EditArea1", log);
    new LoggingComponent(form, "HTMLHighlighter1", log);
    EXPECT_EQ(form->ComponentCount(), 2);
    delete form;
    // The form logs itself first because its own destructor body runs before the base class frees
    // the children, and those go last created first.
    EXPECT_EQ(log, (std::vector<std::string>{"Form1", "HTMLHighlighter1", "EditArea1"}));
}

TEST(Component, AComponentFreedFirstLeavesItsOwner) {
    std::vector<std::string> log;
    LoggingComponent form(nullptr, "Form1", log);
    auto* child = new LoggingComponent(&form, "Label1", log);
    EXPECT_EQ(child->Owner(), &form);
    delete child;
    EXPECT_EQ(form.ComponentCount(), 0);
    // The form is still alive here, so only the label has logged. Had it stayed in the form's
    // list, the form's destructor would free it again.
    EXPECT_EQ(log, std::vector<std::string>{"Label1"});
}

TEST(Component, FreeNotificationTellsEachSubscriberUntilRemoved) {
    std::vector<std::string> log;
    int keptKey = 0;
    int removedKey = 0;
    {
        LoggingComponent component(nullptr, "Menu1", log);
        component.FreeNotification(
            &keptKey, [&](TComponent& gone) { log.push_back("told of " + gone.Name()); });
        component.FreeNotification(&removedKey, [&](TComponent&) { log.push_back("removed"); });
        // The key's address identifies the subscriber, so only the callback under that key goes.
        component.RemoveFreeNotification(&removedKey);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"Menu1", "told of Menu1"}));
}

TEST(Component, CopyFromAnotherKindNamesBothClasses) {
    std::vector<std::string> log;
    LoggingComponent a(nullptr, "A", log);
    LoggingComponent b(nullptr, "B", log);
    EXPECT_THROW(
        {
            try {
                a.CopyFrom(&b);
            } catch (const EError& e) {
                EXPECT_STREQ(e.what(), "Cannot assign a LoggingComponent to a LoggingComponent.");
                // Thrown on so that the enclosing EXPECT_THROW sees it.
                throw;
            }
        },
        EError);
}

}  // namespace
