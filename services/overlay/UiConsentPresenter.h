#pragma once
// The desktop consent form drawn with the engine's interface: a modal dialog
// over the game (a backdrop keeps touches from it) titled "Your privacy", a
// short paragraph, and "Accept all", "Reject all" and "Choose". Choosing
// shows the eleven TCF purposes, each with a toggle, "Back" and "Confirm".
// The player's choices go straight to the form; the consent stand-in then
// dismisses the dialog.
//
// The dialog's cards have fixed sizes in canvas units and scale uniformly to
// fit the screen, so the same layout serves a portrait phone-shaped window
// and a landscape desktop one.
//
// Like UiAdPresenter: objects made on first use in the current engine, kept
// across scene changes, owned and destroyed by the presenter, rebuilt in the
// current engine if they were destroyed or the engine was replaced. The form
// handed to Present must stay alive until Dismiss (the consent stand-in
// keeps it so). Game thread only.
#include <array>
#include <memory>

#include "services/overlay/OverlayWidgets.h"
#include "services/sdk/desktop/DesktopConsentForm.h"

namespace wf {

class Button;
class Canvas;
class RectTransform;
class Text;
class Toggle;

struct UiConsentPresenterOptions {
    // Over the game's interface and the banners, under full-screen ads.
    int sortingOrder = 31500;
};

class UiConsentPresenter final : public IConsentFormPresenter {
public:
    static constexpr Vec2 MainCardSize{960, 700};
    static constexpr Vec2 ChoicesCardSize{960, 1180};

    explicit UiConsentPresenter(UiConsentPresenterOptions options = {});
    ~UiConsentPresenter() override;
    UiConsentPresenter(const UiConsentPresenter&) = delete;
    UiConsentPresenter& operator=(const UiConsentPresenter&) = delete;

    void Present(DesktopConsentForm& form) override;
    void Dismiss() override;

    // ---- what is on screen (tests, diagnostics); null when not built ----
    bool IsShowing() const;
    // The purposes list is up (after "Choose").
    bool IsChoosing() const;
    Canvas* GetCanvas() const;
    RectTransform* GetMainCard() const;
    RectTransform* GetChoicesCard() const;
    Text* GetTitleText() const;
    Text* GetParagraphText() const;
    Button* GetAcceptAllButton() const;
    Button* GetRejectAllButton() const;
    Button* GetChooseButton() const;
    Button* GetBackButton() const;
    Button* GetConfirmButton() const;
    Toggle* GetPurposeToggle(size_t index) const;
    Text* GetPurposeText(size_t index) const;

private:
    struct Dialog;
    // Shared with the dialog's listeners, which may outlive the presenter.
    struct State {
        DesktopConsentForm* form = nullptr;
        Ref<GameObject> mainCard, choicesCard;
        void SetChoosing(bool choosing) const;
    };

    bool Built() const;
    void Build();

    UiConsentPresenterOptions _options;
    std::unique_ptr<Dialog> _dialog;
    std::shared_ptr<State> _state = std::make_shared<State>();
};

} // namespace wf
