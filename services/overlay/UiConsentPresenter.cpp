/*
 * Shows a consent form as a modal dialog with two cards, one with the overall question and one
 * with a toggle for each purpose, and passes the player's presses on to the form. Presenting
 * stores the form in a state object shared with the button listeners, builds the dialog if a part
 * is missing, copies the form's purposes into the toggles and opens on the first card. The
 * listeners hold that state weakly and act only while a form is set. Dismissing clears the form
 * and hides the dialog, which stays in place for the next time.
 */
#include "services/overlay/UiConsentPresenter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

namespace wf {
namespace {

using namespace overlay;

constexpr Color Backdrop{0, 0, 0, 0.65f};
constexpr Color CheckboxColor{0.92f, 0.93f, 0.96f, 1};
constexpr Vec2 Top{0.5f, 1};
constexpr Vec2 Bottom{0.5f, 0};
constexpr Vec2 Centre{0.5f, 0.5f};
constexpr Vec2 MiddleLeft{0, 0.5f};

constexpr const char* Paragraph =
    "We and our partners store and access information on your device, such as cookies and device identifiers, "
    "and use it to show and measure ads and content. You can accept all purposes, reject them all, or choose "
    "which ones you allow.\n(A desktop simulation of the consent form.)";

// The choices list: rows from the top, each a toggle over its whole width.
constexpr float FirstRowTop = -130;
// Rows are 76 units high, so a pitch of 80 leaves a gap of 4. The third row, i = 2, starts at -130
// - 2 * 80 = -290. The list has no scrolling, so the card's height must leave room for every row
// and the buttons.
constexpr float RowPitch = 80;
constexpr Vec2 RowSize{900, 76};

} // namespace

// The parts of one built dialog. Build sets them all, and Built treats the dialog as lost if a
// single one is dead.
struct UiConsentPresenter::Dialog {
    OwnedRoot root;
    Ref<Canvas> canvas;
    Ref<RectTransform> main, choices;
    Ref<FitInCanvas> mainFit, choicesFit;
    Ref<Text> title, paragraph;
    Ref<Button> accept, reject, choose, back, confirm;
    std::array<Ref<Toggle>, DesktopConsentForm::PurposeCount> toggles;
    std::array<Ref<Text>, DesktopConsentForm::PurposeCount> purposeTexts;
};

void UiConsentPresenter::State::SetChoosing(bool choosing) const {
    // The two cards get opposite states, so one replaces the other. The references are checked
    // because the state can outlast the cards.
    if (GameObject* m = mainCard.Get()) m->SetActive(!choosing);
    if (GameObject* c = choicesCard.Get()) c->SetActive(choosing);
}

UiConsentPresenter::UiConsentPresenter(UiConsentPresenterOptions options)
    : _options(options), _dialog(std::make_unique<Dialog>()) {}

// The objects last until the end of the frame, so a late press may still reach a listener; it then
// finds no form.
UiConsentPresenter::~UiConsentPresenter() { _state->form = nullptr; }

bool UiConsentPresenter::Built() const {
    const Dialog& d = *_dialog;
    // Checked first: without a usable root in the current engine the parts are not examined at
    // all.
    if (!d.root.Get()) return false;
    for (const auto& t : d.toggles)
        if (!Alive(t)) return false;
    for (const auto& t : d.purposeTexts)
        if (!Alive(t)) return false;
    return Alive(d.canvas) && Alive(d.main) && Alive(d.choices) && Alive(d.mainFit) && Alive(d.choicesFit) &&
           Alive(d.title) && Alive(d.paragraph) && Alive(d.accept) && Alive(d.reject) && Alive(d.choose) &&
           Alive(d.back) && Alive(d.confirm);
}

void UiConsentPresenter::Build() {
    // Destroys what is left of an earlier dialog through Create, then sets every reference anew.
    // It leaves the choice of card and the toggles' values to Present.
    Dialog& d = *_dialog;
    GameObject& root = d.root.Create("WebflingConsentForm", _options.sortingOrder);
    d.canvas = root.GetComponent<Canvas>();
    // Modal: the backdrop takes every touch that misses the dialog.
    UiImage& backdrop = root.AddComponent<UiImage>();
    backdrop.color = Backdrop;
    backdrop.raycastTarget = true;

    // The listeners must not capture the presenter, since buttons can outlive it; a weak pointer
    // tells them when the state has gone.
    const std::weak_ptr<State> weak = _state;
    // Runs `decide` on the form showing, if any. The form may dismiss the
    // dialog from inside; nothing is touched after it.
    auto onForm = [weak](void (*decide)(DesktopConsentForm&)) {
        return [weak, decide] {
            // The locked pointer keeps the state alive during the call, even if the form's
            // reaction destroys the presenter.
            if (const std::shared_ptr<State> s = weak.lock(); s && s->form) decide(*s->form);
        };
    };
    auto choosing = [weak](bool on) {
        return [weak, on] {
            if (const std::shared_ptr<State> s = weak.lock()) s->SetChoosing(on);
        };
    };

    // ---- the first card: the question ----
    UiImage& mainCard = Box("Main", root.GetTransform(), Centre, Centre, {0, 0}, MainCardSize, CardColor);
    Transform& m = mainCard.GetTransform();
    d.main = &mainCard.GetRectTransform();
    FitInCanvas& mainFit = mainCard.GetGameObject().AddComponent<FitInCanvas>();
    // The design size has to equal the size given to the box, or the scale would be worked out for
    // a different card.
    mainFit.designSize = MainCardSize;
    d.mainFit = &mainFit;
    d.title = &Label("Title", m, Top, Top, {0, -40}, {880, 100}, "Your privacy", 64, TextAnchor::MiddleCenter);
    d.paragraph = &Label("Paragraph", m, Top, Top, {0, -160}, {880, 300}, Paragraph, 34, TextAnchor::UpperLeft, DimInk);
    // The buttons are 280 wide with centres 300 apart, which leaves gaps of 20: they span -440 to
    // -160, -140 to 140 and 160 to 440 from the middle.
    d.accept = &MakeButton("AcceptAll", m, Bottom, Bottom, {-300, 40}, {280, 120}, "Accept all", 40, Accent);
    d.reject = &MakeButton("RejectAll", m, Bottom, Bottom, {0, 40}, {280, 120}, "Reject all", 40, RaisedColor);
    d.choose = &MakeButton("Choose", m, Bottom, Bottom, {300, 40}, {280, 120}, "Choose", 40, RaisedColor);
    d.accept->onClick.AddListener(onForm([](DesktopConsentForm& f) { f.AcceptAll(); }));
    d.reject->onClick.AddListener(onForm([](DesktopConsentForm& f) { f.RejectAll(); }));
    // Changes cards without telling the form.
    d.choose->onClick.AddListener(choosing(true));

    // ---- the second card: purpose by purpose ----
    UiImage& choicesCard = Box("Choices", root.GetTransform(), Centre, Centre, {0, 0}, ChoicesCardSize, CardColor);
    Transform& c = choicesCard.GetTransform();
    d.choices = &choicesCard.GetRectTransform();
    FitInCanvas& choicesFit = choicesCard.GetGameObject().AddComponent<FitInCanvas>();
    choicesFit.designSize = ChoicesCardSize;
    d.choicesFit = &choicesFit;
    Label("Title", c, Top, Top, {0, -24}, {880, 90}, "Choose purposes", 56, TextAnchor::MiddleCenter);
    for (size_t i = 0; i < DesktopConsentForm::PurposeCount; ++i) {
        // Names count from 1, while the index used with the form and the arrays counts from 0.
        UiImage& row = Box("Purpose " + std::to_string(i + 1), c, Top, Top, {0, FirstRowTop - float(i) * RowPitch},
                           RowSize, RaisedColor);
        Transform& r = row.GetTransform();
        UiImage& box = Box("Checkbox", r, MiddleLeft, MiddleLeft, {20, 0}, {52, 52}, CheckboxColor);
        box.raycastTarget = false; // the row takes the press
        UiImage& check = Box("Check", box.GetTransform(), Centre, Centre, {0, 0}, {32, 32}, Accent);
        check.raycastTarget = false;
        // The text starts 20 units to the right of the checkbox, which ends at 20 + 52 = 72, and
        // ends at 92 + 788 = 880, inside the row's 900.
        d.purposeTexts[i] = &Label("Label", r, MiddleLeft, MiddleLeft, {92, 0}, {788, 72},
                                   DesktopConsentForm::PurposeName(i), 28, TextAnchor::MiddleLeft);
        // The toggle sits on the row itself, whose image takes the press, so the whole row
        // switches it and not just the small box.
        Toggle& toggle = row.GetGameObject().AddComponent<Toggle>();
        toggle.graphic = &check;
        toggle.SetIsOnWithoutNotify(false);
        // Each change goes to the form at once, so Confirm has nothing to collect. The index is
        // captured by value because the loop variable is gone when the listener runs.
        toggle.onValueChanged.AddListener([weak, i](bool on) {
            if (const std::shared_ptr<State> s = weak.lock(); s && s->form) s->form->SetPurpose(i, on);
        });
        d.toggles[i] = &toggle;
    }
    d.back = &MakeButton("Back", c, Bottom, Bottom, {-230, 30}, {380, 110}, "Back", 40, RaisedColor);
    d.confirm = &MakeButton("Confirm", c, Bottom, Bottom, {230, 30}, {380, 110}, "Confirm", 40, Accent);
    // Back only changes cards: the purposes already switched keep their values in the form and in
    // the toggles.
    d.back->onClick.AddListener(choosing(false));
    d.confirm->onClick.AddListener(onForm([](DesktopConsentForm& f) { f.ConfirmChoices(); }));

    // SetChoosing works on these references, so they must follow each rebuild; otherwise it would
    // act on the cards of the destroyed dialog.
    _state->mainCard = &mainCard.GetGameObject();
    _state->choicesCard = &choicesCard.GetGameObject();
}

void UiConsentPresenter::Present(DesktopConsentForm& form) {
    // Only the address is kept, so the form must stay alive until Dismiss is called or another
    // form is presented. It is stored even without an engine, when nothing is drawn.
    _state->form = &form;
    if (!Engine::TryCurrent()) return;
    if (!Built()) Build();
    Dialog& d = *_dialog;
    // The dialog is reused, so the toggles may still show the last form's values. They are set
    // without notifying, as the listener would otherwise write each value back to the form.
    for (size_t i = 0; i < DesktopConsentForm::PurposeCount; ++i) d.toggles[i]->SetIsOnWithoutNotify(form.Purpose(i));
    // A dialog dismissed from the second card would otherwise open there again.
    _state->SetChoosing(false);
    d.root.Get()->SetActive(true);
    // Both cards are fitted, including the hidden one, so the second already has its scale when
    // the player opens it.
    d.mainFit->Apply();
    d.choicesFit->Apply();
}

void UiConsentPresenter::Dismiss() {
    // Cleared whether or not the dialog exists, so that the listeners stop using a form that its
    // owner may now destroy.
    _state->form = nullptr;
    if (GameObject* root = _dialog->root.Get()) root->SetActive(false);
}

bool UiConsentPresenter::IsShowing() const {
    const GameObject* root = _dialog->root.Get();
    return _state->form && root && root->IsActiveInHierarchy() && Built();
}

bool UiConsentPresenter::IsChoosing() const {
    // IsShowing comes first because it includes Built, which guarantees that the choices reference
    // can be followed.
    return IsShowing() && _dialog->choices->GetGameObject().IsActiveInHierarchy();
}

// The getters need the whole dialog to be intact, but not visible: after Dismiss they still return
// the hidden parts.
Canvas* UiConsentPresenter::GetCanvas() const { return Built() ? _dialog->canvas.Get() : nullptr; }
RectTransform* UiConsentPresenter::GetMainCard() const { return Built() ? _dialog->main.Get() : nullptr; }
RectTransform* UiConsentPresenter::GetChoicesCard() const { return Built() ? _dialog->choices.Get() : nullptr; }
Text* UiConsentPresenter::GetTitleText() const { return Built() ? _dialog->title.Get() : nullptr; }
Text* UiConsentPresenter::GetParagraphText() const { return Built() ? _dialog->paragraph.Get() : nullptr; }
Button* UiConsentPresenter::GetAcceptAllButton() const { return Built() ? _dialog->accept.Get() : nullptr; }
Button* UiConsentPresenter::GetRejectAllButton() const { return Built() ? _dialog->reject.Get() : nullptr; }
Button* UiConsentPresenter::GetChooseButton() const { return Built() ? _dialog->choose.Get() : nullptr; }
Button* UiConsentPresenter::GetBackButton() const { return Built() ? _dialog->back.Get() : nullptr; }
Button* UiConsentPresenter::GetConfirmButton() const { return Built() ? _dialog->confirm.Get() : nullptr; }

Toggle* UiConsentPresenter::GetPurposeToggle(size_t index) const {
    // An index past the last purpose gives null instead of reading beyond the array.
    return Built() && index < DesktopConsentForm::PurposeCount ? _dialog->toggles[index].Get() : nullptr;
}

Text* UiConsentPresenter::GetPurposeText(size_t index) const {
    return Built() && index < DesktopConsentForm::PurposeCount ? _dialog->purposeTexts[index].Get() : nullptr;
}

} // namespace wf
