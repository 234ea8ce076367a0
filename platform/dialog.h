// Dialogs built from templates, and the backend interface behind them.
//
// Create() makes the window and its controls from the template, sends the
// first size notification, runs OnInitDialog and shows the dialog without
// waiting; RunModalLoop() then waits for EndDialog. DoModal() is the two in a
// row followed by DestroyWindow(), and tests that drive a dialog step by step
// use the parts.
//
// Keys: Enter gives the accept command (kIdOk) unless a push button has the
// focus, in which case that button is clicked; Escape and the close box give
// the cancel command (kIdCancel); F1 gives kIdHelp, which a dialog leaves to
// the application. The default accept reads the fields and ends the dialog
// only when the read succeeds; the default cancel ends it at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog_template.h"
#include "platform/exchange.h"
#include "platform/message_table.h"
#include "platform/module.h"
#include "platform/window.h"

namespace lcdsim::plat {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 0xE146;
inline constexpr int kDialogFailed = -1;

class Dialog;

// What a backend does for one dialog window.
class NativeDialog : public NativeWindow {
public:
    virtual DialogBaseUnits BaseUnits() const = 0;
    virtual std::unique_ptr<NativeControl> CreateControl(Control& control,
                                                         const ControlTemplate& item,
                                                         const Rect& rectInClient) = 0;
    virtual void SetIcon(IconHandle icon, bool big) = 0;
    virtual void Show() = 0;
    // Runs until EndModalLoop.
    virtual void RunModalLoop() = 0;
    // Hides the window and ends a running modal loop.
    virtual void EndModalLoop() = 0;
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // The window sized to the template's client area; no controls yet.
    virtual std::unique_ptr<NativeDialog> CreateDialogWindow(Dialog& dialog,
                                                             const DialogTemplate& dialogTemplate,
                                                             Window* owner) = 0;
};

DialogBackend* CurrentDialogBackend();
void SetDialogBackend(DialogBackend* backend);

class Dialog : public Window {
public:
    explicit Dialog(int templateId, Window* parent = nullptr);
    ~Dialog() override;

    int DoModal();
    bool Create();
    int RunModalLoop();
    void EndDialog(int result);
    void DestroyWindow();

    bool IsEnded() const { return m_ended; }
    int Result() const { return m_result; }

    // Runs the field exchange; reading reports false at the first field
    // that fails.
    bool UpdateData(bool saveAndValidate = true);

    Control* FindControl(int id) const;
    // The control with the keyboard focus, or null.
    Control* FocusedControl() const;
    void SetIcon(IconHandle icon, bool big);

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void OnSize(unsigned kind, int cx, int cy);

    PLAT_DECLARE_MESSAGE_TABLE()

protected:
    virtual void DoDataExchange(DataExchange& dx);
    void DefaultHandling(Message& message) override;

private:
    void CreateControls(const DialogTemplate& dialogTemplate);
    void FocusFirstTabStop();

    int m_templateId;
    Window* m_owner;
    NativeDialog* m_nativeDialog = nullptr;
    std::vector<std::unique_ptr<Control>> m_controls;
    bool m_ended = false;
    int m_result = 0;
};

}  // namespace plat
