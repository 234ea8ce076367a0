/* The board on the desktop: bus_write drives the simulator's SSD1306, whose
 * glass is the panel of a live window; the arrow keys and Enter stand for
 * the device's buttons. With LCDSIM_DUMP=FILE.png it opens no window,
 * writes the first screen to FILE.png and ends (firmware_menu.lcd is the
 * same screen as an lcdsim-render script). */
#include <lcdsim/lcdsim.h>

#include <stdio.h>
#include <stdlib.h>

#include "bus.h"
#include "menu.h"

static lcdsim_controller *module;
static int bus_failed;

void bus_write(int dc, const unsigned char *bytes, size_t n)
{
    const int status = dc ? lcdsim_controller_data(module, 1, bytes, n)
                          : lcdsim_controller_command(module, 1, bytes, n);
    if (status != LCDSIM_OK && !bus_failed) {
        fprintf(stderr, "firmware_menu: %s\n", lcdsim_last_error());
        bus_failed = 1;
    }
}

int main(void)
{
    lcdsim_save_options look = LCDSIM_SAVE_OPTIONS_INIT;
    lcdsim_panel *p = lcdsim_panel_new(128, 64, 2);
    lcdsim_window *w = NULL;
    lcdsim_event ev;
    int status = 0;

    module = lcdsim_controller_new(p, "ssd1306-128x64");
    look.look = "oled-white";
    look.scale = 2;
    if (module != NULL)
        w = lcdsim_window_open(p, "firmware_menu: SSD1306", &look);
    if (w == NULL) {
        fprintf(stderr, "firmware_menu: %s\n", lcdsim_last_error());
        lcdsim_controller_free(module);
        lcdsim_panel_free(p);
        return 1;
    }
    menu_start();
    for (;;) {
        /* A frame that was not shown (or, under LCDSIM_DUMP, not written)
         * fails the program, so that a CI job built on it fails too. */
        if (bus_failed || lcdsim_window_present(w) != LCDSIM_OK || lcdsim_window_wait(w, &ev, -1) < 0) {
            if (!bus_failed)
                fprintf(stderr, "firmware_menu: %s\n", lcdsim_last_error());
            status = 1;
            break;
        }
        if (ev.type == LCDSIM_EVENT_CLOSE || (ev.type == LCDSIM_EVENT_KEY_DOWN && ev.key == LCDSIM_KEY_ESCAPE))
            break;
        if (ev.type != LCDSIM_EVENT_KEY_DOWN)
            continue;
        if (ev.key == LCDSIM_KEY_UP)
            menu_move(-1);
        else if (ev.key == LCDSIM_KEY_DOWN)
            menu_move(1);
        else if (ev.key == LCDSIM_KEY_ENTER)
            menu_change();
    }
    lcdsim_window_close(w);
    lcdsim_controller_free(module);
    lcdsim_panel_free(p);
    return status;
}
