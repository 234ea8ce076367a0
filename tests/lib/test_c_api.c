/* The public header as C sees it: compiled as C99 (not C++), this calls
 * every function of the API once in its ordinary use and checks what comes
 * back. It runs with LCDSIM_DUMP set (see CMakeLists.txt), so the window
 * calls write PNG files instead of opening a window. */
#include <lcdsim/lcdsim.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;

#define CHECK(cond)                                                        \
    do {                                                                   \
        if (!(cond)) {                                                     \
            fprintf(stderr, "%s:%d: CHECK(%s) failed; last error: %s\n",   \
                    __FILE__, __LINE__, #cond, lcdsim_last_error());       \
            ++failures;                                                    \
        }                                                                  \
    } while (0)

static long file_size(const char *path) {
    FILE *f = fopen(path, "rb");
    long n;
    if (f == NULL) return -1;
    fseek(f, 0, SEEK_END);
    n = ftell(f);
    fclose(f);
    return n;
}

int main(int argc, char **argv) {
    const char *dir = argc > 1 ? argv[1] : ".";
    char path[4096];
    unsigned char frame[64 * 2];
    lcdsim_save_options opt = LCDSIM_SAVE_OPTIONS_INIT;
    lcdsim_panel *p;
    lcdsim_window *w;
    lcdsim_event ev;
    int x;

    CHECK(strcmp(lcdsim_version(), "1.0.0") == 0);
    CHECK(LCDSIM_VERSION_MAJOR == 1 && LCDSIM_VERSION_MINOR == 0 && LCDSIM_VERSION_PATCH == 0);
    CHECK(LCDSIM_VERSION_ATLEAST(1, 0, 0) && LCDSIM_VERSION_ATLEAST(0, 9, 99) && !LCDSIM_VERSION_ATLEAST(1, 0, 1));
    CHECK(!LCDSIM_VERSION_ATLEAST(1, 1, 0) && !LCDSIM_VERSION_ATLEAST(2, 0, 0));
    CHECK(lcdsim_version_number() == LCDSIM_VERSION_NUMBER(1, 0, 0));
    CHECK(LCDSIM_VERSION_NUMBER(1, 2, 3) < LCDSIM_VERSION_NUMBER(1, 10, 0));

    p = lcdsim_panel_new(64, 16, 2);
    CHECK(p != NULL);
    CHECK(lcdsim_width(p) == 64 && lcdsim_height(p) == 16 && lcdsim_pitch(p) == 2);

    lcdsim_set_dot(p, 3, 4);
    CHECK(lcdsim_get_dot(p, 3, 4) == 1);
    lcdsim_toggle_dot(p, 3, 4);
    CHECK(lcdsim_get_dot(p, 3, 4) == 0);
    lcdsim_toggle_dot(p, 3, 4);
    lcdsim_clear_dot(p, 3, 4);
    CHECK(lcdsim_get_dot(p, 3, 4) == 0);
    CHECK(lcdsim_get_dot(p, -1, 0) == 0 && lcdsim_get_dot(p, 64, 0) == 0);

    /* The walk stops short of its end cell. */
    lcdsim_line(p, 0, 0, 10, 0);
    CHECK(lcdsim_get_dot(p, 9, 0) == 1 && lcdsim_get_dot(p, 10, 0) == 0);
    lcdsim_circle(p, 30, 8, 5);
    CHECK(lcdsim_get_dot(p, 35, 8) == 1 && lcdsim_get_dot(p, 30, 8) == 0);
    lcdsim_clear(p);
    CHECK(lcdsim_get_dot(p, 35, 8) == 0);

    /* "A" from CP949 bytes and from UTF-8 light the same cells. */
    CHECK(lcdsim_text(p, 0, 0, "A\xB0\xA1") == LCDSIM_OK); /* A, then the syllable GA */
    CHECK(lcdsim_frame_size(p, LCDSIM_LAYOUT_PAGES) == sizeof frame);
    CHECK(lcdsim_export_frame(p, LCDSIM_LAYOUT_PAGES, frame, sizeof frame) == LCDSIM_OK);
    lcdsim_clear(p);
    CHECK(lcdsim_text_utf8(p, 0, 0, "A\xEA\xB0\x80", 0) == LCDSIM_OK); /* A, U+AC00 */
    {
        unsigned char again[sizeof frame];
        CHECK(lcdsim_export_frame(p, LCDSIM_LAYOUT_PAGES, again, sizeof again) == LCDSIM_OK);
        CHECK(memcmp(frame, again, sizeof frame) == 0);
    }
    CHECK(lcdsim_text_utf8(p, 24, 0, "\xEB\x98\xA0", LCDSIM_UNICODE) == LCDSIM_OK); /* U+B620 */
    CHECK(lcdsim_text_utf8(p, 0, 0, "\xC3", 0) == LCDSIM_EENCODING);
    CHECK(strstr(lcdsim_last_error(), "UTF-8") != NULL);

    /* A frame goes out and comes back. */
    CHECK(lcdsim_export_frame(p, LCDSIM_LAYOUT_ROWS, frame, lcdsim_frame_size(p, LCDSIM_LAYOUT_ROWS)) == LCDSIM_OK);
    lcdsim_clear(p);
    CHECK(lcdsim_import_frame(p, LCDSIM_LAYOUT_ROWS, frame, lcdsim_frame_size(p, LCDSIM_LAYOUT_ROWS)) == LCDSIM_OK);
    for (x = 0; x < 8 && lcdsim_get_dot(p, x, 5) == 0; ++x) {}
    CHECK(x < 8); /* the A has cells on row 5 */
    CHECK(lcdsim_frame_size(p, LCDSIM_LAYOUT_KS0108) == 128);
    CHECK(lcdsim_import_frame(p, LCDSIM_LAYOUT_PAGES, frame, 3) == LCDSIM_ESIZE);
    /* C may pass any int as a layout; the library refuses the unknown ones. */
    CHECK(lcdsim_frame_size(p, (lcdsim_layout)7) == 0 && lcdsim_frame_size(p, (lcdsim_layout)-1) == 0);
    CHECK(lcdsim_export_frame(p, (lcdsim_layout)-1, frame, sizeof frame) == LCDSIM_EFORMAT);
    CHECK(lcdsim_import_frame(p, (lcdsim_layout)100000, frame, sizeof frame) == LCDSIM_EFORMAT);

    opt.look = "oled-blue";
    opt.scale = 2;
    opt.name = "menu";
    snprintf(path, sizeof path, "%s/c_api.png", dir);
    CHECK(lcdsim_save(p, path, "png", &opt) == LCDSIM_OK);
    CHECK(file_size(path) > 0);
    snprintf(path, sizeof path, "%s/c_api.h", dir);
    CHECK(lcdsim_save(p, path, "c", &opt) == LCDSIM_OK);
    snprintf(path, sizeof path, "%s/c_api.cells", dir);
    CHECK(lcdsim_save(p, path, "cells", NULL) == LCDSIM_OK);
    CHECK(file_size(path) == 16 * 65);
    CHECK(lcdsim_save(p, path, "bmp", NULL) == LCDSIM_EFORMAT);
    CHECK(lcdsim_last_error_code() == LCDSIM_EFORMAT);

    CHECK(lcdsim_resize(p, 128, 64, 1) == LCDSIM_OK);
    CHECK(lcdsim_width(p) == 128 && lcdsim_get_dot(p, 0, 5) == 0);
    CHECK(lcdsim_resize(p, 1281, 64, 1) == LCDSIM_ERANGE && lcdsim_width(p) == 128);

    /* LCDSIM_DUMP is set: present writes the frame, wait says close. */
    w = lcdsim_window_open(p, "C API", NULL);
    CHECK(w != NULL);
    lcdsim_text_utf8(p, 0, 0, "OK", 0);
    CHECK(lcdsim_window_present(w) == LCDSIM_OK);
    CHECK(file_size(getenv("LCDSIM_DUMP")) > 0);
    CHECK(lcdsim_window_wait(w, &ev, -1) == 1 && ev.type == LCDSIM_EVENT_CLOSE);
    lcdsim_window_close(w);
    lcdsim_window_close(NULL);

    lcdsim_panel_free(p);
    lcdsim_panel_free(NULL);
    if (failures == 0) printf("all C API checks passed\n");
    return failures == 0 ? 0 : 1;
}
