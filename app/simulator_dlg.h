// The main dialog: the dot-matrix panel on top and, below it, the fields
// and buttons that size the matrix, write a text at a cell, clear the panel
// and draw a line or a circle.
//
// Every command that reads the fields reads all thirteen of them; none
// writes them back, so what the user typed stays in the controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/panel_tools.h"
#include "lcd_wnd/lcd_wnd.h"
#include "platform/dialog.h"
#include "platform/module.h"

// The GUI tests' view of the dialog's members.
struct SimulatorDlgAccess;

namespace lcdsim {

class SimulatorDlg : public plat::Dialog {
public:
    explicit SimulatorDlg(plat::Window* parent = nullptr);
    ~SimulatorDlg() override;

    const LcdWnd& Panel() const { return m_lcd; }
    const PanelTools& Tools() const { return m_tools; }

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    void OnSize(unsigned kind, int cx, int cy);
    void OnApply();
    void OnInputText();
    void OnClear();
    void OnDrawLine();
    void OnDrawCircle();
    // The panel's context menu, dropped scripts and the menu's accelerators
    // (panel_tools.h does the work).
    void OnContextMenu(plat::Window* window, plat::Point point);
    void OnDropFiles(const std::vector<std::string>& paths);
    void OnPanelSavePng();
    void OnPanelCopy();
    void OnPanelRerunScript();
    void ShowPanelMatrix();

    // The tests look at the members as a failed read leaves them.
    friend struct ::SimulatorDlgAccess;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_gap = 0;
    std::int32_t m_textX = 0;
    std::int32_t m_textY = 0;
    std::string m_text;  // CP949, as DrawString takes it
    std::int32_t m_lineX1 = 0;
    std::int32_t m_lineY1 = 0;
    std::int32_t m_lineX2 = 0;
    std::int32_t m_lineY2 = 0;
    std::int32_t m_circleX = 0;
    std::int32_t m_circleY = 0;
    std::int32_t m_circleR = 0;
    plat::IconHandle m_hIcon;
    LcdWnd m_lcd;
    PanelTools m_tools{m_lcd, *this};

    PLAT_DECLARE_MESSAGE_TABLE()
};

}  // namespace lcdsim
