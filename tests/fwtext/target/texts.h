/* What the target firmware draws and times; the host test draws the same
 * texts on the panel. */
#ifndef FWTEXT_TARGET_TEXTS_H
#define FWTEXT_TARGET_TEXTS_H

/* Every frame starts from this pattern, so that opaque drawing shows. */
#define FRAME_PATTERN(i) (((i) * 73u + 41u) & 0xFFu)

struct placed_text {
    int x, y;
    const char *text;
};

/* Inside, cut by every edge, off the frame; page-aligned and not. */
static const struct placed_text placed[] = {
    {0, 0, "설정 메뉴"},
    {3, 13, "밝기 75% ㄳㅘㅏ"},
    {-7, -3, "똠햏 ABC"},
    {100, 52, "가각갂"},
    {-30, 40, "xyz 한글 \x7f\x01"},
    {64, 24, "KS0108 닭"},
    {0, 60, "_|_ 뷁"},
    {121, 30, "끝"},
};

struct timed_text {
    const char *name;
    int layout, x, y, chars;
    const char *text;
};

/* 7 syllables (with and without finals) and 14 ASCII characters: 112
 * columns, so that every glyph is whole at both positions. Aligned is
 * (0, 8): a page boundary and a byte column; unaligned (3, 11): neither. */
#define HANGUL7 "한글설정메뉴화"
#define ASCII14 "Settings: 75%!"

static const struct timed_text timed[] = {
    {"hangul-pages-aligned", LCDSIM_FW_PAGES, 0, 8, 7, HANGUL7},
    {"hangul-pages-unaligned", LCDSIM_FW_PAGES, 3, 11, 7, HANGUL7},
    {"hangul-rows-aligned", LCDSIM_FW_ROWS, 0, 8, 7, HANGUL7},
    {"hangul-rows-unaligned", LCDSIM_FW_ROWS, 3, 11, 7, HANGUL7},
    {"ascii-pages-aligned", LCDSIM_FW_PAGES, 0, 8, 14, ASCII14},
    {"ascii-pages-unaligned", LCDSIM_FW_PAGES, 3, 11, 14, ASCII14},
    {"ascii-rows-aligned", LCDSIM_FW_ROWS, 0, 8, 14, ASCII14},
    {"ascii-rows-unaligned", LCDSIM_FW_ROWS, 3, 11, 14, ASCII14},
    {"empty-text", LCDSIM_FW_PAGES, 0, 8, 0, ""},
};

#endif
