/* The firmware: the settings menu on a 128x64 SSD1306 module. */
#ifndef MENU_H
#define MENU_H

/* Initialises the display and shows the menu with the first item chosen. */
void menu_start(void);
/* Moves the cursor by delta items (wrapping) and shows the menu again. */
void menu_move(int delta);
/* Changes the chosen setting to its next value and shows the menu again. */
void menu_change(void);

#endif
