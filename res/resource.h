// Resource identifiers of the simulator: its dialog template, its icon and
// the controls and child windows of the main dialog.
#pragma once

#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_LCD_FRAME 1009
#define IDC_WIDTH 1010
#define IDC_HEIGHT 1011
#define IDC_GAP 1012
#define IDC_APPLY 1013
#define IDC_INPUT 1014
#define IDC_TEXT_X 1015
#define IDC_TEXT_Y 1016
#define IDC_TEXT 1017
#define IDC_CLEAR 1018
#define IDC_LINE_X1 1019
#define IDC_LINE_Y1 1020
#define IDC_LINE_X2 1021
#define IDC_LINE_Y2 1022
#define IDC_DRAW_LINE 1023
#define IDC_CIRCLE_X 1024
#define IDC_CIRCLE_Y 1025
#define IDC_CIRCLE_R 1026
// 1027 is not used.
#define IDC_DRAW_CIRCLE 1028

// The panel's child window, made over IDC_LCD_FRAME at start-up.
#define IDC_LCD 0x1234

// Commands of the panel's context menu; the first three have accelerators
// too (Ctrl+S, Ctrl+C, F5).
#define ID_PANEL_SAVE_PNG 32771
#define ID_PANEL_COPY 32772
#define ID_PANEL_RERUN_SCRIPT 32773
#define ID_PANEL_EXPORT 32774
#define ID_PANEL_RUN_SCRIPT 32775
#define ID_PANEL_WATCH_SCRIPT 32776
// The picture's look: the first is the panel's own colours, then the module
// looks in their order; and its scale, ID_PANEL_SCALE_FIRST + the factor.
#define ID_PANEL_LOOK_FIRST 32800
#define ID_PANEL_SCALE_FIRST 32832
