/*
 * Checks the list of progression reporters: a report calls the registered ones in the order they
 * joined, until each is unregistered or destroyed. The recorders write to one shared log, so a
 * single comparison covers who was called and when.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/core/IProgressionReporter.h"

namespace wf {
namespace {

struct Recorder : IProgressionReporter {
    explicit Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void OnPlayStarted() override { log.push_back(name + " play"); }
    void OnLevelStarted(int n) override { log.push_back(name + " start " + std::to_string(n)); }
    // Refers to the test's vector, which has to outlive the reporters.
    std::vector<std::string>& log;
    std::string name;
};

TEST(ProgressionReporterTest, EveryRegisteredReporterHearsWhatItOverridesUntilItIsGone) {
    std::vector<std::string> log;
    Recorder analytics(log, "analytics");
    // Held in an optional so that the test can destroy it midway.
    std::optional<Recorder> ads(std::in_place, log, "ads");
    IProgressionReporter::Register(&analytics);
    IProgressionReporter::Register(&*ads);
    IProgressionReporter::Report([](IProgressionReporter& r) { r.OnPlayStarted(); });
    IProgressionReporter::Report([](IProgressionReporter& r) { r.OnLevelCompleted(3); }); // overridden by none
    // Destruction alone has to take the reporter off the list; otherwise the next report would
    // call through a dangling pointer.
    ads.reset(); // destroyed without unregistering
    IProgressionReporter::Report([](IProgressionReporter& r) { r.OnLevelStarted(4); });
    IProgressionReporter::Unregister(&analytics);
    IProgressionReporter::Report([](IProgressionReporter& r) { r.OnLevelStarted(5); });
    EXPECT_EQ(log, (std::vector<std::string>{"analytics play", "ads play", "analytics start 4"}));
}

} // namespace
} // namespace wf
