/* A settings menu on a 128 by 64 module, in C: the Up and Down arrows move
 * the cursor, Enter changes the chosen setting, Escape or closing the
 * window ends it. Labels are Korean (UTF-8, drawn the dialog's way).
 *
 * With LCDSIM_DUMP=FILE.png set it opens no window: it draws its first
 * screen, writes it to FILE.png and ends, which is how a CI job checks it
 * (settings_menu.lcd is the same first screen as an lcdsim-render script). */
#include <lcdsim/lcdsim.h>

#include <stdio.h>

#define ITEMS 5
#define VISIBLE 3
#define LINE 16

struct setting {
    const char *label;
    int value;
    int count;                /* values cycle through 0 .. count-1 */
    const char *const *names; /* NULL: show the number */
};

static const char *const on_off[] = {"끔", "켬"};
static const char *const languages[] = {"한국어", "English"};

static struct setting settings[ITEMS] = {
    {"밝기", 5, 10, NULL},
    {"대비", 3, 10, NULL},
    {"소리", 1, 2, on_off},
    {"언어", 0, 2, languages},
    {"자동 꺼짐", 0, 2, on_off},
};

static void draw(lcdsim_panel *p, int selected) {
    int first = selected < VISIBLE ? 0 : selected - VISIBLE + 1;
    int row;
    char value[32];

    lcdsim_clear(p);
    lcdsim_text_utf8(p, 0, 0, "[설정]", 0);
    /* The scroll bar: a rail, and a thumb where the visible rows are. */
    lcdsim_line(p, 126, LINE, 126, 64);
    lcdsim_line(p, 125, LINE + first * 48 / ITEMS, 125, LINE + (first + VISIBLE) * 48 / ITEMS);
    for (row = 0; row < VISIBLE; ++row) {
        const struct setting *s = &settings[first + row];
        int y = LINE * (row + 1);
        if (first + row == selected) lcdsim_text_utf8(p, 0, y, ">", 0);
        lcdsim_text_utf8(p, 8, y, s->label, 0);
        if (s->names != NULL)
            snprintf(value, sizeof value, "%s", s->names[s->value]);
        else
            snprintf(value, sizeof value, "%d", s->value);
        lcdsim_text_utf8(p, 88, y, value, 0);
    }
}

int main(void) {
    lcdsim_save_options look = LCDSIM_SAVE_OPTIONS_INIT;
    lcdsim_panel *p = lcdsim_panel_new(128, 64, 2);
    lcdsim_window *w;
    lcdsim_event ev;
    int selected = 0, running = 1, status = 0;

    look.look = "stn-yellow-green";
    look.scale = 2;
    w = lcdsim_window_open(p, "설정 메뉴", &look);
    if (w == NULL) {
        fprintf(stderr, "settings_menu: %s\n", lcdsim_last_error());
        lcdsim_panel_free(p);
        return 1;
    }
    while (running) {
        draw(p, selected);
        /* A frame that was not shown (or, under LCDSIM_DUMP, not written)
         * fails the program, so that a CI job built on it fails too. */
        if (lcdsim_window_present(w) != LCDSIM_OK || lcdsim_window_wait(w, &ev, -1) < 0) {
            fprintf(stderr, "settings_menu: %s\n", lcdsim_last_error());
            status = 1;
            break;
        }
        if (ev.type == LCDSIM_EVENT_CLOSE) running = 0;
        if (ev.type != LCDSIM_EVENT_KEY_DOWN) continue;
        switch (ev.key) {
        case LCDSIM_KEY_UP: selected = (selected + ITEMS - 1) % ITEMS; break;
        case LCDSIM_KEY_DOWN: selected = (selected + 1) % ITEMS; break;
        case LCDSIM_KEY_ENTER:
            settings[selected].value = (settings[selected].value + 1) % settings[selected].count;
            break;
        case LCDSIM_KEY_ESCAPE: running = 0; break;
        default: break;
        }
    }
    lcdsim_window_close(w);
    lcdsim_panel_free(p);
    return status;
}
