#include "ssd1306.h"

#include "bus.h"

/* Power-on setup of a 128x64 module as its datasheet gives it: display off,
 * clock, 64-row multiplex, no offset, start line 0, charge pump on,
 * horizontal addressing, the module mounted upright (segment remap, COM
 * scan from the top down), alternative COM pins, contrast, precharge,
 * VCOMH, RAM shown, not inverted, no scrolling, display on. */
static const unsigned char init_sequence[] = {
    0xAE, 0xD5, 0x80, 0xA8, 0x3F, 0xD3, 0x00, 0x40, 0x8D, 0x14, 0x20, 0x00, 0xA1,
    0xC8, 0xDA, 0x12, 0x81, 0xCF, 0xD9, 0xF1, 0xDB, 0x40, 0xA4, 0xA6, 0x2E, 0xAF,
};

void ssd1306_init(void)
{
    bus_write(0, init_sequence, sizeof init_sequence);
}

void ssd1306_flush(const unsigned char frame[SSD1306_FRAME_BYTES])
{
    /* Columns 0-127, pages 0-7: the frame goes out page after page. */
    static const unsigned char window[] = {0x21, 0x00, 0x7F, 0x22, 0x00, 0x07};
    unsigned page;
    bus_write(0, window, sizeof window);
    for (page = 0; page < SSD1306_HEIGHT / 8; ++page)
        bus_write(1, frame + page * SSD1306_WIDTH, SSD1306_WIDTH);
}
