#pragma once
// One fake of each outside SDK, installed together for a test's lifetime:
// construct it, script and inspect the fakes, and the previous set (none) is
// restored when it goes. The clock is the test's: it starts at a fixed local
// time and moves only when the test advances it.
#include <chrono>
#include <memory>

#include "services/sdk/ServiceSdks.h"
#include "services/sdk/fake/FakeAdjust.h"
#include "services/sdk/fake/FakeAppMetrica.h"
#include "services/sdk/fake/FakeConsentSdk.h"
#include "services/sdk/fake/FakeFirebase.h"
#include "services/sdk/fake/FakeGameAnalytics.h"
#include "services/sdk/fake/FakeMaxSdk.h"
#include "services/sdk/fake/FakeMobileAds.h"

namespace wf {

class FakeSdks {
public:
    FakeSdks();
    ~FakeSdks();
    FakeSdks(const FakeSdks&) = delete;
    FakeSdks& operator=(const FakeSdks&) = delete;

    std::shared_ptr<FakeMaxSdk> max = std::make_shared<FakeMaxSdk>();
    std::shared_ptr<FakeMobileAds> mobileAds = std::make_shared<FakeMobileAds>();
    std::shared_ptr<FakeConsentSdk> consent = std::make_shared<FakeConsentSdk>();
    std::shared_ptr<FakeFirebase> firebase = std::make_shared<FakeFirebase>();
    std::shared_ptr<FakeGameAnalytics> gameAnalytics = std::make_shared<FakeGameAnalytics>();
    std::shared_ptr<FakeAppMetrica> appMetrica = std::make_shared<FakeAppMetrica>();
    std::shared_ptr<FakeAdjust> adjust = std::make_shared<FakeAdjust>();

    ScreenMetrics screen{1080, 0};
    std::chrono::system_clock::time_point now;
    void Advance(std::chrono::system_clock::duration by) { now += by; }
};

} // namespace wf
