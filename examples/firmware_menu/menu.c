/* The settings menu as firmware draws it: into its own page buffer with the
 * firmware text kit (lcdsim_text.c, written by lcdsim-render --firmware),
 * then out through the SSD1306 driver. Nothing here knows the simulator;
 * the same file builds for the device. */
#include "menu.h"

#include "lcdsim_text.h"
#include "ssd1306.h"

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

static unsigned char frame[SSD1306_FRAME_BYTES];
static int selected;

static void text(int x, int y, const char *utf8)
{
    lcdsim_fw_text(frame, SSD1306_WIDTH, SSD1306_HEIGHT, LCDSIM_FW_PAGES, x, y, utf8);
}

/* Lights column x from row top up to, not including, row bottom. */
static void vline(int x, int top, int bottom)
{
    int y;
    for (y = top; y < bottom; ++y)
        frame[(y / 8) * SSD1306_WIDTH + x] |= (unsigned char)(1u << (y % 8));
}

static void show(void)
{
    const int first = selected < VISIBLE ? 0 : selected - VISIBLE + 1;
    unsigned i;
    int row;
    for (i = 0; i < sizeof frame; ++i)
        frame[i] = 0;
    text(0, 0, "[설정]");
    /* The scroll bar: a rail, and a thumb where the visible rows are. */
    vline(126, LINE, 64);
    vline(125, LINE + first * 48 / ITEMS, LINE + (first + VISIBLE) * 48 / ITEMS);
    for (row = 0; row < VISIBLE; ++row) {
        const struct setting *s = &settings[first + row];
        const int y = LINE * (row + 1);
        if (first + row == selected)
            text(0, y, ">");
        text(8, y, s->label);
        if (s->names != NULL) {
            text(88, y, s->names[s->value]);
        } else {
            const char digit[2] = {(char)('0' + s->value), 0};
            text(88, y, digit);
        }
    }
    ssd1306_flush(frame);
}

void menu_start(void)
{
    ssd1306_init();
    selected = 0;
    show();
}

void menu_move(int delta)
{
    selected = ((selected + delta) % ITEMS + ITEMS) % ITEMS;
    show();
}

void menu_change(void)
{
    settings[selected].value = (settings[selected].value + 1) % settings[selected].count;
    show();
}
