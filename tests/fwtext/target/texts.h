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

/* CP949 (EUC-KR) text, when the kit has its CP949 entry: "설정 메뉴",
 * "ㄳㅘ" and 똠 (a CP949 extension, outside KS X 1001: an empty box),
 * "가A", a lead byte before ASCII, one cut off by the terminator. */
#ifdef LCDSIM_FW_CP949
static const struct placed_text placed_cp949[] = {
    {9, 18, "\xbc\xb3\xc1\xa4 \xb8\xde\xb4\xba"},
    {-5, 45, "\xa4\xa3\xa4\xc8 \x8c\x63"},
    {70, 5, "\xb0\xa1\x41\xb0\x41\xb0"},
};
#endif

struct timed_text {
    const char *name;
    int layout, x, y, chars, cp949;
    const char *text;
};

/* 7 syllables (with and without finals) and 14 ASCII characters: 112
 * columns, so that every glyph is whole at both positions. Aligned is
 * (0, 8): a page boundary and a byte column; unaligned (3, 11): neither. */
#define HANGUL7 "한글설정메뉴화"
#define ASCII14 "Settings: 75%!"
#define HANGUL7_CP949 "\xc7\xd1\xb1\xdb\xbc\xb3\xc1\xa4\xb8\xde\xb4\xba\xc8\xad"

static const struct timed_text timed[] = {
    {"hangul-pages-aligned", LCDSIM_FW_PAGES, 0, 8, 7, 0, HANGUL7},
    {"hangul-pages-unaligned", LCDSIM_FW_PAGES, 3, 11, 7, 0, HANGUL7},
    {"hangul-rows-aligned", LCDSIM_FW_ROWS, 0, 8, 7, 0, HANGUL7},
    {"hangul-rows-unaligned", LCDSIM_FW_ROWS, 3, 11, 7, 0, HANGUL7},
    {"ascii-pages-aligned", LCDSIM_FW_PAGES, 0, 8, 14, 0, ASCII14},
    {"ascii-pages-unaligned", LCDSIM_FW_PAGES, 3, 11, 14, 0, ASCII14},
    {"ascii-rows-aligned", LCDSIM_FW_ROWS, 0, 8, 14, 0, ASCII14},
    {"ascii-rows-unaligned", LCDSIM_FW_ROWS, 3, 11, 14, 0, ASCII14},
#ifdef LCDSIM_FW_CP949
    {"cp949-pages-aligned", LCDSIM_FW_PAGES, 0, 8, 7, 1, HANGUL7_CP949},
#endif
    {"empty-text", LCDSIM_FW_PAGES, 0, 8, 0, 0, ""},
};

#endif
