/* liblcdsim: the LCD Simulator's dot-matrix panel for your own C and C++
 * code. Draw on a panel of cells with the simulator's own dot, line, circle
 * and text routines (the same fonts and the same Hangul composition), save
 * it in any of lcdsim-render's formats, and show it live in a window that
 * reports keys and the mouse.
 *
 * Conventions:
 *   - Cell (x, y) is column x, row y; (0, 0) is the top-left cell. Drawing
 *     outside the matrix is silently dropped, as on the panel.
 *   - A function returning int gives LCDSIM_OK (0) or a negative LCDSIM_E...
 *     code and then sets the message lcdsim_last_error() returns. A failed
 *     call changes nothing. Functions returning void do nothing when given a
 *     NULL panel.
 *   - Threads: a panel belongs to one thread at a time (different panels may
 *     be used on different threads at once); windows are opened, presented,
 *     waited on and closed on the main thread only (the thread the
 *     process's Qt application, if any, lives on).
 *
 * The header is C99 and C++ alike; link with -llcdsim (pkg-config lcdsim,
 * or find_package(lcdsim) and the target lcdsim::lcdsim in CMake).
 */
#ifndef LCDSIM_LCDSIM_H
#define LCDSIM_LCDSIM_H

#include <stddef.h>

#if defined(_WIN32)
#define LCDSIM_API
#elif defined(__GNUC__)
#define LCDSIM_API __attribute__((visibility("default")))
#else
#define LCDSIM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define LCDSIM_VERSION_MAJOR 1
#define LCDSIM_VERSION_MINOR 0
#define LCDSIM_VERSION_PATCH 0
/* A version as one number that orders as versions do. */
#define LCDSIM_VERSION_NUMBER(major, minor, patch) (((major) * 1000000UL) + ((minor) * 1000UL) + (patch))
/* True when this header is version major.minor.patch or later; for what the
 * library that runs is, compare with lcdsim_version_number(). */
#define LCDSIM_VERSION_ATLEAST(major, minor, patch)                                                        \
    (LCDSIM_VERSION_NUMBER(LCDSIM_VERSION_MAJOR, LCDSIM_VERSION_MINOR, LCDSIM_VERSION_PATCH) >=           \
     LCDSIM_VERSION_NUMBER(major, minor, patch))

/* Results. */
#define LCDSIM_OK 0
#define LCDSIM_EINVAL (-1)     /* a NULL handle or pointer, a bad flag, count or option value */
#define LCDSIM_ERANGE (-2)     /* a size or pitch outside the panel's ranges */
#define LCDSIM_ESIZE (-3)      /* a buffer whose size is not the frame's */
#define LCDSIM_EENCODING (-4)  /* malformed UTF-8 */
#define LCDSIM_EFORMAT (-5)    /* an unknown layout, format or look */
#define LCDSIM_EIO (-6)        /* a file could not be written */
#define LCDSIM_ENOMEM (-7)     /* memory ran out */
#define LCDSIM_ENODISPLAY (-8) /* no display to open a window on, and no LCDSIM_DUMP */
#define LCDSIM_EWINDOW (-9)    /* the window system refused: not the window's thread, or a Qt
                                  application that cannot show widgets */

/* The panel's ranges, those of the simulator's dialog. */
#define LCDSIM_MAX_WIDTH 1280
#define LCDSIM_MAX_HEIGHT 1024
#define LCDSIM_MIN_PITCH 1
#define LCDSIM_MAX_PITCH 10

/* lcdsim_text_utf8 flags. */
#define LCDSIM_UNICODE 1u /* compose all 11,172 modern syllables, not only KS X 1001's 2,350 */

typedef struct lcdsim_panel lcdsim_panel;

/* A panel of width columns by height rows (0..LCDSIM_MAX_WIDTH,
 * 0..LCDSIM_MAX_HEIGHT), each cell pitch pixels square when painted
 * (LCDSIM_MIN_PITCH..LCDSIM_MAX_PITCH), every cell dark; NULL on error. */
LCDSIM_API lcdsim_panel *lcdsim_panel_new(int width, int height, int pitch);
/* Frees the panel; NULL is allowed. Close its windows first. */
LCDSIM_API void lcdsim_panel_free(lcdsim_panel *p);
/* A new size and pitch in the ranges of lcdsim_panel_new; all cells dark afterwards. */
LCDSIM_API int lcdsim_resize(lcdsim_panel *p, int width, int height, int pitch);
/* Columns, rows and pitch; 0 for a NULL panel. */
LCDSIM_API int lcdsim_width(const lcdsim_panel *p);
LCDSIM_API int lcdsim_height(const lcdsim_panel *p);
LCDSIM_API int lcdsim_pitch(const lcdsim_panel *p);

/* Lights, darkens or inverts one cell. */
LCDSIM_API void lcdsim_set_dot(lcdsim_panel *p, int x, int y);
LCDSIM_API void lcdsim_clear_dot(lcdsim_panel *p, int x, int y);
LCDSIM_API void lcdsim_toggle_dot(lcdsim_panel *p, int x, int y);
/* 1 for a lit cell, 0 for a dark one, a cell outside the matrix or a NULL panel. */
LCDSIM_API int lcdsim_get_dot(const lcdsim_panel *p, int x, int y);
/* Darkens every cell. */
LCDSIM_API void lcdsim_clear(lcdsim_panel *p);
/* Lights the cells from (x1, y1) up to, not including, (x2, y2): the panel's own walk. */
LCDSIM_API void lcdsim_line(lcdsim_panel *p, int x1, int y1, int x2, int y2);
/* Lights the circle of radius r around (cx, cy): the panel's own walk. */
LCDSIM_API void lcdsim_circle(lcdsim_panel *p, int cx, int cy, int r);

/* Draws zero-terminated CP949 (EUC-KR) bytes with the top-left cell of the
 * first glyph at (x, y), on one 16-row line, as the dialog draws its text:
 * ASCII 8 columns wide, KS X 1001 Hangul composed 16 wide, any other
 * two-byte character an empty box; stops past the right edge. */
LCDSIM_API int lcdsim_text(lcdsim_panel *p, int x, int y, const char *cp949);
/* The same from zero-terminated UTF-8. flags 0: the dialog's way, a syllable
 * outside KS X 1001 (such as U+B620) draws an empty box; LCDSIM_UNICODE:
 * every modern syllable and compatibility jamo is composed. Malformed UTF-8
 * is LCDSIM_EENCODING and draws nothing. */
LCDSIM_API int lcdsim_text_utf8(lcdsim_panel *p, int x, int y, const char *utf8, unsigned flags);

/* The byte layouts of display controllers, as lcdsim-render --export writes them:
 *   PAGES  8 rows a byte, bit 0 the top row of the page, one byte per column,
 *          page after page: ceil(height/8) * width bytes (SSD1306, ST7565)
 *   KS0108 PAGES cut into 64-column controller halves, left half first:
 *          ceil(width/64) * ceil(height/8) * 64 bytes
 *   ROWS   row after row, 8 cells a byte, most significant bit leftmost, rows
 *          padded to whole bytes: ceil(width/8) * height bytes (ST7920)
 * Lit cells are set bits; padding bits are written dark and ignored when read. */
typedef enum { LCDSIM_LAYOUT_PAGES, LCDSIM_LAYOUT_KS0108, LCDSIM_LAYOUT_ROWS } lcdsim_layout;

/* The bytes a frame of this panel takes in the layout; 0 for a NULL panel or an unknown layout. */
LCDSIM_API size_t lcdsim_frame_size(const lcdsim_panel *p, lcdsim_layout layout);
/* Writes the frame into buf, whose size must be lcdsim_frame_size exactly. */
LCDSIM_API int lcdsim_export_frame(const lcdsim_panel *p, lcdsim_layout layout, unsigned char *buf,
                                   size_t size);
/* Sets every cell from a frame of exactly lcdsim_frame_size bytes. */
LCDSIM_API int lcdsim_import_frame(lcdsim_panel *p, lcdsim_layout layout, const unsigned char *buf,
                                   size_t size);

/* How a picture is made: for lcdsim_save and for windows. Start from
 * LCDSIM_SAVE_OPTIONS_INIT (or zero it and set size); members that are 0 or
 * NULL take their defaults, and members past `size` are not read, so a
 * caller built against an older header keeps working with a newer library. */
typedef struct lcdsim_save_options {
    size_t size;      /* sizeof(lcdsim_save_options) */
    const char *look; /* "window" (default), "stn-yellow-green", "stn-blue", "oled-white",
                         "oled-blue" or "oled-yellow-blue" */
    int scale;        /* each pixel becomes scale by scale pixels, 1 (default) to 16 */
    const char *name; /* the array name of the "c" and "xbm" formats, a C identifier; default "lcd" */
} lcdsim_save_options;

#define LCDSIM_SAVE_OPTIONS_INIT {sizeof(lcdsim_save_options), NULL, 1, NULL}

/* Writes the panel to path in format: "png" (as the window paints it, in
 * opt's look and scale), "cells" ('#' lit, '.' dark, a line a row), or any
 * --export format of lcdsim-render: "pages", "ks0108", "rows", "xbm", "pbm",
 * "c". opt may be NULL. A file is written whole under a temporary name in
 * its directory and renamed over the old one, keeping its mode, so it is
 * either the old file or the new one; a symbolic link's file is what gets
 * replaced; "-" (standard output), a device or a FIFO is written in place
 * (a FIFO with no reader blocks the call until one opens it, as the
 * shell's > does).
 * The first save installs handlers for SIGINT, SIGTERM and SIGHUP that
 * remove unfinished temporary files and then pass the signal on to what was
 * there before: the earlier disposition is put back and the signal raised
 * again, so its flags (SA_RESETHAND, SA_SIGINFO) and mask keep their
 * meaning, and the default action ends the process as it would have. A
 * handler installed later that does not chain to it leaves the temporary
 * files behind. LCDSIM_NO_SIGNAL_HANDLERS=1 in the environment, or
 * lcdsim_disable_signal_handlers(), keeps the library from installing any. */
LCDSIM_API int lcdsim_save(const lcdsim_panel *p, const char *path, const char *format,
                           const lcdsim_save_options *opt);

/* Golden frames: the panel's cells kept in a file, to hold later runs to
 * them (what lcdsim-render --expect does). The file's extension names its
 * format: ".pbm" (raw PBM), ".png" (one pixel per cell, lit cells black on
 * white; reading, a pixel darker than half grey is lit), ".cells" ('#' lit,
 * '.' dark, a line a row), or ".xbm", ".h", ".pages", ".ks0108", ".rows" as
 * lcdsim-render reads and exports them (the raw layouts at the panel's size). */
#define LCDSIM_FRAME_SAME 0    /* every cell matches */
#define LCDSIM_FRAME_DIFFERS 1 /* cells differ, or the frame has another size */
#define LCDSIM_FRAME_WRITTEN 2 /* the file was written from the panel */

/* lcdsim_expect_frame flags. */
#define LCDSIM_EXPECT_WRITE_MISSING 1u /* a missing file is written, not an error */
#define LCDSIM_EXPECT_UPDATE 2u        /* a file that differs (or is missing) is rewritten */

/* Writes the panel's cells to path in the format its extension names, as
 * lcdsim_save writes files. */
LCDSIM_API int lcdsim_save_frame(const lcdsim_panel *p, const char *path);
/* Compares the panel with the frame in the file at path: LCDSIM_FRAME_SAME,
 * LCDSIM_FRAME_DIFFERS, LCDSIM_FRAME_WRITTEN (by flags), or a negative
 * code (LCDSIM_EIO for a file that cannot be read or written,
 * LCDSIM_EFORMAT for an unknown extension or a malformed frame). When the
 * cells differ, report (unless NULL) gets the line lcdsim-render --expect
 * prints, "PATH: 12 cells differ within columns 4 to 10, rows 2 to 7; the
 * first 5: (4, 2) dark, expected lit; ...", cut to report_size - 1 bytes
 * and zero-terminated ("" otherwise), and diff_png (unless NULL) gets the
 * picture --diff-png paints: the panel dimmed, cells lit only on the panel
 * in blue, cells lit only in the frame in red. */
LCDSIM_API int lcdsim_expect_frame(const lcdsim_panel *p, const char *path, const char *diff_png,
                                   unsigned flags, char *report, size_t report_size);

/* The display module: a controller chip driven by the bytes a firmware
 * driver sends, lighting the panel's cells exactly as the module's glass
 * would. Modules: "ssd1306-128x64", "ssd1306-128x32", "sh1106-128x64",
 * "ssd1309-128x64", "st7565-128x64", "uc1701-102x64", "ks0108-128x64",
 * "ks0108-192x64" (three chips), "st7920-128x64", "pcd8544-84x48".
 * After each call the panel's cells are the glass: lcdsim_get_dot sees it
 * and a window shows it at its next present. The panel must outlive the
 * controller; drawing on the panel meanwhile is allowed and is overwritten
 * where the glass changes. */
typedef struct lcdsim_controller lcdsim_controller;

/* A module's controller on panel p: sizes the panel to the glass, keeps its
 * pitch, and powers on (RAM zero, registers as the hardware reset leaves
 * them). NULL on error: a NULL panel or module, or a name no module has. */
LCDSIM_API lcdsim_controller *lcdsim_controller_new(lcdsim_panel *p, const char *module);
/* The hardware reset pulse: registers to their reset state, RAM kept. */
LCDSIM_API int lcdsim_controller_reset(lcdsim_controller *c);
/* Power off and on again: the RAM zero (seeded 0) or filled with the
 * pattern of seed (seeded 1), so that a driver that never clears it shows
 * noise as a real module does; then the reset state. */
LCDSIM_API int lcdsim_controller_power_on(lcdsim_controller *c, int seeded, unsigned seed);
/* One transaction: n bytes with D/C (RS) low, as commands and their
 * parameters, or high, as data. chip is 1 on single-chip modules, 1..3 on
 * the KS0108 modules (CS1 leftmost), 0 for every chip at once. bytes may be
 * NULL when n is 0. */
LCDSIM_API int lcdsim_controller_command(lcdsim_controller *c, int chip, const unsigned char *bytes, size_t n);
LCDSIM_API int lcdsim_controller_data(lcdsim_controller *c, int chip, const unsigned char *bytes, size_t n);
/* Bytes the chip ignored as not its commands since lcdsim_controller_new;
 * 0 for a NULL controller. */
LCDSIM_API unsigned long long lcdsim_controller_ignored(const lcdsim_controller *c);
/* The module's chips (1, or 2 and 3 for the KS0108 modules); 0 for NULL. */
LCDSIM_API int lcdsim_controller_chips(const lcdsim_controller *c);
/* Frees the controller (the panel stays as it is); NULL is allowed. */
LCDSIM_API void lcdsim_controller_free(lcdsim_controller *c);
/* The module names, index 0 up; NULL past the last. */
LCDSIM_API const char *lcdsim_controller_module(int index);

/* Keeps the library from installing signal handlers, and takes out those
 * it installed if their disposition is still in place. Call it before the
 * first lcdsim_save (or present under LCDSIM_DUMP). A signal that then ends
 * the program during a save leaves its temporary file (a hidden
 * ".lcdsim-XXXXXX" in the directory of the file saved) behind: removing it
 * is the caller's. */
LCDSIM_API void lcdsim_disable_signal_handlers(void);

/* The message of this thread's last failed call, "" when none failed yet.
 * Valid until the thread's next failing call. */
LCDSIM_API const char *lcdsim_last_error(void);
/* The code of that call (LCDSIM_OK when none failed yet): how a NULL from
 * lcdsim_panel_new or lcdsim_window_open tells LCDSIM_ENODISPLAY from the rest. */
LCDSIM_API int lcdsim_last_error_code(void);
/* Makes lcdsim_last_error() "" and lcdsim_last_error_code() LCDSIM_OK for
 * this thread, so that a later check sees only what failed since. */
LCDSIM_API void lcdsim_clear_error(void);
/* "1.0.0": the library's version, which may be newer than the header's LCDSIM_VERSION_*. */
LCDSIM_API const char *lcdsim_version(void);
/* The same as LCDSIM_VERSION_NUMBER gives, e.g. 1000000 for 1.0.0:
 *   if (lcdsim_version_number() < LCDSIM_VERSION_NUMBER(1, 1, 0)) ... */
LCDSIM_API unsigned long lcdsim_version_number(void);

/* The panel as a picture in memory, for programs that show it in their own
 * window or compare it in their own tests: the pixels lcdsim_save's "png"
 * writes, in opt's look and scale (opt may be NULL). */
/* The picture's size in pixels: (width * pitch + 1) * scale by
 * (height * pitch + 1) * scale. */
LCDSIM_API int lcdsim_picture_size(const lcdsim_panel *p, const lcdsim_save_options *opt, int *width,
                                   int *height);
/* Writes the picture into rgba, row after row from the top, 4 bytes a pixel
 * (red, green, blue, alpha 255); size must be width * height * 4 of
 * lcdsim_picture_size exactly (LCDSIM_ESIZE otherwise). */
LCDSIM_API int lcdsim_picture_rgba(const lcdsim_panel *p, const lcdsim_save_options *opt, unsigned char *rgba,
                                   size_t size);

/* The live window. */
typedef struct lcdsim_window lcdsim_window;

typedef enum {
    LCDSIM_EVENT_NONE,
    LCDSIM_EVENT_KEY_DOWN, /* also again while a held key repeats */
    LCDSIM_EVENT_KEY_UP,
    LCDSIM_EVENT_MOUSE_DOWN,
    LCDSIM_EVENT_MOUSE_UP,
    LCDSIM_EVENT_MOUSE_MOVE,
    LCDSIM_EVENT_CLOSE /* the user asked to close the window; it stays open until lcdsim_window_close */
} lcdsim_event_type;

/* Keys with a name; every other key is LCDSIM_KEY_OTHER with what it types
 * in text. Text finished in an input method (a Hangul syllable composed by
 * the Korean one) comes as a down and an up of LCDSIM_KEY_OTHER with it. */
typedef enum {
    LCDSIM_KEY_OTHER,
    LCDSIM_KEY_UP,
    LCDSIM_KEY_DOWN,
    LCDSIM_KEY_LEFT,
    LCDSIM_KEY_RIGHT,
    LCDSIM_KEY_ENTER, /* Return and the keypad's Enter */
    LCDSIM_KEY_ESCAPE,
    LCDSIM_KEY_BACKSPACE,
    LCDSIM_KEY_TAB,
    LCDSIM_KEY_SPACE
} lcdsim_key;

typedef enum {
    LCDSIM_BUTTON_NONE,
    LCDSIM_BUTTON_LEFT,
    LCDSIM_BUTTON_RIGHT,
    LCDSIM_BUTTON_MIDDLE
} lcdsim_button;

typedef struct lcdsim_event {
    lcdsim_event_type type;
    /* Keys. */
    lcdsim_key key;
    char text[16]; /* what the key types, UTF-8, zero-terminated; "" for keys that type
                      nothing, control characters (Enter, Tab, ...) never appear */
    /* Mouse: the cell under the pointer (may lie outside the matrix while a
     * button is held and the pointer leaves the panel), and the button that
     * went down or up (LCDSIM_BUTTON_NONE for moves). */
    int x, y;
    lcdsim_button button;
    int reserved[8]; /* zero; room for what later versions report */
} lcdsim_event;

/* Opens a window showing the panel in look's look and scale (look may be
 * NULL), titled title (UTF-8; NULL gives "LCD Simulator"). Qt is started
 * on first use when the program has no Qt application of its own; a
 * program that has one keeps it, and the window joins it. When the
 * environment variable LCDSIM_DUMP names a file, no window opens: each
 * present writes the panel there as PNG instead, as lcdsim_save would. NULL on error
 * (LCDSIM_ENODISPLAY when there is neither a display nor LCDSIM_DUMP). Before
 * Qt is started the display is asked whether it answers (the X server
 * DISPLAY names, the Wayland compositor of WAYLAND_DISPLAY, the plugin
 * QT_QPA_PLATFORM names), so that an unreachable one gives
 * LCDSIM_ENODISPLAY, naming it, and never ends the program. The panel must
 * outlive the window. */
LCDSIM_API lcdsim_window *lcdsim_window_open(lcdsim_panel *p, const char *title,
                                             const lcdsim_save_options *look);
/* Shows the panel as it is now and handles pending window events (queueing
 * their lcdsim_events); a panel that changed size resizes the window,
 * unless the user has resized it. The user may resize, maximise and put the
 * window full screen (F11); the picture then grows by the largest whole
 * factor that fits, centred, and mouse events still name the cell under the
 * pointer. Ctrl+0 gives back the window's own size. F11 and Ctrl+0 are the
 * window's keys and give no key events. */
LCDSIM_API int lcdsim_window_present(lcdsim_window *w);
/* Waits for the next event: 1 with *ev filled, 0 when timeout_ms passed
 * first (0 only polls, -1 waits for ever), < 0 on error. Under LCDSIM_DUMP
 * it gives a close event at once. */
LCDSIM_API int lcdsim_window_wait(lcdsim_window *w, lcdsim_event *ev, int timeout_ms);
/* Closes the window; NULL is allowed. Called off the window's thread it
 * leaves the closing to that thread's event loop. */
LCDSIM_API void lcdsim_window_close(lcdsim_window *w);

#ifdef __cplusplus
}
#endif

#endif /* LCDSIM_LCDSIM_H */
