#pragma once

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AccountsFile.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/PresentingWindow.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace social_testing {

// A fresh container (no accounts file, an empty Outbox), a phone's key window with a
// presenting controller in it, the test kit on the manual clock, no setting overrides and
// every log line captured; the network thread is stopped afterwards.
class SocialFixture : public testing_support::ManualClockFixture {
protected:
    SocialFixture();
    ~SocialFixture() override;

    void writeAccounts(const std::vector<testing_support::DeviceAccount>& accounts,
        const std::map<std::string, std::string>& access = {});
    // The Outbox's files, by name.
    std::vector<std::filesystem::path> outboxFiles() const;
    // Runs the main loop until the predicate holds; false after a generous real-time limit.
    static bool waitFor(const std::function<bool()>& predicate);
    // The first button in the tree whose title is that.
    static std::shared_ptr<ui::View> buttonTitled(const std::shared_ptr<ui::View>& root, const std::string& title);
    // The texts of the labels, text fields and text views in the tree, in tree order.
    static std::vector<std::string> textsIn(const std::shared_ptr<ui::View>& root);

    const std::filesystem::path& home() const { return _home; }
    const foundation::LogCapture& logs() const { return _logs; }

private:
    testing_support::TemporaryFolder _folder;
    std::filesystem::path _home;
    foundation::LogCapture _logs;

protected:
    testing_support::PresentingWindow screen { clock() };
    std::shared_ptr<ui::ViewController>& presenter = screen.presenter;
};

} // namespace social_testing
