/*
 * Collects the player's purpose choices and turns accepting, rejecting or confirming into a single
 * decision. All three routes meet in Decide, which fixes the choices and passes their string to
 * the callback.
 */
#include "services/sdk/desktop/DesktopConsentForm.h"

namespace wf {

const char* DesktopConsentForm::PurposeName(size_t index) {
    static const char* const names[PurposeCount] = {
        "Store and/or access information on a device",
        "Use limited data to select advertising",
        "Create profiles for personalised advertising",
        "Use profiles to select personalised advertising",
        "Create profiles to personalise content",
        "Use profiles to select personalised content",
        "Measure advertising performance",
        "Measure content performance",
        "Understand audiences through statistics or combinations of data from different sources",
        "Develop and improve services",
        "Use limited data to select content",
    };
    return index < PurposeCount ? names[index] : "";
}

// The character position equals the purpose index: consent to indexes 0 and 2 alone gives
// "10100000000".
std::string DesktopConsentForm::PurposeString(const std::array<bool, PurposeCount>& purposes) {
    std::string text;
    for (bool p : purposes) text += p ? '1' : '0';
    return text;
}

void DesktopConsentForm::AcceptAll() {
    std::array<bool, PurposeCount> all;
    all.fill(true);
    Decide(all);
}

// Empty braces value-initialise the array, so each purpose is false.
void DesktopConsentForm::RejectAll() { Decide({}); }

// An index out of range, or a change after the decision, is ignored.
void DesktopConsentForm::SetPurpose(size_t index, bool consent) {
    if (index < PurposeCount && !_decided) _purposes[index] = consent;
}

void DesktopConsentForm::ConfirmChoices() { Decide(_purposes); }

void DesktopConsentForm::Decide(const std::array<bool, PurposeCount>& purposes) {
    if (_decided) return;
    // Set before the callback runs, so a callback that calls back into the form cannot decide a
    // second time.
    _decided = true;
    _purposes = purposes;
    if (_onDecided) _onDecided(PurposeString(purposes));
}

} // namespace wf
