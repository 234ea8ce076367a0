/*
 * Runs a dialog from its template to its result: Create builds the native window and controls,
 * RunModalLoop waits, EndDialog records the result and DestroyWindow tears everything down. The
 * base class owns the native dialog, while m_nativeDialog is a second, non-owning pointer to the
 * same object that gives access to the dialog-only calls. The backend must be set before Create.
 */
#include "platform/dialog.h"

#include "platform/application.h"

namespace lcdsim::plat {

namespace {
DialogBackend* g_dialogBackend = nullptr;
}

DialogBackend* CurrentDialogBackend() { return g_dialogBackend; }
void SetDialogBackend(DialogBackend* backend) { g_dialogBackend = backend; }

PLAT_BEGIN_MESSAGE_TABLE(Dialog, Window)
    OnCommandEntry<kIdOk, &Dialog::OnOK>(),
    OnCommandEntry<kIdCancel, &Dialog::OnCancel>(),
PLAT_END_MESSAGE_TABLE()

Dialog::Dialog(int templateId, Window* parent) : m_templateId(templateId), m_owner(parent) {}

Dialog::~Dialog() { DestroyWindow(); }

int Dialog::DoModal() {
    if (!Create()) return kDialogFailed;
    const int result = RunModalLoop();
    DestroyWindow();
    return result;
}

bool Dialog::Create() {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(m_templateId);
    DialogBackend* backend = CurrentDialogBackend();
    // A dialog that already has a window is refused, so a second Create cannot replace a live one.
    if (HasNativeWindow() || dialogTemplate == nullptr || backend == nullptr) return false;
    std::unique_ptr<NativeDialog> native =
        backend->CreateDialogWindow(*this, *dialogTemplate, m_owner);
    if (!native) return false;
    // The raw pointer is taken before ownership moves away below. Clearing the end flag and result
    // lets the same object be shown again after DestroyWindow.
    m_nativeDialog = native.get();
    m_ended = false;
    m_result = 0;
    AttachNative(std::move(native), nullptr, 0);
    CreateControls(*dialogTemplate);
    const Size client = m_nativeDialog->ClientSize();
    // The controls exist by now, so a size handler can already place them, but OnInitDialog has
    // not yet run.
    HandleResize(kSizeRestored, client.cx, client.cy);
    const bool focusFirst = OnInitDialog();
    m_nativeDialog->Show();
    if (focusFirst) FocusFirstTabStop();
    return true;
}

void Dialog::CreateControls(const DialogTemplate& dialogTemplate) {
    const DialogBaseUnits base = m_nativeDialog->BaseUnits();
    for (const ControlTemplate& item : dialogTemplate.controls) {
        auto control = std::make_unique<Control>(item.controlClass, item.style);
        const Rect rect = DialogUnitsToPixels(item.rect, base);
        // The control lives on the heap, so the reference given to the backend stays good when the
        // vector grows or takes over the pointer.
        control->Attach(m_nativeDialog->CreateControl(*control, item, rect), this, item.id);
        m_controls.push_back(std::move(control));
    }
}

void Dialog::FocusFirstTabStop() {
    for (const auto& control : m_controls)
        if (control->IsTabStop() && control->HasNativeWindow()) {
            control->SetFocus();
            return;
        }
}

int Dialog::RunModalLoop() {
    if (m_nativeDialog == nullptr) return kDialogFailed;
    // EndDialog may already have been called, for example from OnInitDialog; waiting then would
    // have nothing left to end it.
    if (!m_ended) m_nativeDialog->RunModalLoop();
    return m_result;
}

void Dialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    // This only stops the loop. The window and controls last until DestroyWindow, so code after
    // EndDialog can still read them.
    if (m_nativeDialog != nullptr) m_nativeDialog->EndModalLoop();
}

void Dialog::DestroyWindow() {
    if (!HasNativeWindow()) return;
    // Cleared first, so code reached during the teardown finds no native dialog. The controls are
    // freed only after DetachNative, which still has to notify them.
    m_nativeDialog = nullptr;
    // The native dialog takes its child windows with it; each child's
    // object learns of it and forgets its native side.
    DetachNative();
    m_controls.clear();
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void Dialog::DoDataExchange(DataExchange&) {}

Control* Dialog::FindControl(int id) const {
    for (const auto& control : m_controls)
        if (control->Id() == id) return control.get();
    return nullptr;
}

Control* Dialog::FocusedControl() const {
    for (const auto& control : m_controls)
        if (control->HasFocus()) return control.get();
    return nullptr;
}

void Dialog::SetIcon(IconHandle icon, bool big) {
    if (m_nativeDialog != nullptr) m_nativeDialog->SetIcon(icon, big);
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(kIdOk);
}

void Dialog::OnCancel() { EndDialog(kIdCancel); }

void Dialog::OnSize(unsigned, int, int) {}

void Dialog::DefaultHandling(Message& message) {
    if (message.id == MessageId::Command) {
        // The application is the last stop for a command: it goes no further even when no handler
        // takes it.
        if (Application* app = Application::Current()) app->OnCommand(message.controlId);
        return;
    }
    Window::DefaultHandling(message);
}

}  // namespace plat
