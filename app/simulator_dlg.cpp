#include "app/simulator_dlg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "cells/demo.h"
#include "platform/application.h"
#include "res/resource.h"

namespace lcdsim {

namespace {

// The fields the dialog shows after start-up: 64 rows of 128 cells at
// pitch 4, the same 512 by 256 pixels as the panel's own default matrix.
constexpr std::int32_t kStartWidth = 128;
constexpr std::int32_t kStartHeight = 64;
constexpr std::int32_t kStartPitch = 4;

// The strip below the panel that the field rows keep when the dialog is
// restored.
constexpr int kFieldStripHeight = 40;

}  // namespace

PLAT_BEGIN_MESSAGE_TABLE(SimulatorDlg, plat::Dialog)
    plat::OnSizeEntry<&SimulatorDlg::OnSize>(),
    plat::OnCommandEntry<IDC_APPLY, &SimulatorDlg::OnApply>(),
    plat::OnCommandEntry<IDC_INPUT, &SimulatorDlg::OnInputText>(),
    plat::OnCommandEntry<IDC_CLEAR, &SimulatorDlg::OnClear>(),
    plat::OnCommandEntry<IDC_DRAW_LINE, &SimulatorDlg::OnDrawLine>(),
    plat::OnCommandEntry<IDC_DRAW_CIRCLE, &SimulatorDlg::OnDrawCircle>(),
    plat::OnContextMenuEntry<&SimulatorDlg::OnContextMenu>(),
    plat::OnDropFilesEntry<&SimulatorDlg::OnDropFiles>(),
    plat::OnCommandEntry<ID_PANEL_SAVE_PNG, &SimulatorDlg::OnPanelSavePng>(),
    plat::OnCommandEntry<ID_PANEL_COPY, &SimulatorDlg::OnPanelCopy>(),
    plat::OnCommandEntry<ID_PANEL_RERUN_SCRIPT, &SimulatorDlg::OnPanelRerunScript>(),
PLAT_END_MESSAGE_TABLE()

SimulatorDlg::SimulatorDlg(plat::Window* parent) : plat::Dialog(IDD_MAIN_DIALOG, parent) {
    // Without an application object (a dialog made on its own) the icon
    // comes straight from the current module.
    plat::Application* app = plat::Application::Current();
    m_hIcon = app != nullptr ? app->LoadIcon(IDR_MAINFRAME) : plat::FindIcon(IDR_MAINFRAME);
}

SimulatorDlg::~SimulatorDlg() = default;

void SimulatorDlg::DoDataExchange(plat::DataExchange& dx) {
    plat::Dialog::DoDataExchange(dx);
    plat::ExchangeInt(dx, IDC_WIDTH, m_width);
    plat::ValidateRange(dx, m_width, 0, kMaxMatrixWidth);
    plat::ExchangeInt(dx, IDC_HEIGHT, m_height);
    plat::ValidateRange(dx, m_height, 0, kMaxMatrixHeight);
    plat::ExchangeInt(dx, IDC_GAP, m_gap);
    plat::ValidateRange(dx, m_gap, kMinPitch, kMaxPitch);
    // The text position shares the matrix limits, so a position outside the
    // current matrix is still accepted.
    plat::ExchangeInt(dx, IDC_TEXT_X, m_textX);
    plat::ValidateRange(dx, m_textX, 0, kMaxMatrixWidth);
    plat::ExchangeInt(dx, IDC_TEXT_Y, m_textY);
    plat::ValidateRange(dx, m_textY, 0, kMaxMatrixHeight);
    plat::ExchangeText(dx, IDC_TEXT, m_text);
    plat::ExchangeInt(dx, IDC_LINE_X1, m_lineX1);
    plat::ExchangeInt(dx, IDC_LINE_Y1, m_lineY1);
    plat::ExchangeInt(dx, IDC_LINE_X2, m_lineX2);
    plat::ExchangeInt(dx, IDC_LINE_Y2, m_lineY2);
    plat::ExchangeInt(dx, IDC_CIRCLE_X, m_circleX);
    plat::ExchangeInt(dx, IDC_CIRCLE_Y, m_circleY);
    plat::ExchangeInt(dx, IDC_CIRCLE_R, m_circleR);
}

bool SimulatorDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    plat::Rect frame;
    if (const plat::Window* placeholder = GetControl(IDC_LCD_FRAME)) {
        frame = placeholder->GetWindowRect();
        ScreenToClient(&frame);
    }
    m_lcd.CreatePanel(frame, this, IDC_LCD);
    m_tools.Attach();
    m_tools.OnScriptRan([this] { ShowPanelMatrix(); });

    DrawDemoTexts(m_lcd);
    m_width = kStartWidth;
    m_height = kStartHeight;
    m_gap = kStartPitch;
    UpdateData(false);
    DrawDemoFigures(m_lcd);
    return true;  // the focus goes to the first tab stop, the width field
}

void SimulatorDlg::OnSize(unsigned kind, int cx, int cy) {
    plat::Dialog::OnSize(kind, cx, cy);
    if (!m_lcd.HasNativeWindow()) return;
    // Minimised, the client area is 0 by 0; the panel then has no height
    // rather than a negative one.
    m_lcd.MoveWindow(0, 0, cx, std::max(cy - kFieldStripHeight, 0), true);
}

// A script sets the matrix as Apply does; the matrix fields then say what
// the panel holds, and the others keep what the user typed.
void SimulatorDlg::ShowPanelMatrix() {
    m_width = m_lcd.Cols();
    m_height = m_lcd.Rows();
    m_gap = m_lcd.DotSize();
    for (const auto& [id, value] : {std::pair{IDC_WIDTH, m_width}, {IDC_HEIGHT, m_height}, {IDC_GAP, m_gap}})
        if (plat::Control* field = FindControl(id)) field->SetWindowText(std::to_string(value));
}

void SimulatorDlg::OnApply() {
    // A failed read may have stored a value outside its range; none of
    // them may reach the matrix, so the panel stays as it was.
    if (!UpdateData(true)) return;
    m_lcd.FreeMatrix();
    m_lcd.SetMatrix(m_height, m_width, m_gap);
    m_lcd.Invalidate(true);
}

// Each changed cell has asked for its own square to be repainted, so no
// whole-panel repaint follows. After a failed read the text is drawn with
// the members as they stand; cells outside the matrix are dropped.
void SimulatorDlg::OnInputText() {
    UpdateData(true);
    m_lcd.DrawString(m_textX, m_textY, m_text.c_str());
}

void SimulatorDlg::OnClear() {
    m_lcd.ClearAll();
    m_lcd.Invalidate(true);
}

// The draw commands, like Input, go on after a failed read.
void SimulatorDlg::OnDrawLine() {
    UpdateData(true);
    m_lcd.DrawLine(m_lineX1, m_lineY1, m_lineX2, m_lineY2);
    m_lcd.Invalidate(true);
}

void SimulatorDlg::OnDrawCircle() {
    UpdateData(true);
    m_lcd.DrawCircle(m_circleX, m_circleY, m_circleR);
    m_lcd.Invalidate(true);
}

// Only the panel has a context menu; dropped files arrive from the panel
// alone, the one window that accepts them.
void SimulatorDlg::OnContextMenu(plat::Window* window, plat::Point point) {
    if (window == &m_lcd) m_tools.ShowMenu(point);
}

void SimulatorDlg::OnDropFiles(const std::vector<std::string>& paths) {
    if (!paths.empty()) m_tools.RunScript(paths.front());
}

void SimulatorDlg::OnPanelSavePng() { m_tools.Execute(ID_PANEL_SAVE_PNG); }
void SimulatorDlg::OnPanelCopy() { m_tools.Execute(ID_PANEL_COPY); }
void SimulatorDlg::OnPanelRerunScript() { m_tools.Execute(ID_PANEL_RERUN_SCRIPT); }

}  // namespace lcdsim
