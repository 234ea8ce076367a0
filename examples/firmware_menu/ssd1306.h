/* A small SSD1306 driver for a 128x64 module: the init sequence and whole
 * frames in the page layout (8 rows a byte, bit 0 on top), through bus_write. */
#ifndef SSD1306_H
#define SSD1306_H

#define SSD1306_WIDTH 128
#define SSD1306_HEIGHT 64
#define SSD1306_FRAME_BYTES (SSD1306_WIDTH * SSD1306_HEIGHT / 8)

void ssd1306_init(void);
void ssd1306_flush(const unsigned char frame[SSD1306_FRAME_BYTES]);

#endif
