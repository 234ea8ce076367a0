/* The one function the display driver needs from the board: send n bytes
 * to the display module with its D/C line low (dc 0: commands and their
 * parameters) or high (dc 1: display data). bus_lcdsim.c sends them to the
 * simulator's SSD1306; on the device it is an SPI transfer (bus_avr_spi.c). */
#ifndef BUS_H
#define BUS_H

#include <stddef.h>

void bus_write(int dc, const unsigned char *bytes, size_t n);

#endif
