#pragma once
// The logic of the desktop consent form, which the user interface draws: the
// player accepts all purposes, rejects all, or chooses purposes one by one
// and confirms. Its decision becomes the TCF purpose-consent string (one
// '0'/'1' per purpose, 11 purposes) that the consent stand-in stores. One
// decision per form; later ones are ignored.
#include <array>
#include <functional>
#include <string>

namespace wf {

class DesktopConsentForm {
public:
    static constexpr size_t PurposeCount = 11;

    explicit DesktopConsentForm(std::function<void(const std::string& purposeConsents)> onDecided)
        : _onDecided(std::move(onDecided)) {}

    // TCF v2.2's purpose names, for the UI.
    static const char* PurposeName(size_t index);

    void AcceptAll();
    void RejectAll();
    // Choosing, then confirming.
    void SetPurpose(size_t index, bool consent);
    bool Purpose(size_t index) const { return index < PurposeCount && _purposes[index]; }
    void ConfirmChoices();

    bool IsDecided() const { return _decided; }
    // '1'/'0' per purpose for the given choices.
    static std::string PurposeString(const std::array<bool, PurposeCount>& purposes);

private:
    void Decide(const std::array<bool, PurposeCount>& purposes);

    std::function<void(const std::string&)> _onDecided;
    std::array<bool, PurposeCount> _purposes{};
    bool _decided = false;
};

// What the consent stand-in asks of the user interface.
class IConsentFormPresenter {
public:
    virtual ~IConsentFormPresenter() = default;
    // Draw the form until Dismiss; the player's choices go to `form`.
    virtual void Present(DesktopConsentForm& form) = 0;
    virtual void Dismiss() = 0;
};

} // namespace wf
